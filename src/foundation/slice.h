#pragma once
// Slice: a light view [min, max) over part of a list, its own enumerator. Used to skip a sheet's header line and
// to walk only the filled part of a reusable buffer. Bounds are not checked against the source when made.
#include <cstddef>
#include <iterator>

#include "foundation/vx.h"

namespace quorrel {

template <class List> class Slice {
public:
    using Item = std::remove_reference_t<decltype(std::declval<List&>()[0])>;

    explicit Slice(List& list) : Slice(list, 0, static_cast<int>(std::size(list))) {}
    Slice(List& list, int min, int max) : source(&list), min(min), max(max), cursor(min - 1) {}

    int Min() const { return min; }
    int Max() const { return max; }
    int Count() const { return max - min; }

    // Enumerator protocol: MoveNext before the first Current.
    bool MoveNext() {
        if (!source || cursor >= max)
            return false;
        ++cursor;
        if (cursor >= max)
            return false;
        current = &SourceItem(source, cursor);
        return true;
    }
    Item& Current() const { return *current; }
    void Reset() {
        cursor = min - 1;
        current = nullptr;
    }
    void Dispose() {
        source = nullptr;
        current = nullptr;
    }

    Item& operator[](int i) const {
        if (i < 0)
            Vx::Assert(false, Vx::MakeLogString("Tried to index with a value that was less than zero: %", i));
        if (i >= max - min)
            Vx::Assert(false, Vx::MakeLogString(
                                  "Tried to index with a value that was greater than the length of the slice: %", i));
        return SourceItem(source, min + i);
    }

    class Iterator {
    public:
        using difference_type = std::ptrdiff_t;
        using value_type = std::remove_cv_t<Item>;
        Iterator() = default;
        Iterator(List* s, int i) : src(s), index(i) {}
        Item& operator*() const { return SourceItem(src, index); }
        Iterator& operator++() {
            ++index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++index;
            return old;
        }
        bool operator==(const Iterator& o) const { return index == o.index; }

    private:
        List* src = nullptr;
        int index = 0;
    };

    Iterator begin() const { return {source, min}; }
    Iterator end() const { return {source, max > min ? max : min}; }

private:
    // Bounds are free when a slice is made, but reaching outside the source asserts instead of reading stray memory.
    static Item& SourceItem(List* list, int index) {
        Vx::Assert(list != nullptr, "Slice was disposed");
        if (index < 0 || index >= static_cast<int>(std::size(*list)))
            Vx::Assert(false, Vx::MakeLogString("Slice reached item % of a source with % items", index,
                                                static_cast<int>(std::size(*list))));
        return (*list)[index];
    }

    List* source;
    int min;
    int max;
    int cursor;
    Item* current = nullptr;
};

template <class List> Slice<List> SliceMax(List& list, int max) {
    return Slice<List>(list, 0, max);
}
template <class List> Slice<List> SliceMin(List& list, int min) {
    return Slice<List>(list, min, static_cast<int>(std::size(list)));
}

} // namespace quorrel
