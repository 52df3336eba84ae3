/*
 * Describes component types to the layout code: how to create one, and how to read, copy and call
 * its members by name. The macro at the end registers a class during static initialisation, and
 * its body fills a TypeInfo through Fields, which wraps member pointers in type-erased functions.
 * Loading and cloning then work on plain Component references and reach the right code through
 * FieldTraits for the member's type. References need the finished tree, so their readers queue
 * closures in the LoadContext, to be run when its lookup is set.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"

namespace engine {

using json = nlohmann::json;

// A layout error names the file and the object path.
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using LookupFn = std::function<GameObject*(const std::string& path)>;

// Where a value was read: enough to resolve a reference later and to name the place in an error.
struct LayoutPlace {
    std::string file;
    std::string objectPath;
    std::string field;
    // Shared with the context and still empty when the place is taken; filling the function later
    // makes it visible to every copy of the pointer.
    std::shared_ptr<LookupFn> lookup;

    [[noreturn]] void fail(const std::string& what) const;
    GameObject* resolve(const std::string& path) const;
};

// Filled while one layout is read; references are resolved after the whole tree exists.
struct LoadContext {
    // These three follow the reader from object to object and name the spot being read now, not
    // where a queued closure came from.
    std::string file;
    std::string objectPath;
    std::string field;
    // The closures hold raw addresses of fields, so the tree must be alive, and its vectors not
    // resized, until they have run.
    std::vector<std::function<void()>> deferred;
    // Shared by the places that deferred resolutions keep; set once the tree exists.
    std::shared_ptr<LookupFn> lookup = std::make_shared<LookupFn>();

    // Copies the strings, so the result stays right after the reader has moved on.
    LayoutPlace place() const { return LayoutPlace{file, objectPath, field, lookup}; }
    [[noreturn]] void fail(const std::string& what) const { place().fail(what); }
    GameObject* resolve(const std::string& path) const { return place().resolve(path); }
};

// Old object to its copy, for references inside a copied subtree.
using CloneMap = std::unordered_map<const Object*, Object*>;

struct FieldDef {
    // Both functions cast the component without a check, so they may only be given an instance of
    // the class that registered the field, or of one derived from it.
    std::string name;
    std::function<void(Component&, const json&, LoadContext&)> read;
    std::function<void(const Component&, Component&, const CloneMap&)> copy;
};

// Part of a method's identity along with its name; None stands for a call without an argument.
enum class ArgKind { None, Int, Float, String, Bool };

struct MethodDef {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Converts the JSON to the parameter type without checking its range; the event reader has
    // matched the kind before storing the method.
    std::function<void(Component&, const json&)> call;
};

struct TypeInfo {
    std::string name;
    // Returns a bare instance; ComponentRegistry::create adds the type name, so go through that.
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldDef> fields;
    std::vector<MethodDef> methods;
    const FieldDef* field(const std::string& n) const;
    const MethodDef* method(const std::string& n, ArgKind k) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& instance();
    // Throws std::logic_error on a name that is already taken.
    TypeInfo& add(TypeInfo t);
    // Null for an unknown name, as is the result of create().
    const TypeInfo* find(const std::string& name) const;
    std::unique_ptr<Component> create(const std::string& name) const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> types_;
};

// How a field type is read from a layout and copied into a clone.
template <class T, class Enable = void>
struct FieldTraits {
    // The general case forwards to readJson, so a new field type needs either an overload of that
    // or its own specialisation of this template.
    static void read(T& out, const json& j, LoadContext& ctx);
    // A plain assignment does not remap references. A type that holds any Ref needs its own copy,
    // or a clone would keep pointing into the original.
    static void copy(const T& src, T& dst, const CloneMap&) { dst = src; }
};

void readJson(bool& v, const json& j, LoadContext& ctx);
void readJson(int32_t& v, const json& j, LoadContext& ctx);
void readJson(float& v, const json& j, LoadContext& ctx);
void readJson(double& v, const json& j, LoadContext& ctx);
void readJson(std::string& v, const json& j, LoadContext& ctx);
void readJson(Color& v, const json& j, LoadContext& ctx);
void readJson(Vec2& v, const json& j, LoadContext& ctx);
void readJson(HAlign& v, const json& j, LoadContext& ctx);
void readJson(VAlign& v, const json& j, LoadContext& ctx);
void readJson(FillMethod& v, const json& j, LoadContext& ctx);
Color parseColor(const std::string& text, bool* ok = nullptr);
// Checked reads for the field readers of components: an error names the file and the object path.
int32_t layoutInt32(const json& j, LoadContext& ctx);
float layoutFloat(const json& j, LoadContext& ctx);

template <class T, class Enable>
void FieldTraits<T, Enable>::read(T& out, const json& j, LoadContext& ctx) {
    readJson(out, j, ctx);
}

template <class T>
struct FieldTraits<std::vector<T>> {
    static void read(std::vector<T>& out, const json& j, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected an array");
        out.clear();
        // Full size before the first element is read: an element reader may queue a closure with
        // that element's address, which push_back could make stale.
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldTraits<T>::read(out[i], j[i], ctx);
    }
    static void copy(const std::vector<T>& src, std::vector<T>& dst, const CloneMap& m) {
        dst.resize(src.size());
        // Element by element rather than by assignment, so that references inside a vector are
        // remapped too.
        for (size_t i = 0; i < src.size(); ++i) FieldTraits<T>::copy(src[i], dst[i], m);
    }
};

template <class T>
Ref<T> remapRef(const Ref<T>& r, const CloneMap& m) {
    // An empty or destroyed reference becomes empty in the copy.
    T* p = r.get();
    if (!p) return {};
    // The map is keyed by Object address. For an interface type the pointer may differ from that
    // address, so the Object is found by dynamic_cast.
    const Object* key = nullptr;
    if constexpr (std::is_base_of_v<Object, T>)
        key = p;
    else
        key = dynamic_cast<const Object*>(p);
    auto it = m.find(key);
    // Not in the copied subtree: the clone goes on pointing at the same outside object as the
    // original.
    if (it == m.end()) return r;
    if constexpr (std::is_base_of_v<Object, T>)
        return Ref<T>(static_cast<T*>(it->second));
    else
        return Ref<T>(dynamic_cast<T*>(it->second));
}

template <class T>
struct FieldTraits<Ref<T>> {
    static void read(Ref<T>& out, const json& j, LoadContext& ctx) {
        // Null needs no lookup and clears the reference at once; a string only takes effect when
        // the queued closure runs.
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) ctx.fail("expected an object path");
        std::string path = j.get<std::string>();
        LayoutPlace copy = ctx.place();
        Ref<T>* target = &out;
        // The path may name an object further down the file that is not built yet, so only the
        // path and the address of the Ref are kept.
        ctx.deferred.push_back([copy, path, target]() {
            GameObject* go = copy.resolve(path);
            if constexpr (std::is_same_v<T, GameObject>) {
                target->reset(go);
            } else {
                // The path names an object only; the field's own type picks the component on it.
                T* c = go->getComponent<T>();
                if (!c) copy.fail("object '" + path + "' has no component of the field's type");
                target->reset(c);
            }
        });
    }
    static void copy(const Ref<T>& src, Ref<T>& dst, const CloneMap& m) { dst = remapRef(src, m); }
};

template <>
struct FieldTraits<Event> {
    static void read(Event& out, const json& j, LoadContext& ctx);
    static void copy(const Event& src, Event& dst, const CloneMap& m);
};

// Registration next to each component class:
//   LUMETTO_COMPONENT(Timer) { f.field("timeSeconds", &Timer::timeSeconds); f.method("startTime", &Timer::startTime); }
template <class C>
class Fields {
public:
    explicit Fields(TypeInfo& t) : t_(t) {}

    template <class T, class Owner>
    Fields& field(const char* name, T Owner::*member) {
        // Owner is deduced apart from C because a pointer to an inherited member has the base
        // class as its owner. Any base of C is accepted, an unrelated class is not.
        static_assert(std::is_base_of_v<Owner, C>);
        t_.fields.push_back(FieldDef{name,
                                     [member](Component& c, const json& j, LoadContext& ctx) {
                                         FieldTraits<T>::read(static_cast<C&>(c).*member, j, ctx);
                                     },
                                     [member](const Component& s, Component& d, const CloneMap& m) {
                                         FieldTraits<T>::copy(static_cast<const C&>(s).*member,
                                                              static_cast<C&>(d).*member, m);
                                     }});
        return *this;
    }
    // Inherits the fields and methods of a registered base type.
    Fields& base(const char* baseName) {
        // The entries are copied now, so the base must already be registered in full. Call this
        // before adding own fields: the lookup runs from the back, and a later field of the same
        // name then wins.
        const TypeInfo* b = ComponentRegistry::instance().find(baseName);
        if (!b) throw std::logic_error(std::string("base component not registered yet: ") + baseName);
        t_.fields.insert(t_.fields.end(), b->fields.begin(), b->fields.end());
        t_.methods.insert(t_.methods.end(), b->methods.begin(), b->methods.end());
        return *this;
    }
    template <class Owner>
    Fields& method(const char* name, void (Owner::*fn)()) {
        // The overloads differ only in the parameter type, which decides the ArgKind, so a
        // registered method cannot be listed under a kind it does not take.
        t_.methods.push_back({name, ArgKind::None, [fn](Component& c, const json&) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }
    template <class Owner>
    Fields& method(const char* name, void (Owner::*fn)(int)) {
        t_.methods.push_back(
            {name, ArgKind::Int, [fn](Component& c, const json& a) { (static_cast<C&>(c).*fn)(a.get<int>()); }});
        return *this;
    }
    template <class Owner>
    Fields& method(const char* name, void (Owner::*fn)(float)) {
        t_.methods.push_back(
            {name, ArgKind::Float, [fn](Component& c, const json& a) { (static_cast<C&>(c).*fn)(a.get<float>()); }});
        return *this;
    }
    template <class Owner>
    Fields& method(const char* name, void (Owner::*fn)(bool)) {
        t_.methods.push_back(
            {name, ArgKind::Bool, [fn](Component& c, const json& a) { (static_cast<C&>(c).*fn)(a.get<bool>()); }});
        return *this;
    }
    template <class Owner>
    Fields& method(const char* name, void (Owner::*fn)(const std::string&)) {
        t_.methods.push_back({name, ArgKind::String,
                              [fn](Component& c, const json& a) { (static_cast<C&>(c).*fn)(a.get<std::string>()); }});
        return *this;
    }
    template <class Owner>
    Fields& method(const char* name, void (Owner::*fn)(std::string)) {
        t_.methods.push_back({name, ArgKind::String,
                              [fn](Component& c, const json& a) { (static_cast<C&>(c).*fn)(a.get<std::string>()); }});
        return *this;
    }

private:
    TypeInfo& t_;
};

template <class C>
bool registerComponent(const char* name, void (*describe)(Fields<C>&)) {
    TypeInfo t;
    t.name = name;
    t.make = [] { return std::unique_ptr<Component>(new C()); };
    // Added before it is described, because Fields writes through a reference and must fill the
    // stored TypeInfo, not the local one that was moved from.
    TypeInfo& stored = ComponentRegistry::instance().add(std::move(t));
    Fields<C> f(stored);
    describe(f);
    // The value only gives the macro's static bool an initialiser, which is what makes the
    // registration run.
    return true;
}

}  // namespace engine

// Two levels are needed because ## pastes its operands unexpanded; the outer macro expands them
// first. LUMETTO_COMPONENT(Timer) yields describe_Timer and registered_Timer, so its argument must
// be a plain identifier without a namespace.
#define LUMETTO_CAT2(a, b) a##b
#define LUMETTO_CAT(a, b) LUMETTO_CAT2(a, b)
// Registers a component type under its class name; the body describes its layout fields with `f`.
#define LUMETTO_COMPONENT(C)                                            \
    static void LUMETTO_CAT(describe_, C)(::engine::Fields<C> & f);     \
    [[maybe_unused]] static const bool LUMETTO_CAT(registered_, C) =    \
        ::engine::registerComponent<C>(#C, &LUMETTO_CAT(describe_, C)); \
    static void LUMETTO_CAT(describe_, C)([[maybe_unused]] ::engine::Fields<C> & f)
