/*
 * Implements the process logger. Each level method funnels into log(), which drops lines below the
 * minimum level and replaces invalid UTF-8 in the message. log() then hands the line to the sink's
 * system log and standard output, and to writeToFile when file logging is on. Under lock_, the
 * file writer opens a timestamped file in the logs folder when needed, writes a banner and counts
 * bytes. It rotates to a new file once a line would pass maxLogFileSize and prunes the oldest
 * files beyond maxLogFiles. The shared instance lives in a union whose empty destructor never
 * destroys it.
 */
#include "Foundation/Logger.h"

#include "Foundation/AppConfiguration.h"
#include "Foundation/AppVersion.h"
#include "Foundation/DiagnosticReport.h"
#include "Foundation/EnvironmentSetting.h"
#include "Foundation/LogTimestamp.h"
#include "Foundation/SystemInformation.h"
#include "Foundation/UnicodeText.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <system_error>

namespace korvessa {

namespace fs = std::filesystem;

namespace {

// Holds the shared logger without ever destroying it: code may log while other objects of
// static storage are destroyed at exit. Its open file is closed by the kernel at exit; the
// writer never buffers, so nothing is lost.
union SharedLoggerStorage {
    // The union's only member is built here with the environment settings and the syslog sink.
    // Because it is a union member, the empty destructor below never runs its destructor.
    SharedLoggerStorage() : logger(LoggerSettings::fromEnvironment(), makeSystemLogSink()) {}
    SharedLoggerStorage(const SharedLoggerStorage&) = delete;
    SharedLoggerStorage& operator=(const SharedLoggerStorage&) = delete;
    SharedLoggerStorage(SharedLoggerStorage&&) = delete;
    SharedLoggerStorage& operator=(SharedLoggerStorage&&) = delete;
    ~SharedLoggerStorage() {}  // NOLINT(modernize-use-equals-default): must not destroy the logger

    Logger logger;
};

// Write failures of the log file are absorbed; the bytes stay counted.
void writeIgnoringFailure(const FileDescriptor& file, std::string_view bytes) {
    // EINTR retries the write; any other error leaves the rest unwritten, although the caller has
    // already counted every byte.
    while (!bytes.empty()) {
        const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::optional<std::string> versionText(const char* text) {
    // Null and empty version strings both become absent.
    if (text == nullptr || *text == '\0') return std::nullopt;
    return std::string(text);
}

}  // namespace

LoggerSettings LoggerSettings::fromEnvironment() {
    LoggerSettings settings;
    // minimumLogLevel turns any unrecognised text into info, so a bad setting still yields a
    // level.
    settings.minLevel = minimumLogLevel(environmentSetting("KORVESSA_LOG_LEVEL", "info"));
    return settings;
}

Logger& Logger::shared() {
    // A function-local static is built once on the first call from any thread, and the union keeps
    // it alive through exit.
    static SharedLoggerStorage storage;
    return storage.logger;
}

Logger::Logger(LoggerSettings settings, std::unique_ptr<LogSink> sink)
    : settings_([&settings] {
          if (settings.logsDirectory.empty()) settings.logsDirectory = logsDirectory();
          if (!settings.clock) settings.clock = [] { return std::chrono::system_clock::now(); };
          return std::move(settings);
      }()),
      sink_(std::move(sink)) {}

void Logger::debug(const std::string& m, LogCategory c, std::source_location w) {
    log(LogLevel::debug, m, c, w);
}
void Logger::info(const std::string& m, LogCategory c, std::source_location w) {
    log(LogLevel::info, m, c, w);
}
void Logger::warning(const std::string& m, LogCategory c, std::source_location w) {
    log(LogLevel::warning, m, c, w);
}
void Logger::error(const std::string& m, LogCategory c, std::source_location w) {
    log(LogLevel::error, m, c, w);
}

Date Logger::now() const {
    return settings_.clock();
}

void Logger::log(LogLevel level, const std::string& message, LogCategory category, std::source_location where) {
    // Filtering comes before the entry is built, so dropped lines cost no UTF-8 pass or
    // formatting; with minLevel warning, both debug and info return here.
    if (level < settings_.minLevel) return;

    // Every output carries UTF-8; stray bytes become U+FFFD, so log files always read back.
    const LogEntry entry{now(),
                         level,
                         category,
                         UnicodeText::replacingInvalidUTF8(message),
                         where.file_name(),
                         where.function_name(),
                         static_cast<int>(where.line())};

    // The system log receives only the cleaned message, and the sink adds the category. Without a
    // sink both sink outputs are skipped, but file logging still runs.
    if (sink_) sink_->writeSystemLog(level, category, entry.message);
    if (settings_.enableConsoleOutput && sink_) {
        std::string line = settings_.verboseFormat ? entry.verboseFormattedLine() : entry.formattedLine();
        line += '\n';
        sink_->writeStandardOutput(line);
    }
    if (settings_.enableFileLogging) writeToFile(entry);
}

// ---- Files -------------------------------------------------------------------------------

fs::path Logger::logsDirectory() {
    return AppConfiguration::configDirectoryURL() / "logs";
}

std::string logFileName(Date moment) {
    std::string stamp = formatLogTimestamp(moment);
    // The timestamp's colons and space become '-' and '_', so the name holds neither.
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    std::replace(stamp.begin(), stamp.end(), ' ', '_');
    return "korvesa_" + stamp + ".log";
}

std::string logFileBanner(Date moment) {
    const std::string rule(80, '=');
    // The banner is a rule of 80 '=' characters, the start line, the operating-system text, then
    // the rule again.
    return rule + "\n" + "Korvessa Log - Started " + formatLogTimestamp(moment) + "\n" + operatingSystemVersionText() +
           "\n" + rule + "\n";
}

std::vector<fs::path> logFilesNewestFirst(const fs::path& directory) {
    struct Found {
        fs::path path;
        std::optional<fs::file_time_type> modified;
    };
    std::vector<Found> found;
    std::error_code listError;
    // Any listing error ends the loop through listError, and the check below then discards even a
    // partial list.
    for (fs::directory_iterator entries(directory, listError), end; !listError && entries != end;
         entries.increment(listError)) {
        const fs::path& path = entries->path();
        if (path.extension() != ".log") continue;
        std::error_code timeError;
        const fs::file_time_type modified = entries->last_write_time(timeError);
        // A file whose time cannot be read stays in the list with no date.
        found.push_back({path, timeError ? std::nullopt : std::optional<fs::file_time_type>(modified)});
    }
    if (listError) return {};

    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Dated files sort before undated ones, and newer dates come first. Equal dates, or two
        // missing ones, order by file name descending, so "…_14-05-09.123.log" precedes
        // "…_14-05-08.900.log".
        if (a.modified != b.modified) {
            if (!a.modified) return false;
            if (!b.modified) return true;
            return *a.modified > *b.modified;
        }
        return a.path.filename() > b.path.filename();
    });
    std::vector<fs::path> paths;
    paths.reserve(found.size());
    for (Found& file : found) paths.push_back(std::move(file.path));
    return paths;
}

std::vector<fs::path> Logger::logFileURLs() const {
    return logFilesNewestFirst(settings_.logsDirectory);
}

std::string Logger::buildDiagnosticLog() const {
    DiagnosticReportFacts facts;
    facts.generated = now();
    facts.appShortVersion = versionText(kAppShortVersion);
    facts.appBuildVersion = versionText(kAppBuildVersion);
    facts.system = SystemInformation::current();
    facts.logFiles = logFileURLs();
    return buildDiagnosticReport(facts);
}

void Logger::writeToFile(const LogEntry& entry) {
    const std::lock_guard guard(lock_);
    // The file opens on the first line written. If the open fails, the handle stays empty, so each
    // later line tries to open a file again.
    if (!logFileHandle_) openNewLogFile();
    if (!logFileHandle_) return;

    std::string bytes = entry.verboseFormattedLine();
    bytes += '\n';
    // The line is counted before the write, whether or not the write succeeds.
    currentLogFileSize_ += static_cast<int64_t>(bytes.size());

    // Exactly the maximum stays; past it the line opens the next file, whose count then
    // holds only its banner.
    if (currentLogFileSize_ > settings_.maxLogFileSize) {
        // For example, with a maximum of 5,242,880, a current size of 5,242,800 and a 100-byte
        // line, the count reaches 5,242,900. The old file then keeps its 5,242,800 bytes and the
        // line opens the next file.
        closeLogFileLocked();
        openNewLogFile();
        if (logFileHandle_) writeIgnoringFailure(logFileHandle_, bytes);
        return;
    }
    writeIgnoringFailure(logFileHandle_, bytes);
}

void Logger::openNewLogFile() {
    std::error_code createError;
    // A failure here is ignored; the open below then fails too and leaves the handle empty.
    fs::create_directories(settings_.logsDirectory, createError);

    const fs::path url = settings_.logsDirectory / logFileName(now());
    // Appending, not truncating: a second file opened within the same millisecond gets the
    // same name and must not wipe the first one's lines.
    logFileHandle_.reset(::open(url.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    // The path is recorded even when the open failed, so currentLogFileURL() may name a file that
    // does not exist.
    currentLogFileURL_ = url;
    currentLogFileSize_ = 0;

    const std::string banner = logFileBanner(now());
    if (logFileHandle_) writeIgnoringFailure(logFileHandle_, banner);
    // The banner's bytes are counted even when no file is open or the write failed.
    currentLogFileSize_ += static_cast<int64_t>(banner.size());

    // Pruning runs while lock_ is held and after the new file exists, so the file just opened
    // normally sorts first and is kept.
    pruneOldLogs();
}

void Logger::pruneOldLogs() const {
    const std::vector<fs::path> files = logFileURLs();
    // A negative maxLogFiles acts as 0. For example, with 12 files and a maximum of 10, only
    // indices 10 and 11, the two oldest, are removed.
    if (files.size() <= static_cast<std::size_t>(std::max(settings_.maxLogFiles, 0))) return;
    for (std::size_t index = static_cast<std::size_t>(std::max(settings_.maxLogFiles, 0)); index < files.size();
         ++index) {
        // Not recursive: a folder that happens to end in ".log" is left alone.
        std::error_code removeError;
        // Failures are ignored and pruning moves on to the next file.
        fs::remove(files[index], removeError);
    }
}

void Logger::closeLogFile() {
    const std::lock_guard guard(lock_);
    closeLogFileLocked();
}

void Logger::closeLogFileLocked() {
    (void)logFileHandle_.close();
    currentLogFileURL_.reset();
    currentLogFileSize_ = 0;
}

std::optional<fs::path> Logger::currentLogFileURL() const {
    const std::lock_guard guard(lock_);
    // The path is copied out under the lock, so a caller never reads it while the writer changes
    // it.
    return currentLogFileURL_;
}

int64_t Logger::currentLogFileSize() const {
    const std::lock_guard guard(lock_);
    return currentLogFileSize_;
}

}  // namespace korvessa
