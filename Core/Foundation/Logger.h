#pragma once

#include "Foundation/Date.h"
#include "Foundation/FileDescriptor.h"
#include "Foundation/LogCategory.h"
#include "Foundation/LogEntry.h"
#include "Foundation/LogLevel.h"
#include "Foundation/LogSink.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace korvessa {

// A logger's settings, fixed for its life. The start values are the shared logger's.
struct LoggerSettings {
    LogLevel minLevel = LogLevel::info;
    bool enableConsoleOutput = true;
    bool enableFileLogging = false;  // nothing in the system turns it on
    bool verboseFormat = false;      // verbose lines on standard output
    int maxLogFiles = 10;
    int64_t maxLogFileSize = 5'242'880;
    std::filesystem::path logsDirectory;  // empty: Logger::logsDirectory()
    std::function<Date()> clock;          // empty: the system clock

    // The start values, with minLevel from KORVESSA_LOG_LEVEL (read now).
    [[nodiscard]] static LoggerSettings fromEnvironment();
};

// The process's one logger: lines below the minimum level are dropped; every other line goes
// to the system log (the bare message), to standard output (the plain or verbose line) and,
// when file logging is on, to rotating files in the logs folder (always the verbose line).
// The level methods may be called from any thread; only the file writer takes a lock.
class Logger {
public:
    // The one instance of the process, made on first use with LoggerSettings::fromEnvironment()
    // and the system log sink; it is never destroyed, so logging stays safe during exit.
    [[nodiscard]] static Logger& shared();

    // For tests only: a logger with its own settings and outputs. Production code always uses
    // shared().
    Logger(LoggerSettings settings, std::unique_ptr<LogSink> sink);
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;
    Logger(Logger&&) = delete;
    Logger& operator=(Logger&&) = delete;
    ~Logger() = default;  // the file handle closes itself, without the lock

    void debug(const std::string& message, LogCategory category,
               std::source_location where = std::source_location::current());
    void info(const std::string& message, LogCategory category,
              std::source_location where = std::source_location::current());
    void warning(const std::string& message, LogCategory category,
                 std::source_location where = std::source_location::current());
    void error(const std::string& message, LogCategory category,
               std::source_location where = std::source_location::current());

    [[nodiscard]] const LoggerSettings& settings() const noexcept { return settings_; }

    // The data folder's "logs" folder (AppConfiguration::configDirectoryURL() / "logs").
    [[nodiscard]] static std::filesystem::path logsDirectory();

    // The ".log" files (extension exactly "log") of this logger's logs folder, newest
    // modification first; empty when the folder cannot be read. Takes no lock.
    [[nodiscard]] std::vector<std::filesystem::path> logFileURLs() const;

    // The diagnostic report of this machine and this logger's log files. Takes no lock.
    [[nodiscard]] std::string buildDiagnosticLog() const;

    // Closes the current log file, if any, and forgets it; the next written line opens a new one.
    void closeLogFile();

    // The file writer's state, read under its lock.
    [[nodiscard]] std::optional<std::filesystem::path> currentLogFileURL() const;
    [[nodiscard]] int64_t currentLogFileSize() const;

private:
    void log(LogLevel level, const std::string& message, LogCategory category, std::source_location where);
    [[nodiscard]] Date now() const;

    // The file writer; everything below runs under lock_.
    void writeToFile(const LogEntry& entry);
    void openNewLogFile();
    void closeLogFileLocked();
    void pruneOldLogs() const;

    const LoggerSettings settings_;
    const std::unique_ptr<LogSink> sink_;
    mutable std::mutex lock_;
    FileDescriptor logFileHandle_;
    std::optional<std::filesystem::path> currentLogFileURL_;
    int64_t currentLogFileSize_ = 0;
};

// The ".log" files of `directory`, newest content modification first (unreadable dates last,
// equal dates by name, later names first); empty when the folder cannot be read.
[[nodiscard]] std::vector<std::filesystem::path> logFilesNewestFirst(const std::filesystem::path& directory);

// The name of a log file opened at `moment`: "korvesa_2025-03-01_14-05-09.123.log".
[[nodiscard]] std::string logFileName(Date moment);

// The four-line start banner of a log file, each line ended by a line feed.
[[nodiscard]] std::string logFileBanner(Date moment);

}  // namespace korvessa
