// Typed preference keys: each key is declared once with its value type and its first-run
// default, and the store's typed calls take the declaration, so reading a float key as a string
// or writing an int key with a float does not compile.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

namespace detail {
// What a key's first-run default is held as: strings are text known at compile time.
template <class T>
struct PrefDefaultOf {
    using type = T;
};
template <>
struct PrefDefaultOf<std::string> {
    using type = const char*;
};
}  // namespace detail

// A key with a fixed name. T is int32_t, float or std::string.
template <class T>
struct PrefKey {
    using Value = T;
    std::string_view name;
    typename detail::PrefDefaultOf<T>::type firstRun{};
};

// A key whose name is made while the game runs ("Owned" + a gun's name); it owns its name.
template <class T>
struct PrefNamedKey {
    using Value = T;
    std::string name;
};

// A family of keys named prefix + part + suffix, where the part is a name or a number
// ("Owned" + gun, scene + "BestScore", "ScoreLevel" + n). Calling it gives the key.
template <class T>
struct PrefKeyFamily {
    std::string_view prefix;
    std::string_view suffix;

    PrefNamedKey<T> operator()(std::string_view part) const {
        std::string n;
        n.reserve(prefix.size() + part.size() + suffix.size());
        n.append(prefix).append(part).append(suffix);
        return {std::move(n)};
    }
    PrefNamedKey<T> operator()(int n) const {
        std::string digits = std::to_string(n);
        return (*this)(std::string_view(digits));
    }
};

// Anything the store's typed calls accept as a key.
template <class K>
concept TypedPrefKey = requires(const K& k) {
    typename K::Value;
    {std::string_view(k.name)};
}
&&(std::same_as<typename K::Value, int32_t> || std::same_as<typename K::Value, float> ||
   std::same_as<typename K::Value, std::string>);

// Whether V may be written to key K: exactly the key's type for numbers (no silent int/float
// conversion), anything that reads as text for strings.
template <class K, class V>
concept PrefValueFor = TypedPrefKey<K> &&
    (std::same_as<typename K::Value, std::string>
         ? (std::convertible_to<const V&, std::string_view> && !std::is_arithmetic_v<V>)
         : std::same_as<std::remove_cvref_t<V>, typename K::Value>);

}  // namespace engine
