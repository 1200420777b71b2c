/*
 * Writes sidecar text after creating the file's parent folders and moves unreadable files aside
 * under a UTC-stamped name. When that name already exists, it tries numbered variants until a
 * rename succeeds.
 */
#include "Sidecars/SidecarWriter.h"

#include "Foundation/Files.h"
#include "Foundation/Logger.h"

#include <fcntl.h>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include <system_error>

namespace korvessa {

namespace fs = std::filesystem;

void writeSidecarText(const std::string& text, const fs::path& file) {
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    writeFileAtomically(file, text);
}

fs::path setUnreadableFileAside(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    // A compact stamp of the form YYYYMMDDTHHMMSSZ, so the set-aside files sort by time.
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = file.string() + ".unreadable-" + std::string(stamp, length);

    for (int attempt = 1;; ++attempt) {
        fs::path aside = attempt == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(attempt));
        // RENAME_NOREPLACE fails with EEXIST instead of replacing, so a second file set aside in
        // the same second gets "-2", then "-3" and so on. Any other error ends the loop with an
        // exception.
        if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            Logger::shared().warning("Kept the unreadable file " + file.string() + " as " + aside.string(),
                                     LogCategory::sidecar);
            return aside;
        }
        if (errno != EEXIST) {
            throw fs::filesystem_error("Cannot set aside the unreadable file", file, aside,
                                       std::error_code(errno, std::generic_category()));
        }
    }
}

}  // namespace korvessa
