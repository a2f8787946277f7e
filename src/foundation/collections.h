#pragma once
// Generic lookups and choices over lists and maps. Strict forms assert with a readable message; tolerant forms
// hand back a null pointer, -1 or a found flag instead.
#include <array>
#include <concepts>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/random.h"
#include "foundation/text_form.h"
#include "foundation/vx.h"

namespace quorrel {

template <class M>
concept MapLike = requires(M& m) {
    typename M::key_type;
    typename M::mapped_type;
    m.find(std::declval<const typename M::key_type&>());
    m.end();
};

template <class L>
concept ListLike = std::ranges::random_access_range<L> && !MapLike<L>;

namespace detail {
template <class T> struct IsArrayLike : std::is_array<T> {};
template <class T, size_t N> struct IsArrayLike<std::array<T, N>> : std::true_type {};

// Keys as the failure text shows them: a missing key (null pointer, empty optional) reads "NULL".
template <class K> std::string KeyText(const K& key) {
    if constexpr (std::is_pointer_v<K> && !std::is_convertible_v<K, std::string_view>) {
        if (key == nullptr)
            return "NULL";
    } else if constexpr (requires { key.has_value(); }) {
        if (!key.has_value())
            return "NULL";
    }
    return ToText(key);
}

template <class M> std::string AllKeysText(const M& map) {
    std::string text;
    bool first = true;
    for (const auto& entry : map) {
        if (!first)
            text += ", ";
        text += KeyText(entry.first);
        first = false;
    }
    return text;
}

template <class L> void AssertHasItems(const L& list) {
    if constexpr (IsArrayLike<std::remove_cvref_t<L>>::value)
        Vx::Assert(std::size(list) != 0, "array had length 0");
    else
        Vx::Assert(std::size(list) != 0, "list had count 0");
}
} // namespace detail

// Strict map lookup; asserts "Error getting value from <container>. Key: <key>\nAll keys:\n<keys>".
template <MapLike M, class K> auto& Get(M& map, const K& key, std::string_view containerName = "container") {
    auto it = map.find(key);
    if (it == map.end()) {
        std::string message = "Error getting value from ";
        message += containerName;
        message += ". Key: ";
        message += detail::KeyText(key);
        message += "\nAll keys:\n";
        message += detail::AllKeysText(map);
        Vx::Assert(false, message);
    }
    return it->second;
}

// Grouped lookup: every value filed under key, in insertion order; asserts like Get when there is none.
template <class K, class V, class C, class A>
std::vector<V> GetGroup(const std::multimap<K, V, C, A>& groups, const K& key,
                        std::string_view containerName = "container") {
    auto [from, to] = groups.equal_range(key);
    if (from == to) {
        std::string message = "Error getting value from ";
        message += containerName;
        message += ". Key: ";
        message += detail::KeyText(key);
        message += "\nAll keys:\n";
        std::string keys;
        for (auto it = groups.begin(); it != groups.end(); it = groups.upper_bound(it->first)) {
            if (!keys.empty())
                keys += ", ";
            keys += detail::KeyText(it->first);
        }
        message += keys;
        Vx::Assert(false, message);
    }
    std::vector<V> values;
    for (auto it = from; it != to; ++it)
        values.push_back(it->second);
    return values;
}

// Strict list lookup: the first item whose selected value equals value.
template <ListLike L, class S, class V>
requires std::invocable < S&, const std::ranges::range_value_t<L>
& > auto& Get(L& list, S selector, const V& value) {
    for (auto& item : list)
        if (std::invoke(selector, item) == value)
            return item;
    Vx::Assert(false, "Couldn't find item in list with value: " + ToText(value));
    return *std::ranges::begin(list); // not reached: Assert(false) throws
}

// Tolerant map lookup: a pointer to the value, or null.
template <MapLike M, class K> auto* TryGet(M& map, const K& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Tolerant map lookup into out; out becomes the default value when the key is missing.
template <MapLike M, class K> bool TryGet(const M& map, const K& key, typename M::mapped_type& out) {
    auto it = map.find(key);
    if (it == map.end()) {
        out = typename M::mapped_type{};
        return false;
    }
    out = it->second;
    return true;
}

// Tolerant list lookup: a pointer to the first matching item, or null.
template <ListLike L, class S, class V>
requires std::invocable < S&, const std::ranges::range_value_t<L>
& > auto* TryGet(L& list, S selector, const V& value) {
    using Item = std::remove_reference_t<std::ranges::range_reference_t<L>>;
    for (auto& item : list)
        if (std::invoke(selector, item) == value)
            return &item;
    return static_cast<Item*>(nullptr);
}

template <MapLike M, class K, class D> auto& GetOrInsertDefault(M& map, const K& key, D&& defaultValue) {
    auto it = map.find(key);
    if (it == map.end())
        it = map.emplace(key, std::forward<D>(defaultValue)).first;
    return it->second;
}

template <MapLike M, class K> auto& GetOrInsertDefault(M& map, const K& key) {
    return GetOrInsertDefault(map, key, typename M::mapped_type{});
}

// A uniform choice; asserts on an empty list.
template <class L> auto& GetRandom(L& list, VxRandom& random = VxRandom::Game()) {
    detail::AssertHasItems(list);
    return *(std::begin(list) + random.Range(0, static_cast<int>(std::size(list))));
}

// A uniform index, or -1 for an empty array.
template <class L> int GetRandomIndex(const L& array, VxRandom& random = VxRandom::Game()) {
    if (std::size(array) == 0)
        return -1;
    return random.Range(0, static_cast<int>(std::size(array)));
}

// The first item whose running weight total reaches a uniform draw in [0, total]; the first item when rounding
// leaves the draw above every total.
template <class L, class W> auto& GetWeightedRandom(L& list, W weight, VxRandom& random = VxRandom::Game()) {
    detail::AssertHasItems(list);
    float total = 0;
    for (const auto& item : list)
        total += static_cast<float>(std::invoke(weight, item));
    float r = random.Range(0.0f, total);
    float sum = 0;
    for (auto& item : list) {
        sum += static_cast<float>(std::invoke(weight, item));
        if (r <= sum)
            return item;
    }
    return *std::begin(list);
}

// As GetClosest, over the items whose function answers {position, true}.
template <class L, class P, class Pos> auto* GetClosestSkipSome(L& list, P positionAndInclude, const Pos& position) {
    using Item = std::remove_reference_t<decltype(*std::begin(list))>;
    Item* best = nullptr;
    float bestDistance = 0;
    for (auto& item : list) {
        auto [itemPosition, include] = std::invoke(positionAndInclude, item);
        if (!include)
            continue;
        float d = (itemPosition - position).SqrMagnitude();
        if (!best || d < bestDistance) {
            best = &item;
            bestDistance = d;
        }
    }
    return best;
}

// The item whose position is nearest to position (squared distance, first wins ties), or null for an empty list.
template <class L, class P, class Pos> auto* GetClosest(L& list, P positionOf, const Pos& position) {
    return GetClosestSkipSome(
        list,
        [&](const auto& item) {
            return std::pair{std::invoke(positionOf, item), true};
        },
        position);
}

// The first item with the greatest key, or null for an empty sequence.
template <class L, class K, class C = std::less<>> auto* MaxBy(L& source, K selector, C comparer = {}) {
    using Item = std::remove_reference_t<decltype(*std::begin(source))>;
    Item* best = nullptr;
    std::optional<std::decay_t<std::invoke_result_t<K&, Item&>>> bestKey;
    for (auto& item : source) {
        auto key = std::invoke(selector, item);
        if (!best || comparer(*bestKey, key)) {
            best = &item;
            bestKey = std::move(key);
        }
    }
    return best;
}

// The first item with the least key, or null for an empty sequence.
template <class L, class K, class C = std::less<>> auto* MinBy(L& source, K selector, C comparer = {}) {
    return MaxBy(source, selector, [&](const auto& a, const auto& b) { return comparer(b, a); });
}

// Items' texts joined by separator.
template <class L, class F>
requires std::invocable < F&, const std::ranges::range_value_t<L>
& > std::string StringSeparate(const L& source, F toText, std::string_view separator = ", ") {
    std::string text;
    bool first = true;
    for (const auto& item : source) {
        if (!first)
            text += separator;
        text += ToText(std::invoke(toText, item));
        first = false;
    }
    return text;
}

template <class L> std::string StringSeparate(const L& source, std::string_view separator = ", ") {
    return StringSeparate(
        source, [](const auto& item) -> decltype(auto) { return item; }, separator);
}

// Removes and returns the last item; asserts on an empty list.
template <class T, class A> T Pop(std::vector<T, A>& list) {
    Vx::Assert(!list.empty(), "List was empty");
    T last = std::move(list.back());
    list.pop_back();
    return last;
}

template <class T, class A> T Pop(std::vector<T, A>* list) {
    Vx::Assert(list != nullptr, "List was null");
    return Pop(*list);
}

template <class L>
requires(!std::is_pointer_v<L>) bool Has(const L& list) {
    return std::size(list) != 0;
}
template <class L> bool Has(const L* list) {
    return list && std::size(*list) != 0;
}

template <class L>
requires(!std::is_pointer_v<L>) bool IsNullOrEmpty(const L& collection) {
    return std::size(collection) == 0;
}
template <class L> bool IsNullOrEmpty(const L* collection) {
    return !collection || std::size(*collection) == 0;
}

// Copies every entry of source into destination, overwriting equal keys.
template <MapLike D, MapLike S> void AddAllKVPFrom(D& destination, const S& source) {
    for (const auto& [key, value] : source)
        destination.insert_or_assign(key, value);
}

} // namespace quorrel
