#pragma once

#include "Foundation/LogCategory.h"
#include "Foundation/LogLevel.h"

#include <memory>
#include <string>
#include <string_view>

namespace korvessa {

// Where the logger's lines go besides its files: the system log and standard output. The
// shared logger uses makeSystemLogSink(); tests give a logger a recording sink of their own.
// Implementations are called from any thread, also at the same time.
class LogSink {
public:
    LogSink() = default;
    LogSink(const LogSink&) = delete;
    LogSink& operator=(const LogSink&) = delete;
    LogSink(LogSink&&) = delete;
    LogSink& operator=(LogSink&&) = delete;
    virtual ~LogSink() = default;

    // One line's bare message for the system log, at the level's system log type.
    virtual void writeSystemLog(LogLevel level, LogCategory category, std::string_view message) = 0;
    // One whole line for standard output, line feed included, written at once.
    virtual void writeStandardOutput(std::string_view line) = 0;
};

// The subsystem text of the system log, the same in both programs; on Linux the syslog ident.
inline constexpr const char* kSystemLogSubsystem = "com.brellwick.Korvessa";

// syslog(3) with the subsystem as ident and facility LOG_USER, and single writes to fd 1.
[[nodiscard]] std::unique_ptr<LogSink> makeSystemLogSink();

// The syslog priority of a level: debug LOG_DEBUG, info LOG_INFO, warning LOG_NOTICE (the
// system log's "default" type, not an error), error LOG_ERR.
[[nodiscard]] int syslogPriority(LogLevel level) noexcept;

// The text sent to syslog: one ident serves all categories, so the line carries its
// category: "[api] message".
[[nodiscard]] std::string syslogLine(LogCategory category, std::string_view message);

}  // namespace korvessa
