#pragma once

#include "Foundation/Date.h"
#include "Foundation/RawValue.h"
#include "Scheduler/JSONDateForm.h"
#include "Scheduler/RecordDecodingError.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa {

// Parses JSON text that holds one record; throws RecordDecodingError (notJSON) naming `record`.
[[nodiscard]] nlohmann::json parseRecordJSON(std::string_view text, std::string_view record);

// Reads the members of one JSON object as the scheduler records decode them: a required key
// may be neither missing nor null, an optional one may be either, a present value must have
// the field's JSON type, and keys the record does not know are ignored. Every failure is a
// RecordDecodingError naming the record and the key.
class JSONObjectReader {
public:
    // Throws wrongType when `object` is not a JSON object.
    JSONObjectReader(const nlohmann::json& object, std::string_view record,
                     JSONDateForm dates = JSONDateForm::referenceSeconds);

    [[nodiscard]] std::string text(std::string_view key) const;
    [[nodiscard]] std::optional<std::string> optionalText(std::string_view key) const;
    [[nodiscard]] std::int64_t integer(std::string_view key) const;
    [[nodiscard]] std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    [[nodiscard]] double real(std::string_view key) const;
    [[nodiscard]] std::optional<double> optionalReal(std::string_view key) const;
    [[nodiscard]] bool flag(std::string_view key) const;
    [[nodiscard]] Date date(std::string_view key) const;
    [[nodiscard]] std::optional<Date> optionalDate(std::string_view key) const;
    [[nodiscard]] std::vector<std::string> texts(std::string_view key) const;
    [[nodiscard]] std::optional<std::vector<std::string>> optionalTexts(std::string_view key) const;
    // Any JSON value, for nested records.
    [[nodiscard]] const nlohmann::json& member(std::string_view key) const;
    // Null when the key is missing or null.
    [[nodiscard]] const nlohmann::json* optionalMember(std::string_view key) const;

    // A text that must be one of an enumeration's raw texts.
    template <typename Enum>
    [[nodiscard]] Enum raw(std::string_view key) const {
        const std::optional<Enum> value = fromRaw<Enum>(text(key));
        if (!value) fail(RecordDecodingError::Case::unknownValue, key);
        return *value;
    }

    [[nodiscard]] JSONDateForm dateForm() const noexcept { return dates_; }
    [[noreturn]] void fail(RecordDecodingError::Case errorCase, std::string_view key) const;

private:
    const nlohmann::json& object_;
    std::string record_;
    JSONDateForm dates_;
};

}  // namespace korvessa
