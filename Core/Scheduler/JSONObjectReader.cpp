/*
 * Decodes one JSON object's members into typed values for the scheduler records, turning every
 * missing, null or mistyped value into a RecordDecodingError that carries the record name and key.
 * Each optional accessor finds the key through optionalMember and checks its JSON type. Each
 * required accessor first calls member, which throws missingKey, and then dereferences the
 * optional accessor's result, which by then cannot be empty. The reader keeps only a reference to
 * the object, so the object must outlive it.
 */
#include "Scheduler/JSONObjectReader.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace korvessa {

using nlohmann::json;
using Case = RecordDecodingError::Case;

json parseRecordJSON(std::string_view text, std::string_view record) {
    // With exceptions turned off, malformed text yields a discarded value instead of throwing, so
    // every syntax error becomes notJSON.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) throw RecordDecodingError(Case::notJSON, record, "");
    return value;
}

JSONObjectReader::JSONObjectReader(const json& object, std::string_view record, JSONDateForm dates)
    : object_(object), record_(record), dates_(dates) {
    if (!object_.is_object()) fail(Case::wrongType, "");
}

void JSONObjectReader::fail(Case errorCase, std::string_view key) const {
    throw RecordDecodingError(errorCase, record_, key);
}

const json* JSONObjectReader::optionalMember(std::string_view key) const {
    const auto found = object_.find(key);
    // A null member counts as absent, so {"k": null} and {} read the same.
    if (found == object_.end() || found->is_null()) return nullptr;
    return &*found;
}

const json& JSONObjectReader::member(std::string_view key) const {
    const json* value = optionalMember(key);
    if (value == nullptr) fail(Case::missingKey, key);
    return *value;
}

std::optional<std::string> JSONObjectReader::optionalText(std::string_view key) const {
    const json* value = optionalMember(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) fail(Case::wrongType, key);
    return value->get<std::string>();
}

std::string JSONObjectReader::text(std::string_view key) const {
    (void)member(key);
    return *optionalText(key);
}

std::optional<std::int64_t> JSONObjectReader::optionalInteger(std::string_view key) const {
    const json* value = optionalMember(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_number_integer()) fail(Case::wrongType, key);
    // An unsigned value above the int64_t maximum, e.g. 2^63, does not fit in the result, so it is
    // rejected as wrongType.
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        fail(Case::wrongType, key);
    }
    return value->get<std::int64_t>();
}

std::int64_t JSONObjectReader::integer(std::string_view key) const {
    (void)member(key);
    return *optionalInteger(key);
}

std::optional<double> JSONObjectReader::optionalReal(std::string_view key) const {
    const json* value = optionalMember(key);
    if (value == nullptr) return std::nullopt;
    // Any JSON number, integer or floating, is accepted and converted to double.
    if (!value->is_number()) fail(Case::wrongType, key);
    return value->get<double>();
}

double JSONObjectReader::real(std::string_view key) const {
    (void)member(key);
    return *optionalReal(key);
}

bool JSONObjectReader::flag(std::string_view key) const {
    const json& value = member(key);
    if (!value.is_boolean()) fail(Case::wrongType, key);
    return value.get<bool>();
}

std::optional<Date> JSONObjectReader::optionalDate(std::string_view key) const {
    const json* value = optionalMember(key);
    if (value == nullptr) return std::nullopt;
    // The type is checked first, so a value of the wrong JSON kind reports wrongType. A value of
    // the right kind that decodeJSONDate rejects reports unknownValue.
    const bool rightType = dates_ == JSONDateForm::iso8601 ? value->is_string() : value->is_number();
    if (!rightType) fail(Case::wrongType, key);
    const std::optional<Date> date = decodeJSONDate(*value, dates_);
    if (!date) fail(Case::unknownValue, key);
    return date;
}

Date JSONObjectReader::date(std::string_view key) const {
    (void)member(key);
    return *optionalDate(key);
}

std::optional<std::vector<std::string>> JSONObjectReader::optionalTexts(std::string_view key) const {
    const json* value = optionalMember(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_array()) fail(Case::wrongType, key);
    std::vector<std::string> list;
    list.reserve(value->size());
    for (const json& element : *value) {
        // A single non-string element fails the whole key, and the error names the array's key
        // rather than an index.
        if (!element.is_string()) fail(Case::wrongType, key);
        list.push_back(element.get<std::string>());
    }
    return list;
}

std::vector<std::string> JSONObjectReader::texts(std::string_view key) const {
    (void)member(key);
    return *optionalTexts(key);
}

}  // namespace korvessa
