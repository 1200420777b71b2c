#pragma once

// The strict reader behind every response record. Only .cpp files include this header, since it
// brings in the whole JSON library; record headers forward-declare JSONObject.

#include "PlexAPI/DecodingError.h"
#include "PlexAPI/PlexIntOrString.h"
#include "PlexAPI/PlexStringOrNumber.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace korvessa::PlexAPI {

// One step from the top of a document down to a value. Steps live on the stack of the decoding
// calls, so a successful decode never builds a path; it is spelled out only when decoding fails.
class DecodingPath {
public:
    DecodingPath() = default;
    DecodingPath(const DecodingPath& parent, std::string_view key) noexcept : parent_(&parent), key_(key) {}
    DecodingPath(const DecodingPath& parent, std::size_t index) noexcept
        : parent_(&parent), index_(index), isIndex_(true) {}
    DecodingPath(const DecodingPath&) = delete;
    DecodingPath& operator=(const DecodingPath&) = delete;
    DecodingPath(DecodingPath&&) = delete;
    DecodingPath& operator=(DecodingPath&&) = delete;
    ~DecodingPath() = default;

    // "MediaContainer.Metadata.Index 3.ratingKey"; empty at the top of the document.
    [[nodiscard]] std::string text() const;

private:
    const DecodingPath* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
};

[[noreturn]] void throwTypeMismatch(std::string_view expectedType, const DecodingPath& path);
[[noreturn]] void throwValueNotFound(std::string_view expectedType, const DecodingPath& path);

// The integer a JSON number stands for when its value is whole and within the signed 64-bit
// range (so 3 and 3.0 are integers, 2.5 and 1e19 are not); nothing for any other value.
[[nodiscard]] std::optional<int64_t> wholeNumber(const nlohmann::json& value) noexcept;

class JSONObject;

// A record decodes itself from one JSON object through a static member `decode`.
template <typename T>
concept DecodableRecord = requires(const JSONObject& object) {
    { T::decode(object) } -> std::same_as<T>;
};

template <typename T>
struct IsList : std::false_type {};
template <typename Element>
struct IsList<std::vector<Element>> : std::true_type {};

template <typename T>
[[nodiscard]] constexpr std::string_view expectedTypeName() {
    if constexpr (std::is_same_v<T, std::string>) {
        return "String";
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return "Int";
    } else if constexpr (std::is_same_v<T, double>) {
        return "Double";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "Bool";
    } else if constexpr (IsList<T>::value) {
        return "Array";
    } else {
        return "Object";
    }
}

// Decodes one present JSON value as T by the strict rules: text only from a string, integers
// only from whole numbers, flags only from true and false, lists element by element.
template <typename T>
[[nodiscard]] T decodeValue(const nlohmann::json& value, const DecodingPath& path);

// A JSON object being decoded into one record, with its place in the document.
class JSONObject {
public:
    JSONObject(const nlohmann::json& object, const DecodingPath& path) noexcept : object_(object), path_(path) {}

    // A required key: missing, null or of another type fails the whole document.
    template <typename T>
    [[nodiscard]] T required(std::string_view key) const {
        const nlohmann::json* value = find(key);
        if (value == nullptr) throwKeyNotFound(key);
        const DecodingPath child(path_, key);
        return decodeValue<T>(*value, child);
    }

    // An optional key: absent when missing or null; a value of another type still fails.
    template <typename T>
    [[nodiscard]] std::optional<T> optional(std::string_view key) const {
        const nlohmann::json* value = find(key);
        if (value == nullptr || value->is_null()) return std::nullopt;
        const DecodingPath child(path_, key);
        return decodeValue<T>(*value, child);
    }

    // The lenient flag: true or false, else a whole number (non-zero is true), else absent.
    [[nodiscard]] std::optional<bool> lenientBoolean(std::string_view key) const noexcept;

    // The lenient count: a whole number, else true as 1 and false as 0, else absent.
    [[nodiscard]] std::optional<int64_t> lenientCount(std::string_view key) const noexcept;

    [[nodiscard]] const nlohmann::json* find(std::string_view key) const noexcept;
    [[nodiscard]] const DecodingPath& path() const noexcept { return path_; }

private:
    [[noreturn]] void throwKeyNotFound(std::string_view key) const;

    const nlohmann::json& object_;
    const DecodingPath& path_;
};

template <typename T>
T decodeValue(const nlohmann::json& value, const DecodingPath& path) {
    if (value.is_null()) throwValueNotFound(expectedTypeName<T>(), path);
    if constexpr (std::is_same_v<T, PlexIntOrString> || std::is_same_v<T, PlexStringOrNumber>) {
        return T::fromJSON(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) throwTypeMismatch(expectedTypeName<T>(), path);
        return value.get_ref<const std::string&>();
    } else if constexpr (std::is_same_v<T, int64_t>) {
        const std::optional<int64_t> number = wholeNumber(value);
        if (!number) throwTypeMismatch(expectedTypeName<T>(), path);
        return *number;
    } else if constexpr (std::is_same_v<T, double>) {
        if (!value.is_number()) throwTypeMismatch(expectedTypeName<T>(), path);
        return value.get<double>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) throwTypeMismatch(expectedTypeName<T>(), path);
        return value.get<bool>();
    } else if constexpr (IsList<T>::value) {
        if (!value.is_array()) throwTypeMismatch(expectedTypeName<T>(), path);
        T list;
        list.reserve(value.size());
        for (std::size_t index = 0; index < value.size(); ++index) {
            const DecodingPath element(path, index);
            list.push_back(decodeValue<typename T::value_type>(value[index], element));
        }
        return list;
    } else {
        static_assert(DecodableRecord<T>, "a record decodes itself with a static decode(const JSONObject&)");
        if (!value.is_object()) throwTypeMismatch(expectedTypeName<T>(), path);
        return T::decode(JSONObject(value, path));
    }
}

// Parses a whole answer body; a body that is not JSON fails as dataCorrupted at the top.
[[nodiscard]] nlohmann::json parseDocument(std::string_view body);

// Decodes a document that was already parsed, for answers that are looked at as loose JSON first.
template <typename T>
[[nodiscard]] T decodeParsedDocument(const nlohmann::json& document) {
    const DecodingPath top;
    return decodeValue<T>(document, top);
}

template <typename T>
[[nodiscard]] T decodeDocument(std::string_view body) {
    return decodeParsedDocument<T>(parseDocument(body));
}

}  // namespace korvessa::PlexAPI
