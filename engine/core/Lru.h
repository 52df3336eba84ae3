#pragma once
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace engine {

// Least recently used values by string key; the oldest goes when the bound is reached.
template <class V>
class Lru {
public:
    explicit Lru(size_t capacity) : capacity_(capacity ? capacity : 1) {}
    Lru(const Lru&) = delete;
    Lru& operator=(const Lru&) = delete;

    V* find(std::string_view key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        items_.splice(items_.begin(), items_, it->second);
        return &it->second->second;
    }
    // Replaces a value already held under the key.
    V& insert(std::string key, V value) {
        if (auto it = index_.find(key); it != index_.end()) {
            items_.erase(it->second);
            index_.erase(it);
        }
        while (!items_.empty() && items_.size() >= capacity_) {
            index_.erase(items_.back().first);
            items_.pop_back();
        }
        items_.emplace_front(std::move(key), std::move(value));
        index_.emplace(items_.front().first, items_.begin());
        return items_.front().second;
    }
    size_t size() const { return items_.size(); }
    size_t capacity() const { return capacity_; }
    void clear() {
        index_.clear();
        items_.clear();
    }

private:
    using Items = std::list<std::pair<std::string, V>>;
    size_t capacity_;
    Items items_;
    std::unordered_map<std::string_view, typename Items::iterator> index_;  // views into the list's keys
};

}  // namespace engine
