/*
 * Takes the agent's lock without blocking: it opens or creates the lock file, then tries an
 * exclusive flock on it. The returned object owns the descriptor, so the lock lasts exactly as
 * long as that object.
 */
#include "Jobs/TempiroHelperLock.h"

#include "Foundation/AppConfiguration.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <system_error>

namespace korvessa {

namespace fs = std::filesystem;

fs::path TempiroHelperLock::defaultURL() {
    return AppConfiguration::configDirectoryURL() / "tempiro-helper.lock";
}

std::optional<TempiroHelperLock> TempiroHelperLock::tryAcquire(const fs::path& url) {
    fs::create_directories(url.parent_path());
    // O_CLOEXEC keeps child processes from inheriting the descriptor, and with it the lock; mode
    // 0600 limits the file to its owner.
    FileDescriptor file(::open(url.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!file)
        throw fs::filesystem_error("Cannot open the agent's lock file", url,
                                   std::error_code(errno, std::generic_category()));
    while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return std::nullopt;
        throw fs::filesystem_error("Cannot lock the agent's lock file", url,
                                   std::error_code(errno, std::generic_category()));
    }
    return TempiroHelperLock(std::move(file));
}

}  // namespace korvessa
