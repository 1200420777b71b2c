#pragma once

#include "Foundation/KorvessaError.h"

#include <string>

namespace korvessa {

// The error of reading or writing the stored JSON forms of the job model (configurations,
// selections, results, the legacy job history). Reading never repairs: any of these fails
// the whole value.
class JobCodingError : public KorvessaError {
public:
    enum class Case {
        keyNotFound,    // a required key is missing
        valueNotFound,  // a required key holds null
        typeMismatch,   // a value has the wrong JSON type
        dataCorrupted,  // not JSON text, or a value outside its allowed texts or range
        notEncodable,   // a value cannot be written as JSON (text that is not UTF-8)
    };

    // `detail` says where: for example `the key "summary" of a job result`.
    JobCodingError(Case errorCase, const std::string& detail);

    [[nodiscard]] Case errorCase() const noexcept { return case_; }

private:
    Case case_;
};

}  // namespace korvessa
