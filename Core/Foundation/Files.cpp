/*
 * POSIX file helpers that report failures as std::filesystem::filesystem_error carrying the errno
 * value. readFile reads a descriptor to end of file in 64 KiB chunks. writeFileAtomically writes
 * into a TemporaryFile beside the target, then flushes, closes and renames it over the target. A
 * TemporaryFile that never reached a successful rename unlinks its file in its destructor.
 */
#include "Foundation/Files.h"

#include "Foundation/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace korvessa {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// write may accept fewer bytes than asked, so the loop resends the remainder; an interrupted call
// (EINTR) is retried.
void writeAll(const FileDescriptor& fd, std::string_view bytes, const fs::path& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write", path, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A temporary file beside its target; removed unless it replaced the target.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& target, fs::perms permissions) {
        // For target /a/b.json the pattern is /a/.b.json.tmp-XXXXXX. mkostemp replaces the X's in
        // place, so pattern then holds the real name. Being in the same folder keeps the later
        // rename within one file system.
        std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
        fd_.reset(mkostemp(pattern.data(), O_CLOEXEC));
        if (!fd_) fail("Cannot create a temporary file beside", target, errno);
        path_ = pattern;
        // The umask can only be read by setting it, so it is set to 0 and restored at once. It is
        // applied by hand because fchmod ignores it: 0644 with mask 022 stays 0644, and with mask
        // 077 it becomes 0600.
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd_.get(), static_cast<mode_t>(permissions) & ~mask) != 0) fail("Cannot set permissions of", path_, errno);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) unlink(path_.c_str());
    }

    void write(std::string_view bytes) const { writeAll(fd_, bytes, path_); }

    void replace(const fs::path& target) {
        // fsync comes before rename so the new bytes are on disk before the name points at them.
        // The close result is checked because a failed close can mean lost data.
        if (fsync(fd_.get()) != 0) fail("Cannot flush", path_, errno);
        if (!fd_.close()) fail("Cannot close", path_, errno);
        if (rename(path_.c_str(), target.c_str()) != 0) fail("Cannot replace", target, errno);
        // An empty path marks success, so the destructor will not unlink the file that now carries
        // the target's name.
        path_.clear();
    }

private:
    FileDescriptor fd_;
    fs::path path_;
};

}  // namespace

// The error_code overload keeps this noexcept; a permission error reads as false.
bool pathExists(const fs::path& path) noexcept {
    std::error_code error;
    return fs::exists(path, error);
}

std::string readFile(const fs::path& path) {
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) fail("Cannot read", path, errno);
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(fd.get(), buffer, sizeof buffer);
        // read returns 0 only at end of file; negative means an error, retried on EINTR.
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            fail("Cannot read", path, errno);
        }
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    return contents;
}

void writeFileAtomically(const fs::path& path, std::string_view bytes, fs::perms permissions) {
    TemporaryFile temporary(path, permissions);
    temporary.write(bytes);
    temporary.replace(path);
}

}  // namespace korvessa
