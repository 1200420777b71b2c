#pragma once

// The strict reading of JSON answers into records, shared by every record's fromJSON.
// Included by .cpp files only: it brings in the whole JSON library.

#include "PlexAPI/JSONError.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace korvessa::PlexAPI::JSONDecoding {

// A record decodes itself: `static T fromJSON(const nlohmann::json&)`, throwing JSONError.
template <typename T>
concept Record = requires(const nlohmann::json& value) {
    { T::fromJSON(value) } -> std::same_as<T>;
};

template <typename T>
inline constexpr bool isList = false;
template <typename T>
inline constexpr bool isList<std::vector<T>> = true;

// Strict readings of one value; another JSON type throws JSONError(wrongType).
[[nodiscard]] std::string text(const nlohmann::json& value);
// A JSON integer within the signed 64-bit range; a number with a zero fraction counts as one.
[[nodiscard]] int64_t integer(const nlohmann::json& value);
[[nodiscard]] double real(const nlohmann::json& value);
[[nodiscard]] bool flag(const nlohmann::json& value);
void requireObject(const nlohmann::json& value);

// The integer reading above, without an error for other values.
[[nodiscard]] std::optional<int64_t> integerIfAny(const nlohmann::json& value);

// What a value of T must be, in the words of the wrongType details ("expected an integer").
template <typename T>
[[nodiscard]] constexpr const char* expectation() {
    if constexpr (std::same_as<T, std::string>) {
        return "expected text";
    } else if constexpr (std::same_as<T, int64_t>) {
        return "expected an integer";
    } else if constexpr (std::same_as<T, double>) {
        return "expected a number";
    } else if constexpr (std::same_as<T, bool>) {
        return "expected a Boolean";
    } else if constexpr (isList<T>) {
        return "expected a list";
    } else {
        return "expected an object";
    }
}

template <typename T>
[[nodiscard]] T decode(const nlohmann::json& value) {
    if constexpr (std::same_as<T, std::string>) {
        return text(value);
    } else if constexpr (std::same_as<T, int64_t>) {
        return integer(value);
    } else if constexpr (std::same_as<T, double>) {
        return real(value);
    } else if constexpr (std::same_as<T, bool>) {
        return flag(value);
    } else if constexpr (isList<T>) {
        if (!value.is_array()) throw JSONError(JSONError::Case::wrongType, {}, "expected a list");
        T list;
        list.reserve(value.size());
        for (std::size_t index = 0; index < value.size(); ++index) {
            try {
                list.push_back(decode<typename T::value_type>(value[index]));
            } catch (const JSONError& error) {
                throw error.within("[" + std::to_string(index) + "]");
            }
        }
        return list;
    } else {
        static_assert(Record<T>, "decode needs a text, integer, real, flag, list or record");
        return T::fromJSON(value);
    }
}

// A present, non-null value of `object` decoded as T, or absent for a missing key or null.
template <typename T>
[[nodiscard]] std::optional<T> optional(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    try {
        return decode<T>(*found);
    } catch (const JSONError& error) {
        throw error.within(key);
    }
}

template <typename T>
[[nodiscard]] T required(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) throw JSONError(JSONError::Case::missingKey, key);
    if (found->is_null()) throw JSONError(JSONError::Case::nullValue, key, expectation<T>());
    try {
        return decode<T>(*found);
    } catch (const JSONError& error) {
        throw error.within(key);
    }
}

// An optional text that stands in as the empty text when missing or null.
[[nodiscard]] std::string defaultedText(const nlohmann::json& object, const char* key);

// A flag given as a JSON Boolean or an integer (non-zero is true); absent for anything else.
[[nodiscard]] std::optional<bool> lenientFlag(const nlohmann::json& object, const char* key);
// A count given as an integer or a JSON Boolean (1 or 0); absent for anything else.
[[nodiscard]] std::optional<int64_t> lenientCount(const nlohmann::json& object, const char* key);

// The body parsed as JSON; text that is not JSON throws JSONError(malformedData).
[[nodiscard]] nlohmann::json parse(std::string_view body);

template <typename T>
[[nodiscard]] T decodeBody(std::string_view body) {
    return decode<T>(parse(body));
}

// The compact JSON text of a body; text that is not UTF-8 throws JSONError(notEncodable).
[[nodiscard]] std::string serialize(const nlohmann::json& value);

}  // namespace korvessa::PlexAPI::JSONDecoding
