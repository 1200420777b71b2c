/*
 * Assembles the plain-text diagnostic report from a DiagnosticReportFacts value: rules, a title
 * and the generation time, the app and system lines, then a log excerpt and a footer.
 * buildDiagnosticReport adds each line through a small lambda that appends the line feed. The log
 * section comes from buildLogExcerpt, which reads each file with readFile and checks it with
 * UnicodeText::isValidUTF8 before cutting pieces from its start.
 */
#include "Foundation/DiagnosticReport.h"

#include "Foundation/Files.h"
#include "Foundation/LogTimestamp.h"
#include "Foundation/UnicodeText.h"

namespace korvessa {

namespace {

// One budget shared by all files together, not a limit per file.
constexpr std::size_t kExcerptPieceLimit = 2000;
// 2^30 bytes. Integer division truncates, so 1.9 GiB of memory shows as "1 GB" and anything under
// 1 GiB shows as "0 GB".
constexpr uint64_t kBytesPerGigabyte = 1'073'741'824;

std::string versionOrUnknown(const std::optional<std::string>& version) {
    return version && !version->empty() ? *version : std::string("unknown");
}

}  // namespace

std::string buildLogExcerpt(const std::vector<std::filesystem::path>& logFilesNewestFirst) {
    std::string excerpt;
    std::size_t taken = 0;
    for (const std::filesystem::path& file : logFilesNewestFirst) {
        // Once the shared budget is spent, no further file is even read.
        if (taken >= kExcerptPieceLimit) break;
        std::string text;
        try {
            text = readFile(file);
        } catch (const std::filesystem::filesystem_error&) {
            // An unreadable file is skipped and uses none of the budget.
            continue;
        }
        if (!UnicodeText::isValidUTF8(text)) continue;

        // Pieces are the texts between line feeds; a final line feed yields a final empty piece.
        std::size_t pieces = 0;
        std::size_t end = 0;
        // Always at least 1 here, because the loop stopped above when taken reached the limit.
        const std::size_t wanted = kExcerptPieceLimit - taken;
        for (;;) {
            ++pieces;
            const std::size_t feed = text.find('\n', end);
            // No more feeds, so the rest of the text is the last piece and is taken whole. A text
            // ending in a feed therefore counts an extra empty piece: "a\n" counts 2. An empty
            // file counts 1.
            if (feed == std::string::npos) {
                end = text.size();
                break;
            }
            // The budget ends on this piece, so the cut falls before its feed. With wanted = 2 and
            // text "a\nb\nc", the first feed moves end to 2 and the second stops at 3, so "a\nb"
            // is taken and 2 pieces are counted.
            if (pieces == wanted) {
                end = feed;
                break;
            }
            end = feed + 1;
        }
        excerpt.append(text, 0, end);
        // Added even when the part already ends with a feed, so "a\n" comes out as "a\n\n".
        excerpt += '\n';
        taken += pieces;
    }
    // Happens only when no file was both readable and valid UTF-8. An empty readable file counts
    // one piece and gives a lone line feed instead.
    if (taken == 0) return "(No log files found)\n";
    return excerpt;
}

std::string buildDiagnosticReport(const DiagnosticReportFacts& facts) {
    const std::string rule(80, '=');
    const SystemInformation& system = facts.system;
    std::string report;
    const auto line = [&report](const std::string& text) {
        report += text;
        report += '\n';
    };
    line(rule);
    line("Korvessa Diagnostic Report");
    line("Generated: " + formatLogTimestamp(facts.generated));
    line(rule);
    line("");
    line("App Version: " + versionOrUnknown(facts.appShortVersion) + " (" + versionOrUnknown(facts.appBuildVersion) +
         ")");
    line(system.operatingSystemName + ": " + system.operatingSystemRelease);
    line("Processor: " + std::to_string(system.activeProcessorCount) + " cores");
    line("Memory: " + std::to_string(system.physicalMemoryBytes / kBytesPerGigabyte) + " GB");
    line("Locale: " + system.localeIdentifier);
    line("Timezone: " + system.timeZoneIdentifier);
    line("");
    line(rule);
    line("Recent Log Entries");
    line(rule);
    report += buildLogExcerpt(facts.logFiles);
    line("");
    line(rule);
    line("End of Diagnostic Report");
    line(rule);
    return report;
}

}  // namespace korvessa
