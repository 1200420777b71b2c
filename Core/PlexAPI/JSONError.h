#pragma once

#include "Foundation/KorvessaError.h"

#include <string>

namespace korvessa::PlexAPI {

// A JSON answer that does not fit its record, or a body that cannot be written as JSON.
// The path names the keys and list positions down to the fault ("MediaContainer.Setting[2].value").
class JSONError : public KorvessaError {
public:
    enum class Case {
        missingKey,     // a required key is absent
        nullValue,      // a required key holds null
        wrongType,      // a value of another JSON type than the record's field
        malformedData,  // the text is not JSON at all
        notEncodable,   // a body cannot be written as JSON (text that is not UTF-8)
    };

    JSONError(Case errorCase, std::string path, std::string detail = {});

    [[nodiscard]] Case errorCase() const noexcept { return case_; }
    [[nodiscard]] const std::string& path() const noexcept { return path_; }
    // What was expected where the fault lies ("expected text"), for wrongType and nullValue.
    [[nodiscard]] const std::string& detail() const noexcept { return detail_; }

    // The same fault seen one level further out: `component` is a key or a "[index]".
    [[nodiscard]] JSONError within(const std::string& component) const;

private:
    Case case_;
    std::string path_;
    std::string detail_;
};

}  // namespace korvessa::PlexAPI
