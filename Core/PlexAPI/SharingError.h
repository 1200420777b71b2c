#pragma once

#include "Foundation/KorvessaError.h"

#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// A sharing change that would grant more than the caller asked for, refused before sending.
class SharingError : public KorvessaError {
public:
    enum class Case {
        noLibraryKeyReadable,  // keys were given, but none is a library section number
    };

    explicit SharingError(std::vector<std::string> libraryKeys);

    [[nodiscard]] Case errorCase() const noexcept { return Case::noLibraryKeyReadable; }
    [[nodiscard]] const std::vector<std::string>& libraryKeys() const noexcept { return libraryKeys_; }

private:
    std::vector<std::string> libraryKeys_;
};

}  // namespace korvessa::PlexAPI
