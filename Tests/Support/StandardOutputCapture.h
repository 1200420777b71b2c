#pragma once

#include "Foundation/FileDescriptor.h"

#include <cstdio>
#include <string>

namespace korvessa::testing {

// Redirects file descriptor 1 into a temporary file while alive; text() returns what was
// written so far, through any means (the logger writes the descriptor directly).
class StandardOutputCapture {
public:
    StandardOutputCapture();
    StandardOutputCapture(const StandardOutputCapture&) = delete;
    StandardOutputCapture& operator=(const StandardOutputCapture&) = delete;
    ~StandardOutputCapture();

    [[nodiscard]] std::string text() const;

private:
    FileDescriptor saved_;
    FileDescriptor capture_;
};

}  // namespace korvessa::testing
