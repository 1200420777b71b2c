#pragma once

#include "Foundation/KorvessaError.h"

#include <string>
#include <string_view>

namespace korvessa {

// A scheduler record that cannot be read from JSON. The whole record fails; `record` names
// it ("queue", "schedule", ...) and `key` the member at fault.
class RecordDecodingError : public KorvessaError {
public:
    enum class Case {
        notJSON,       // the text is not JSON at all
        missingKey,    // a required key is missing or null
        wrongType,     // a value has another JSON type than the field needs
        unknownValue,  // a text names no case of its enumeration, or a date is out of range
    };

    RecordDecodingError(Case errorCase, std::string_view record, std::string_view key);

    [[nodiscard]] Case errorCase() const noexcept { return case_; }
    [[nodiscard]] const std::string& record() const noexcept { return record_; }
    [[nodiscard]] const std::string& key() const noexcept { return key_; }

private:
    Case case_;
    std::string record_;
    std::string key_;
};

}  // namespace korvessa
