#pragma once
// The live components of one kind, in the order they first registered, for drivers that visit them every
// frame without searching the scenes. Components register on enable and leave on disable and deletion.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace quorrel {

template <class T> class ComponentRegistry {
public:
    static void Add(T* item) {
        auto& list = Items();
        if (std::find(list.begin(), list.end(), item) == list.end())
            list.push_back(item);
    }
    static void Remove(T* item) { std::erase(Items(), item); }
    static const std::vector<T*>& All() { return Items(); }
    // A number that grows with each call: the order of first registration for sorting.
    static uint64_t NextSerial() {
        static uint64_t next = 1;
        return next++;
    }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

} // namespace quorrel
