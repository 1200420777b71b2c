/*
 * Turns sidecar JSON objects into text and reads them back with checked types. Writing goes
 * through Writer, which sets members on an object and skips absent optional values. Reading goes
 * through Reader, which wraps one object with a path such as "cast[2]" so every failure names the
 * full member, and throws SidecarError malformed. A null member counts as missing in all reads, so
 * writing nothing and writing null read back alike.
 */
#include "Sidecars/SidecarJSON.h"

#include "Foundation/ISO8601.h"
#include "Foundation/PrettyJSON.h"
#include "Sidecars/SidecarError.h"

#include <nlohmann/json.hpp>

namespace korvessa::SidecarJSON {

using nlohmann::json;

std::string text(const json& document) {
    const std::string pretty = prettyJSON(document);
    // A "/" can only stand inside a string in JSON text, so every one of them is escaped.
    std::string escaped;
    escaped.reserve(pretty.size() + pretty.size() / 16);
    for (const char c : pretty) {
        // JSON reads "\/" as "/", so for example "a/b" turns into "a\/b" and parses back
        // unchanged.
        if (c == '/') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

json parseObject(std::string_view text) {
    // With exceptions off the parser returns a discarded value instead of throwing, which is
    // turned into SidecarError here.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) throw SidecarError(SidecarError::Case::malformed, "the file is not valid JSON");
    if (!document.is_object()) throw SidecarError(SidecarError::Case::malformed, "the file holds no JSON object");
    return document;
}

void Writer::text(const char* key, const std::string& value) {
    // Assigning replaces any earlier value under the same key.
    object_[key] = value;
}

void Writer::text(const char* key, const std::optional<std::string>& value) {
    // An absent optional writes no member, so the reader sees the key as missing.
    if (value) object_[key] = *value;
}

void Writer::integer(const char* key, int64_t value) {
    object_[key] = value;
}

void Writer::integer(const char* key, const std::optional<int64_t>& value) {
    if (value) object_[key] = *value;
}

void Writer::number(const char* key, const std::optional<double>& value) {
    if (value) object_[key] = *value;
}

void Writer::flag(const char* key, bool value) {
    object_[key] = value;
}

void Writer::date(const char* key, Date value) {
    // Dates are stored as ISO 8601 text, the form Reader::date parses back.
    object_[key] = formatISO8601(value);
}

void Writer::texts(const char* key, const std::vector<std::string>& value) {
    object_[key] = value;
}

void Writer::texts(const char* key, const std::optional<std::vector<std::string>>& value) {
    if (value) object_[key] = *value;
}

void Writer::textMap(const char* key, const std::optional<std::map<std::string, std::string>>& value) {
    if (value) object_[key] = *value;
}

json& Writer::array(const char* key) {
    json& member = object_[key];
    // The member is reset to an empty array even if it held a value, and the caller fills it
    // through the returned reference.
    member = json::array();
    return member;
}

// Only a pointer to the object is kept, so the JSON must outlive this Reader.
Reader::Reader(const json& object, std::string where) : object_(&object), where_(std::move(where)) {
    if (!object.is_object()) {
        throw SidecarError(SidecarError::Case::malformed,
                           (where_.empty() ? "the file" : where_) + " is no JSON object");
    }
}

const json* Reader::member(const char* key) const {
    const auto found = object_->find(key);
    // A null member is treated exactly like a missing one.
    return found == object_->end() || found->is_null() ? nullptr : &*found;
}

bool Reader::isAbsent(const char* key) const {
    return member(key) == nullptr;
}

void Reader::fail(const char* key, std::string_view problem) const {
    // For example, where "cast[1]" and key "role" give "cast[1].role"; at the top level the key
    // stands alone.
    const std::string name = where_.empty() ? std::string(key) : where_ + "." + key;
    throw SidecarError(SidecarError::Case::malformed, "the member \"" + name + "\" " + std::string(problem));
}

const json& Reader::required(const char* key) const {
    const json* value = member(key);
    // fail always throws, so a null pointer is never dereferenced.
    if (value == nullptr) fail(key, "is missing");
    return *value;
}

namespace {

const std::string& asText(const json& value) {
    // Callers check is_string first, so get_ref never sees another type.
    return value.get_ref<const std::string&>();
}

bool fitsInt64(const json& value) {
    // Signed integers pass, and unsigned ones up to the int64 maximum; a float such as 3.0 fails
    // because it is not an integer value.
    return value.is_number_integer() &&
           (!value.is_number_unsigned() ||
            value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
}

}  // namespace

std::string Reader::text(const char* key) const {
    const json& value = required(key);
    if (!value.is_string()) fail(key, "is not a text");
    return asText(value);
}

std::optional<std::string> Reader::optionalText(const char* key) const {
    if (isAbsent(key)) return std::nullopt;
    // Only a missing or null member gives nullopt; a present member of the wrong type still fails.
    return text(key);
}

int64_t Reader::integer(const char* key) const {
    const json& value = required(key);
    if (!fitsInt64(value)) fail(key, "is not a whole number");
    return value.get<int64_t>();
}

std::optional<int64_t> Reader::optionalInteger(const char* key) const {
    if (isAbsent(key)) return std::nullopt;
    return integer(key);
}

std::optional<double> Reader::optionalNumber(const char* key) const {
    const json* value = member(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_number()) fail(key, "is not a number");
    // Integer members are accepted too and converted to double.
    return value->get<double>();
}

bool Reader::flag(const char* key) const {
    const json& value = required(key);
    if (!value.is_boolean()) fail(key, "is not true or false");
    return value.get<bool>();
}

Date Reader::date(const char* key) const {
    const json& value = required(key);
    if (!value.is_string()) fail(key, "is not a date text");
    const auto parsed = parseISO8601(asText(value));
    if (!parsed) fail(key, "is not an ISO 8601 date");
    return *parsed;
}

std::vector<std::string> Reader::texts(const char* key) const {
    const json& value = required(key);
    if (!value.is_array()) fail(key, "is not a list");
    std::vector<std::string> result;
    result.reserve(value.size());
    for (const json& element : value) {
        // One non-text entry rejects the whole list.
        if (!element.is_string()) fail(key, "holds an entry that is not a text");
        result.push_back(asText(element));
    }
    return result;
}

std::optional<std::vector<std::string>> Reader::optionalTexts(const char* key) const {
    if (isAbsent(key)) return std::nullopt;
    return texts(key);
}

std::optional<std::map<std::string, std::string>> Reader::optionalTextMap(const char* key) const {
    const json* value = member(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_object()) fail(key, "is not an object");
    std::map<std::string, std::string> result;
    for (const auto& [name, entry] : value->items()) {
        if (!entry.is_string()) fail(key, "holds a value that is not a text");
        result.emplace(name, asText(entry));
    }
    return result;
}

std::vector<Reader> Reader::objects(const char* key) const {
    const json& value = required(key);
    if (!value.is_array()) fail(key, "is not a list");
    // Each element gets its own path, e.g. "cast[0]" and "cast[1]" at the top level, and the
    // Reader constructor throws if an element is not an object.
    const std::string prefix = where_.empty() ? std::string(key) : where_ + "." + key;
    std::vector<Reader> result;
    result.reserve(value.size());
    for (std::size_t index = 0; index < value.size(); ++index) {
        result.emplace_back(value[index], prefix + "[" + std::to_string(index) + "]");
    }
    return result;
}

}  // namespace korvessa::SidecarJSON
