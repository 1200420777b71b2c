#pragma once

#include "Foundation/RawValue.h"
#include "Jobs/JobCodingError.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The conventions of the job model's stored JSON: keys equal field names, an unset optional
// is left out and reads back from a missing key or null, and everything else is read strictly.
namespace korvessa::JobJSON {

// Reads the members of one JSON object. A required key must be present and not null; a
// present value must have its JSON type. `record` names the object in errors ("a job result").
class ObjectReader {
public:
    // Throws JobCodingError unless `value` is an object.
    ObjectReader(const nlohmann::json& value, std::string record);

    // The value under `key`; null when the key is missing or holds null.
    [[nodiscard]] const nlohmann::json* find(std::string_view key) const;

    [[nodiscard]] std::string text(std::string_view key) const;
    [[nodiscard]] std::optional<std::string> optionalText(std::string_view key) const;
    [[nodiscard]] bool flag(std::string_view key) const;
    [[nodiscard]] std::optional<bool> optionalFlag(std::string_view key) const;
    // Integers must be JSON integers within the signed 64-bit range; 5.0 is not one.
    [[nodiscard]] std::int64_t integer(std::string_view key) const;
    [[nodiscard]] std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    [[nodiscard]] double number(std::string_view key) const;
    [[nodiscard]] std::vector<std::string> textList(std::string_view key) const;
    [[nodiscard]] std::optional<std::vector<std::string>> optionalTextList(std::string_view key) const;
    // A required JSON array, for lists of records.
    [[nodiscard]] const nlohmann::json& array(std::string_view key) const;

    // A required text that must be one of the enumeration's raw texts.
    template <typename Enum>
    [[nodiscard]] Enum rawValue(std::string_view key) const {
        const std::string raw = text(key);
        if (const auto value = fromRaw<Enum>(raw)) return *value;
        throw invalid(key, "holds the unknown text \"" + raw + "\"");
    }

    // The error for a present value of the right type that is still unacceptable.
    [[nodiscard]] JobCodingError invalid(std::string_view key, const std::string& problem) const;

private:
    [[nodiscard]] const nlohmann::json& require(std::string_view key) const;
    [[nodiscard]] std::string where(std::string_view key) const;

    const nlohmann::json& object_;
    std::string record_;
};

// Parses stored text; throws JobCodingError (dataCorrupted) when it is not JSON.
[[nodiscard]] nlohmann::json parse(std::string_view text, std::string_view record);

// Compact JSON text; throws JobCodingError (notEncodable) when a text is not valid UTF-8,
// so nothing half-written ever reaches a store.
[[nodiscard]] std::string dump(const nlohmann::json& document, std::string_view record);

}  // namespace korvessa::JobJSON
