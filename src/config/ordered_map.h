/*
 * Keeps the entries in a std::list, which fixes their order, and a std::map from each key to its
 * list position, which makes lookups logarithmic. Insertion and removal change both containers
 * together, so they hold the same keys. List nodes do not move when others come or go, which is
 * why the stored iterators remain usable.
 */
#pragma once
// A map that iterates in insertion order, as the configuration tables are read in sheet order. References to
// values stay valid until their entry is erased.
#include <cstddef>
#include <list>
#include <map>
#include <stdexcept>
#include <utility>

namespace quorrel {

template <class K, class V> class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(const OrderedMap& other) { *this = other; }
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(OrderedMap&&) noexcept = default;
    // A member-wise copy would leave the index pointing into the other map's list, so the entries
    // are appended again one by one, which builds fresh iterators in the same order. Moving can
    // stay defaulted because the list nodes move along with their iterators.
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            clear();
            for (const auto& entry : other)
                emplace(entry.first, entry.second);
        }
        return *this;
    }

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    void clear() {
        index.clear();
        entries.clear();
    }

    iterator find(const K& key) {
        auto at = index.find(key);
        return at == index.end() ? entries.end() : at->second;
    }
    const_iterator find(const K& key) const {
        auto at = index.find(key);
        return at == index.end() ? entries.end() : const_iterator(at->second);
    }
    bool contains(const K& key) const { return index.count(key) != 0; }
    size_t count(const K& key) const { return index.count(key); }

    // Appends a new entry; an existing key keeps its place and value. Returns the entry and whether it is new.
    template <class... A> std::pair<iterator, bool> emplace(const K& key, A&&... args) {
        // For an existing key the arguments are not used, so no value is built.
        if (auto at = index.find(key); at != index.end())
            return {at->second, false};
        entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                             std::forward_as_tuple(std::forward<A>(args)...));
        auto it = std::prev(entries.end());
        index.emplace(it->first, it);
        return {it, true};
    }

    // A missing key is appended at the end with a value-initialised V, for example 0 for an int,
    // so reading this way can grow the map. Use find or at for a pure lookup.
    V& operator[](const K& key) { return emplace(key).first->second; }

    V& at(const K& key) {
        auto it = find(key);
        if (it == end())
            throw std::out_of_range("OrderedMap::at");
        return it->second;
    }
    const V& at(const K& key) const {
        auto it = find(key);
        if (it == end())
            throw std::out_of_range("OrderedMap::at");
        return it->second;
    }

    size_t erase(const K& key) {
        auto at = index.find(key);
        if (at == index.end())
            return 0;
        // The list entry goes first because its position is read from the index entry. Both are
        // erased by iterator, so the key is not read again even if it refers into the erased
        // entry.
        entries.erase(at->second);
        index.erase(at);
        return 1;
    }

private:
    std::list<value_type> entries;
    std::map<K, iterator> index;
};

} // namespace quorrel
