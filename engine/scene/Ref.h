#pragma once
#include <memory>
#include <type_traits>

namespace engine {

// Base of everything a weak handle can point at. The handle's cell is cleared the moment the object
// is destroyed (not when it is freed at the end of the frame), so a Ref reads as gone at once.
class Object {
public:
    Object() : cell_(std::make_shared<Object*>(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *cell_ = nullptr; }

    bool isDestroyed() const { return *cell_ == nullptr; }
    const std::shared_ptr<Object*>& cell() const { return cell_; }

protected:
    friend class Scene;
    void markDestroyed() { *cell_ = nullptr; }

private:
    std::shared_ptr<Object*> cell_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U>
    Ref(const Ref<U>& o) : cell_(o.cellPtr()), ptr_(o.rawPtr()) {}

    void reset(T* p = nullptr) {
        ptr_ = p;
        const Object* o = nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            o = p;
        else
            o = dynamic_cast<const Object*>(p);  // an interface that a component implements
        cell_ = o ? o->cell() : nullptr;
    }
    T* get() const { return (cell_ && *cell_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    const std::shared_ptr<Object*>& cellPtr() const { return cell_; }
    T* rawPtr() const { return ptr_; }

private:
    std::shared_ptr<Object*> cell_;
    T* ptr_ = nullptr;
};

}  // namespace engine
