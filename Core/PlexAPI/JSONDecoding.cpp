#include "PlexAPI/JSONDecoding.h"

#include <cmath>
#include <limits>

namespace korvessa::PlexAPI {

std::string DecodingPath::text() const {
    std::vector<const DecodingPath*> steps;
    for (const DecodingPath* step = this; step->parent_ != nullptr; step = step->parent_) steps.push_back(step);
    std::string path;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (!path.empty()) path += '.';
        if ((*step)->isIndex_) {
            path += "Index " + std::to_string((*step)->index_);
        } else {
            path += (*step)->key_;
        }
    }
    return path;
}

void throwTypeMismatch(std::string_view expectedType, const DecodingPath& path) {
    throw DecodingError(DecodingError::Case::typeMismatch, path.text(), std::string(expectedType));
}

void throwValueNotFound(std::string_view expectedType, const DecodingPath& path) {
    throw DecodingError(DecodingError::Case::valueNotFound, path.text(), std::string(expectedType));
}

std::optional<int64_t> wholeNumber(const nlohmann::json& value) noexcept {
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value.is_number_float()) {
        const auto number = value.get<double>();
        // 2^63 is exact as a double; the range is [-2^63, 2^63).
        constexpr double limit = 9223372036854775808.0;
        if (!std::isfinite(number) || std::trunc(number) != number || number < -limit || number >= limit) {
            return std::nullopt;
        }
        return static_cast<int64_t>(number);
    }
    return std::nullopt;
}

const nlohmann::json* JSONObject::find(std::string_view key) const noexcept {
    const auto found = object_.find(key);
    return found == object_.end() ? nullptr : &*found;
}

std::optional<bool> JSONObject::lenientBoolean(std::string_view key) const noexcept {
    const nlohmann::json* value = find(key);
    if (value == nullptr) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>();
    if (const std::optional<int64_t> number = wholeNumber(*value)) return *number != 0;
    return std::nullopt;
}

std::optional<int64_t> JSONObject::lenientCount(std::string_view key) const noexcept {
    const nlohmann::json* value = find(key);
    if (value == nullptr) return std::nullopt;
    if (const std::optional<int64_t> number = wholeNumber(*value)) return number;
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    return std::nullopt;
}

void JSONObject::throwKeyNotFound(std::string_view key) const {
    throw DecodingError(DecodingError::Case::keyNotFound, DecodingPath(path_, key).text(), std::string(key));
}

nlohmann::json parseDocument(std::string_view body) {
    nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (document.is_discarded()) throw DecodingError(DecodingError::Case::dataCorrupted, "", "");
    return document;
}

}  // namespace korvessa::PlexAPI
