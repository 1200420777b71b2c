/*
 * Gathers what a diagnostics report shows: error and warning lines taken from the newest log, with
 * secrets and paths masked, and the collected facts written as a collapsible markdown block.
 */
#include "App/AppDiagnostics.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace korvessa::gui {

// The patterns are built once and reused on later calls. Bearer values are replaced first because
// the secret pattern stops at a blank, so "token: Bearer abc" would otherwise lose only the word
// "Bearer".
std::string AppDiagnostics::redacted(std::string_view line) {
    static const std::regex secret(
        R"(((?:x-plex-token|token|api[_-]?key|apikey|secret|password)["']?\s*[:=]\s*["']?)[^\s&"',;\]]+)",
        std::regex::icase);
    static const std::regex bearer(R"((bearer\s+)[A-Za-z0-9._~+/=-]+)", std::regex::icase);
    // A path begins at a "/" that starts the line or follows a blank, quote, bracket or "=".
    static const std::regex path(R"((^|[\s\[("'=])/[^\s\]"')]*)");
    std::string text(line);
    text = std::regex_replace(text, bearer, "$1<redacted>");
    text = std::regex_replace(text, secret, "$1<redacted>");
    text = std::regex_replace(text, path, "$1<path>");
    return text;
}

// With no path or a file that cannot be opened, the result is empty and no error is raised.
std::vector<std::string> AppDiagnostics::recentErrorLines(const std::optional<std::filesystem::path>& newestLog) {
    if (!newestLog) return {};
    std::ifstream file(*newestLog, std::ios::binary);
    if (!file) return {};
    std::vector<std::string> matching;
    std::string line;
    while (std::getline(file, line)) {
        if (line.find("[E]") != std::string::npos || line.find("[W]") != std::string::npos) {
            matching.push_back(std::move(line));
        }
    }
    // Only the newest lines are kept: with 25 matches the first is 5, so matches 5 to 24 survive,
    // and only those are redacted.
    const auto first = matching.size() > kMaxRecentErrors ? matching.size() - kMaxRecentErrors : 0;
    std::vector<std::string> kept;
    for (auto index = first; index < matching.size(); ++index) kept.push_back(redacted(matching[index]));
    return kept;
}

std::string AppDiagnostics::markdown() const {
    std::ostringstream out;
    out << "<details>\n<summary>Diagnostics</summary>\n\n";
    out << "- **App Version:** " << appVersion << " (" << buildNumber << ")\n";
    out << "- **macOS:** " << macOSVersion << "\n";
    out << "- **Architecture:** " << architecture << "\n";
    out << "- **Servers:** " << serverCount << "\n";
    out << "- **Library Types:** ";
    // The types are joined with ", ", and an empty list leaves the value blank.
    for (std::size_t i = 0; i < libraryTypes.size(); ++i) out << (i == 0 ? "" : ", ") << libraryTypes[i];
    out << "\n- **Tempiro Helper:** " << (tempiroHelperInstalled ? "Installed" : "Not installed") << "\n";
    // The errors section is left out entirely when there are none.
    if (!recentErrors.empty()) {
        out << "\n**Recent Errors/Warnings:**\n```\n";
        for (const auto& line : recentErrors) out << line << "\n";
        out << "```\n";
    }
    out << "</details>";
    return out.str();
}

}  // namespace korvessa::gui
