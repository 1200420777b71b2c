#pragma once

#include "Foundation/KorvessaError.h"

#include <string>

namespace korvessa::PlexAPI {

// Why an answer of the media server or the account service did not decode into its record.
// The path names the keys and list positions from the top of the document down to the value
// at fault, joined with "." ("MediaContainer.Metadata.Index 3.ratingKey"); it is empty at the top.
class DecodingError : public KorvessaError {
public:
    enum class Case {
        typeMismatch,   // a present value of another JSON type
        valueNotFound,  // null where a value is required
        keyNotFound,    // a required key is absent
        dataCorrupted,  // the body is not JSON at all
    };

    // `detail` is the expected type for typeMismatch and valueNotFound, the key for keyNotFound.
    DecodingError(Case errorCase, std::string path, std::string detail);

    [[nodiscard]] Case errorCase() const noexcept { return case_; }
    [[nodiscard]] const std::string& path() const noexcept { return path_; }
    [[nodiscard]] const std::string& detail() const noexcept { return detail_; }

private:
    Case case_;
    std::string path_;
    std::string detail_;
};

}  // namespace korvessa::PlexAPI
