/*
 * Points descriptor 1 at an anonymous temporary file and keeps a duplicate of the original to
 * restore on destruction. text reads the file back from offset zero with pread, so the shared
 * write position never moves.
 */
#include "Support/StandardOutputCapture.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace korvessa::testing {

StandardOutputCapture::StandardOutputCapture() {
    std::fflush(stdout);
    char name[] = "/tmp/korvessa-stdout-XXXXXX";
    capture_.reset(mkstemp(name));
    if (!capture_) throw std::runtime_error("cannot create a file for standard output");
    // Unlinking at once leaves the file reachable only through the descriptor, so it disappears
    // when closed.
    unlink(name);
    saved_.reset(dup(STDOUT_FILENO));
    dup2(capture_.get(), STDOUT_FILENO);
}

StandardOutputCapture::~StandardOutputCapture() {
    std::fflush(stdout);
    dup2(saved_.get(), STDOUT_FILENO);
}

std::string StandardOutputCapture::text() const {
    std::fflush(stdout);
    std::string contents;
    char buffer[4096];
    off_t offset = 0;
    for (ssize_t count; (count = pread(capture_.get(), buffer, sizeof buffer, offset)) > 0; offset += count) {
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    return contents;
}

}  // namespace korvessa::testing
