/*
 * Stamps each message with the current time and hands the finished line to the sink under a lock.
 * The default sink copies each line to standard output and to standard error.
 */
#include "HelperLog.h"

#include "Foundation/ISO8601.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace korvessa::helper {

namespace {

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        // A write interrupted by a signal is retried, and a short write loops on with the bytes
        // still unwritten.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a closed log stream loses the line, not the run
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

HelperLog::HelperLog()
    : HelperLog([](std::string_view line) {
          writeAll(STDOUT_FILENO, line);
          writeAll(STDERR_FILENO, line);
      }) {}

HelperLog::HelperLog(Sink sink) : sink_(std::move(sink)) {}

void HelperLog::operator()(std::string_view message) {
    // The line is built before the lock is taken, so only the sink call is serialized.
    const std::string line = "[" + formatISO8601(std::chrono::system_clock::now()) + "] " + std::string(message) + "\n";
    const std::scoped_lock lock(mutex_);
    sink_(line);
}

}  // namespace korvessa::helper
