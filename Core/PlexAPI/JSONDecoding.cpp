/*
 * Implements the strict value readers and the lenient field readers that the records' fromJSON
 * functions build on. A strict reader throws JSONError with an empty path and an "expected ..."
 * detail; the header's templates extend that path with keys and indexes as the error rises.
 * integerIfAny holds the one integer rule: unsigned, signed and whole floating values within int64
 * all count, and the lenient readers reuse it. parse and serialize turn the library's failures
 * into JSONError.
 */
#include "PlexAPI/JSONDecoding.h"

#include <cmath>
#include <limits>

namespace korvessa::PlexAPI::JSONDecoding {

namespace {

// The path is left empty here. optional, required and list decoding add components through within
// as the error propagates.
[[noreturn]] void throwWrongType(const char* expected) {
    throw JSONError(JSONError::Case::wrongType, {}, std::string("expected ") + expected);
}

}  // namespace

std::string text(const nlohmann::json& value) {
    if (!value.is_string()) throwWrongType("text");
    return value.get<std::string>();
}

std::optional<int64_t> integerIfAny(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        // An unsigned value above the int64 maximum, e.g. 2^63, is refused rather than wrapped to
        // a negative number.
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 is exactly representable; every whole double below it converts without loss.
        constexpr double kLimit = 9223372036854775808.0;
        // E.g. 3.0 gives 3, while 3.5 and NaN give nothing. 2^63 as a double fails number <
        // kLimit, while -2^63 passes.
        if (std::isfinite(number) && std::trunc(number) == number && number >= -kLimit && number < kLimit)
            return static_cast<int64_t>(number);
    }
    return std::nullopt;
}

int64_t integer(const nlohmann::json& value) {
    const std::optional<int64_t> number = integerIfAny(value);
    if (!number) throwWrongType("an integer");
    return *number;
}

double real(const nlohmann::json& value) {
    // Any JSON number, with or without a fraction, is read as a double.
    if (!value.is_number()) throwWrongType("a number");
    return value.get<double>();
}

bool flag(const nlohmann::json& value) {
    if (!value.is_boolean()) throwWrongType("a Boolean");
    return value.get<bool>();
}

void requireObject(const nlohmann::json& value) {
    if (!value.is_object()) throwWrongType("an object");
}

std::string defaultedText(const nlohmann::json& object, const char* key) {
    // Only a missing or null key gives the empty text; a present value that is not text still
    // throws through optional.
    return optional<std::string>(object, key).value_or(std::string());
}

std::optional<bool> lenientFlag(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    // Unlike the strict readers, this never throws. E.g. 2 or 2.0 read as true and 0 as false,
    // while the text "1", null or an object read as absent.
    if (found->is_boolean()) return found->get<bool>();
    if (const std::optional<int64_t> number = integerIfAny(*found)) return *number != 0;
    return std::nullopt;
}

std::optional<int64_t> lenientCount(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    if (const std::optional<int64_t> number = integerIfAny(*found)) return number;
    // JSON Booleans are not numbers to integerIfAny, so they are only counted here: true gives 1
    // and false 0.
    if (found->is_boolean()) return found->get<bool>() ? 1 : 0;
    return std::nullopt;
}

nlohmann::json parse(std::string_view body) {
    // With exceptions off, bad input comes back as a discarded value, which becomes malformedData
    // with an empty path.
    nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded()) throw JSONError(JSONError::Case::malformedData, {});
    return value;
}

std::string serialize(const nlohmann::json& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::type_error& error) {
        throw JSONError(JSONError::Case::notEncodable, {}, error.what());
    }
}

}  // namespace korvessa::PlexAPI::JSONDecoding
