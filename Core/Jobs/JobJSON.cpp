/*
 * Reads and writes the job model's JSON with nlohmann::json under strict rules. ObjectReader wraps
 * one object and turns each key lookup into a typed value or a JobCodingError that names the key
 * and the record. Its optional forms return nullopt for a missing or null key. parse and dump turn
 * the library's parse and encoding exceptions into JobCodingError, so callers catch a single type.
 */
#include "Jobs/JobJSON.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace korvessa::JobJSON {

using nlohmann::json;

namespace {

// Element values share the key's errors: "an element of the key ...".
std::string readTextElement(const json& value, const std::string& where) {
    // A single element of the wrong type fails the whole list, with the key's own location in the
    // message.
    if (!value.is_string()) throw JobCodingError(JobCodingError::Case::typeMismatch, where + " must hold only texts");
    return value.get<std::string>();
}

std::vector<std::string> readTextArray(const json& value, const std::string& where) {
    if (!value.is_array()) throw JobCodingError(JobCodingError::Case::typeMismatch, where + " must be a list of texts");
    std::vector<std::string> list;
    list.reserve(value.size());
    for (const json& element : value) list.push_back(readTextElement(element, where));
    return list;
}

// is_number_integer is true for signed and unsigned integers; 5.0 is stored as a float and fails
// as typeMismatch.
std::int64_t readInteger(const json& value, const std::string& where) {
    if (!value.is_number_integer())
        throw JobCodingError(JobCodingError::Case::typeMismatch, where + " must be an integer");
    // An unsigned value above the signed 64-bit maximum, such as 2^63, cannot become an int64_t
    // and is reported as dataCorrupted rather than wrapped.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw JobCodingError(JobCodingError::Case::dataCorrupted, where + " is too large");
    }
    return value.get<std::int64_t>();
}

}  // namespace

// Keeps only a reference to `value`, so that JSON must outlive the reader.
ObjectReader::ObjectReader(const json& value, std::string record) : object_(value), record_(std::move(record)) {
    if (!object_.is_object()) {
        throw JobCodingError(JobCodingError::Case::typeMismatch, record_ + " must be a JSON object");
    }
}

std::string ObjectReader::where(std::string_view key) const {
    return "the key \"" + std::string(key) + "\" of " + record_;
}

const json* ObjectReader::find(std::string_view key) const {
    const auto found = object_.find(key);
    // Null counts as missing here, which lets the optional getters accept null as unset.
    return found == object_.end() || found->is_null() ? nullptr : &*found;
}

// A missing key gives keyNotFound and a null value gives valueNotFound, so the two cases stay
// distinct.
const json& ObjectReader::require(std::string_view key) const {
    const auto found = object_.find(key);
    if (found == object_.end()) throw JobCodingError(JobCodingError::Case::keyNotFound, where(key));
    if (found->is_null()) throw JobCodingError(JobCodingError::Case::valueNotFound, where(key));
    return *found;
}

JobCodingError ObjectReader::invalid(std::string_view key, const std::string& problem) const {
    return {JobCodingError::Case::dataCorrupted, where(key) + " " + problem};
}

std::string ObjectReader::text(std::string_view key) const {
    const json& value = require(key);
    if (!value.is_string()) throw JobCodingError(JobCodingError::Case::typeMismatch, where(key) + " must be a text");
    return value.get<std::string>();
}

std::optional<std::string> ObjectReader::optionalText(std::string_view key) const {
    // Only a missing or null key is tolerated; a present value of the wrong type still throws
    // through the required getter.
    if (find(key) == nullptr) return std::nullopt;
    return text(key);
}

bool ObjectReader::flag(std::string_view key) const {
    const json& value = require(key);
    if (!value.is_boolean()) {
        throw JobCodingError(JobCodingError::Case::typeMismatch, where(key) + " must be true or false");
    }
    return value.get<bool>();
}

std::optional<bool> ObjectReader::optionalFlag(std::string_view key) const {
    if (find(key) == nullptr) return std::nullopt;
    return flag(key);
}

std::int64_t ObjectReader::integer(std::string_view key) const {
    return readInteger(require(key), where(key));
}

std::optional<std::int64_t> ObjectReader::optionalInteger(std::string_view key) const {
    if (find(key) == nullptr) return std::nullopt;
    return integer(key);
}

// Accepts JSON integers as well as floats; integers are converted to double, and very large ones
// lose precision.
double ObjectReader::number(std::string_view key) const {
    const json& value = require(key);
    if (!value.is_number()) throw JobCodingError(JobCodingError::Case::typeMismatch, where(key) + " must be a number");
    return value.get<double>();
}

std::vector<std::string> ObjectReader::textList(std::string_view key) const {
    return readTextArray(require(key), where(key));
}

std::optional<std::vector<std::string>> ObjectReader::optionalTextList(std::string_view key) const {
    if (find(key) == nullptr) return std::nullopt;
    return textList(key);
}

// Returns a reference into the wrapped object, valid as long as that JSON lives.
const json& ObjectReader::array(std::string_view key) const {
    const json& value = require(key);
    if (!value.is_array()) throw JobCodingError(JobCodingError::Case::typeMismatch, where(key) + " must be a list");
    return value;
}

// Only parse_error is translated; any other exception passes through unchanged.
json parse(std::string_view text, std::string_view record) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& error) {
        throw JobCodingError(JobCodingError::Case::dataCorrupted,
                             std::string(record) + " is not JSON text (" + error.what() + ")");
    }
}

// With its default error handling the library's dump throws type_error on text that is not valid
// UTF-8; that error becomes notEncodable.
std::string dump(const json& document, std::string_view record) {
    try {
        return document.dump();
    } catch (const json::type_error& error) {
        throw JobCodingError(JobCodingError::Case::notEncodable, std::string(record) + " (" + error.what() + ")");
    }
}

}  // namespace korvessa::JobJSON
