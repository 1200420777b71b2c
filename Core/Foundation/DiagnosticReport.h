#pragma once

#include "Foundation/Date.h"
#include "Foundation/SystemInformation.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvessa {

// Everything the diagnostic report shows, so that it can be built for any machine.
struct DiagnosticReportFacts {
    Date generated;
    std::optional<std::string> appShortVersion;  // absent or empty shows "unknown"
    std::optional<std::string> appBuildVersion;  // absent or empty shows "unknown"
    SystemInformation system;
    std::vector<std::filesystem::path> logFiles;  // newest first, as Logger::logFileURLs() gives them
};

// The text of the diagnostic report: header, app and system lines, the log excerpt, footer.
// The operating system line is "<OS name>: <release>", e.g. "Linux: 6.1.0-18-amd64".
[[nodiscard]] std::string buildDiagnosticReport(const DiagnosticReportFacts& facts);

// The report's log excerpt: at most 2,000 pieces (texts between line feeds), taken from the
// start of each file in the order given until used up; each file's part ends with a line
// feed. Unreadable files and files that are not UTF-8 are skipped; when nothing was taken
// the excerpt is "(No log files found)" and a line feed.
[[nodiscard]] std::string buildLogExcerpt(const std::vector<std::filesystem::path>& logFilesNewestFirst);

}  // namespace korvessa
