#pragma once

#include "Foundation/KorvessaError.h"

#include <string>

namespace korvessa {

// The errors of the sidecar formats themselves. Failures of the file system while writing
// come through unchanged as std::filesystem::filesystem_error.
class SidecarError : public KorvessaError {
public:
    enum class Case {
        malformed,         // a file is not a valid record of its kind; the detail says why
        couldNotReadFile,  // the content hash got no bytes from the file
        unsafePath,        // a path from outside would lead out of its folder
        fileNameTaken,     // every name a collection or playlist could take belongs to another one
    };

    SidecarError(Case errorCase, std::string detail);

    [[nodiscard]] Case errorCase() const noexcept { return case_; }
    [[nodiscard]] const std::string& detail() const noexcept { return detail_; }

private:
    Case case_;
    std::string detail_;
};

}  // namespace korvessa
