/*
 * The production log sink sends messages to syslog under the shared ident, with facility LOG_USER
 * and the process ID. It writes standard-output lines straight to file descriptor 1 with no stdio
 * buffer. The level-to-priority mapping and the category-prefixed syslog text are free functions
 * that the sink calls.
 */
#include "Foundation/LogSink.h"

#include <syslog.h>
#include <unistd.h>
#include <cerrno>

namespace korvessa {

namespace {

class SystemLogSink final : public LogSink {
public:
    // openlog keeps the ident pointer rather than a copy, and kSystemLogSubsystem is a string
    // literal that lives for the whole process.
    SystemLogSink() { openlog(kSystemLogSubsystem, LOG_PID, LOG_USER); }

    void writeSystemLog(LogLevel level, LogCategory category, std::string_view message) override {
        const std::string line = syslogLine(category, message);
        // The text goes in as the argument of "%s", so a '%' in a message is printed rather than
        // read as a format.
        syslog(LOG_USER | syslogPriority(level), "%s", line.c_str());
    }

    void writeStandardOutput(std::string_view line) override {
        // One write for the whole line; the loop only finishes a partial or interrupted write.
        while (!line.empty()) {
            const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
            if (written < 0) {
                // EINTR retries the write; any other error, such as a closed stdout, silently
                // drops the rest of the line.
                if (errno == EINTR) continue;
                return;
            }
            line.remove_prefix(static_cast<std::size_t>(written));
        }
    }
};

}  // namespace

std::unique_ptr<LogSink> makeSystemLogSink() {
    return std::make_unique<SystemLogSink>();
}

int syslogPriority(LogLevel level) noexcept {
    switch (level) {
        case LogLevel::debug: return LOG_DEBUG;
        case LogLevel::info: return LOG_INFO;
        case LogLevel::warning: return LOG_NOTICE;
        case LogLevel::error: return LOG_ERR;
    }
    // This is reached only for a value outside the four enumerators.
    return LOG_INFO;
}

std::string syslogLine(LogCategory category, std::string_view message) {
    std::string line = "[";
    line += toRaw(category);
    line += "] ";
    line += message;
    return line;
}

}  // namespace korvessa
