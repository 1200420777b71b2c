#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa::gui {

// The system facts a report may carry, gathered when it is sent.
struct AppDiagnostics {
    std::string appVersion;
    std::string buildNumber;
    std::string macOSVersion;  // the operating system's name and release
    std::string architecture;
    int serverCount = 0;
    std::vector<std::string> libraryTypes;
    bool tempiroHelperInstalled = false;
    std::vector<std::string> recentErrors;  // at most 20, in log order, redacted

    static constexpr std::size_t kMaxRecentErrors = 20;

    // The last error and warning lines ("[E]", "[W]") of the newest log file, redacted.
    [[nodiscard]] static std::vector<std::string> recentErrorLines(
        const std::optional<std::filesystem::path>& newestLog);
    // The line with tokens, API keys, secrets and bearer values replaced by "<redacted>" and
    // every absolute path by "<path>", so a report never carries them.
    [[nodiscard]] static std::string redacted(std::string_view line);

    // The collapsible markdown block sent as "diagnostics".
    [[nodiscard]] std::string markdown() const;

    bool operator==(const AppDiagnostics&) const = default;
};

}  // namespace korvessa::gui
