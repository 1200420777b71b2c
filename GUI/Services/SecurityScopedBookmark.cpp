/*
 * Stores a chosen folder as the raw bytes of its absolute path and turns those bytes back into a
 * path, marking it stale when no folder is there any more. Access checks rest only on the folder's
 * ordinary permissions, so stopAccessing has nothing to release.
 */
#include "Services/SecurityScopedBookmark.h"

#include <unistd.h>

#include <algorithm>

namespace korvessa::gui::SecurityScopedBookmark {

namespace fs = std::filesystem;

std::variant<Data, Failure> make(const fs::path& folder) {
    std::error_code error;
    if (!folder.is_absolute() || !fs::is_directory(folder, error)) {
        return Failure{"\"" + folder.string() + "\" is not an existing folder"};
    }
    const std::string& text = folder.native();
    return Data(text.begin(), text.end());
}

std::variant<Resolved, Failure> resolve(const Data& data) {
    const std::string text(data.begin(), data.end());
    // Rejects empty data, relative paths and embedded NUL bytes, since a NUL would cut the path
    // short once it reaches C calls such as access.
    if (text.empty() || text.front() != '/' || std::find(text.begin(), text.end(), '\0') != text.end()) {
        return Failure{"the bookmark does not hold an absolute folder path"};
    }
    std::error_code error;
    const fs::path folder(text);
    // A missing folder still resolves, with isStale set, so callers can tell a vanished folder
    // from data that never held a path.
    return Resolved{folder, !fs::is_directory(folder, error)};
}

bool startAccessing(const fs::path& folder) {
    std::error_code error;
    // Both read and search permission are needed to list the folder and to reach files inside it.
    return fs::is_directory(folder, error) && access(folder.c_str(), R_OK | X_OK) == 0;
}

void stopAccessing(const fs::path&) {
    // Nothing to release: access on Linux is not scoped.
}

}  // namespace korvessa::gui::SecurityScopedBookmark
