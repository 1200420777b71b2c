#pragma once

#include "Foundation/KorvessaError.h"

#include <string>
#include <string_view>

namespace korvessa {

// A name from outside (a server's machine identifier, a library key, a title) that becomes
// one path component must be a plain name: not empty, not "." or "..", no "/" and no NUL.
[[nodiscard]] bool isPlainName(std::string_view name) noexcept;

class UnsafeNameError : public KorvessaError {
public:
    UnsafeNameError(std::string_view what, std::string_view name);

    [[nodiscard]] const std::string& name() const noexcept { return name_; }

private:
    std::string name_;
};

// Returns the name unchanged, or throws UnsafeNameError naming `what` (for example "machine identifier").
const std::string& requirePlainName(const std::string& name, std::string_view what);

}  // namespace korvessa
