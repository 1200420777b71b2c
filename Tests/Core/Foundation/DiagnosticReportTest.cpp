/*
 * Checks the diagnostic report text and the log excerpt inside it. buildDiagnosticReport turns
 * fixed facts into a header, a system section, the excerpt and a footer, each framed by rules.
 * buildLogExcerpt reads the given files in order and stops once 2,000 pieces, the parts between
 * line feeds, are taken. After each file's pieces it adds one line feed. The Logger test ties
 * these to a real logs folder, where files are taken newest first and a .txt file is left out.
 */
#include "Foundation/AppVersion.h"
#include "Foundation/DiagnosticReport.h"
#include "Foundation/LogTimestamp.h"
#include "Foundation/Logger.h"

#include "LoggerTestSupport.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace korvessa {
namespace {

namespace fs = std::filesystem;
using testing::fixedMoment;

// Each section title is framed above and below by this line of 80 equals signs.
const std::string kRule(80, '=');

// Fixed facts give a report that can be compared whole; 17,179,869,184 bytes is 16 times
// 1,073,741,824.
DiagnosticReportFacts sampleFacts() {
    DiagnosticReportFacts facts;
    facts.generated = fixedMoment(123);
    facts.appShortVersion = "1.4.2";
    facts.appBuildVersion = "87";
    facts.system.operatingSystemName = "Linux";
    facts.system.operatingSystemRelease = "6.1.0-18-amd64";
    facts.system.activeProcessorCount = 8;
    facts.system.physicalMemoryBytes = 17'179'869'184;
    facts.system.localeIdentifier = "de_DE";
    facts.system.timeZoneIdentifier = "Europe/Berlin";
    return facts;
}

// `count` lines "<prefix> <n>", each ended by a line feed: count + 1 pieces.
std::string numberedLines(const std::string& prefix, int count) {
    std::string text;
    for (int index = 1; index <= count; ++index) text += prefix + " " + std::to_string(index) + "\n";
    return text;
}

// Joins the first count pieces with line feeds: what the excerpt takes from one file before adding
// its own closing line feed.
std::string firstPieces(const std::string& text, std::size_t count) {
    const std::vector<std::string> pieces = testing::splitPieces(text);
    std::string joined;
    for (std::size_t index = 0; index < count && index < pieces.size(); ++index) {
        if (index > 0) joined += '\n';
        joined += pieces[index];
    }
    return joined;
}

TEST(DiagnosticReport, WholeReportWithoutLogFiles) {
    const std::string expected = kRule + "\n" + "Korvessa Diagnostic Report\n" +
                                 "Generated: " + formatLogTimestamp(fixedMoment(123)) + "\n" + kRule + "\n" + "\n" +
                                 "App Version: 1.4.2 (87)\n" + "Linux: 6.1.0-18-amd64\n" + "Processor: 8 cores\n" +
                                 "Memory: 16 GB\n" + "Locale: de_DE\n" + "Timezone: Europe/Berlin\n" + "\n" + kRule +
                                 "\n" + "Recent Log Entries\n" + kRule + "\n" + "(No log files found)\n" + "\n" +
                                 kRule + "\n" + "End of Diagnostic Report\n" + kRule + "\n";
    EXPECT_EQ(buildDiagnosticReport(sampleFacts()), expected);
}

// A gigabyte here is 1,073,741,824 bytes and is rounded down: 1,000,000,000 gives 0, and one byte
// short of 2 GB gives 1.
TEST(DiagnosticReport, MemoryIsRoundedDownToWholeGigabytes) {
    DiagnosticReportFacts facts = sampleFacts();
    facts.system.physicalMemoryBytes = 17'179'869'184;
    EXPECT_NE(buildDiagnosticReport(facts).find("\nMemory: 16 GB\n"), std::string::npos);
    facts.system.physicalMemoryBytes = 1'000'000'000;
    EXPECT_NE(buildDiagnosticReport(facts).find("\nMemory: 0 GB\n"), std::string::npos);
    facts.system.physicalMemoryBytes = 2 * 1'073'741'824ULL - 1;
    EXPECT_NE(buildDiagnosticReport(facts).find("\nMemory: 1 GB\n"), std::string::npos);
}

// An absent build version and an empty short version both show as "unknown".
TEST(DiagnosticReport, MissingVersionsShowUnknown) {
    DiagnosticReportFacts facts = sampleFacts();
    facts.appBuildVersion.reset();
    EXPECT_NE(buildDiagnosticReport(facts).find("\nApp Version: 1.4.2 (unknown)\n"), std::string::npos);
    facts.appShortVersion = "";
    EXPECT_NE(buildDiagnosticReport(facts).find("\nApp Version: unknown (unknown)\n"), std::string::npos);
}

// 5,000 lines make 5,001 pieces. Only the first 2,000 are taken, joined and closed with a line
// feed, which equals exactly 2,000 whole lines, and the older file is never reached.
TEST(DiagnosticReport, ExcerptTakesTheFirst2000PiecesOfALongFileAndReadsNoFurther) {
    const testing::TemporaryDirectory folder;
    const std::string longText = numberedLines("newest", 5000);
    testing::writeTextFile(folder / "new.log", longText);
    testing::writeTextFile(folder / "old.log", "older text\n");
    const std::string excerpt = buildLogExcerpt({folder / "new.log", folder / "old.log"});
    EXPECT_EQ(excerpt, firstPieces(longText, 2000) + "\n");
    EXPECT_EQ(excerpt, numberedLines("newest", 2000));
    EXPECT_EQ(excerpt.find("older text"), std::string::npos);
}

TEST(DiagnosticReport, ExcerptTakesAllOfTheNewerFileAndTheRestFromTheOlder) {
    const testing::TemporaryDirectory folder;
    const std::string newer = numberedLines("newer", 1499);  // 1,500 pieces, the last empty
    const std::string older = numberedLines("older", 1499);
    ASSERT_EQ(testing::splitPieces(newer).size(), 1500U);
    testing::writeTextFile(folder / "newer.log", newer);
    testing::writeTextFile(folder / "older.log", older);
    const std::string excerpt = buildLogExcerpt({folder / "newer.log", folder / "older.log"});
    EXPECT_EQ(excerpt, newer + "\n" + firstPieces(older, 500) + "\n");
    EXPECT_EQ(excerpt, newer + "\n" + numberedLines("older", 500));
}

// 1,999 lines ending in a line feed give exactly 2,000 pieces, the last one empty, so the count is
// full and b.log is skipped.
TEST(DiagnosticReport, ExcerptStopsBeforeAFileOnceTheCountIsFull) {
    const testing::TemporaryDirectory folder;
    testing::writeTextFile(folder / "a.log", numberedLines("a", 1999));  // exactly 2,000 pieces
    testing::writeTextFile(folder / "b.log", "never read\n");
    const std::string excerpt = buildLogExcerpt({folder / "a.log", folder / "b.log"});
    EXPECT_EQ(excerpt, numberedLines("a", 1999) + "\n");
}

// A missing path, a directory and a file whose bytes the excerpt will not take as text all count
// as unreadable; with nothing read, the placeholder line is returned.
TEST(DiagnosticReport, ExcerptWithoutReadableFiles) {
    const testing::TemporaryDirectory folder;
    EXPECT_EQ(buildLogExcerpt({}), "(No log files found)\n");
    fs::create_directories(folder / "folder.log");
    testing::writeTextFile(folder / "latin1.log", "caf\xE9\n");
    EXPECT_EQ(buildLogExcerpt({folder / "missing.log", folder / "folder.log", folder / "latin1.log"}),
              "(No log files found)\n");
}

TEST(DiagnosticReport, ExcerptSkipsUnreadableFilesAndGoesOn) {
    const testing::TemporaryDirectory folder;
    testing::writeTextFile(folder / "good.log", "good line");  // one piece, no final line feed
    EXPECT_EQ(buildLogExcerpt({folder / "missing.log", folder / "good.log"}), "good line\n");
}

TEST(DiagnosticReport, LoggerBuildsTheReportFromItsLogsFolder) {
    const testing::TemporaryDirectory folder;
    LoggerSettings settings;
    settings.logsDirectory = folder / "logs";
    settings.clock = [] { return fixedMoment(42); };
    const Logger logger(std::move(settings), nullptr);

    const std::string empty = logger.buildDiagnosticLog();
    EXPECT_TRUE(empty.starts_with(
        kRule + "\nKorvessa Diagnostic Report\nGenerated: " + formatLogTimestamp(fixedMoment(42)) + "\n"));
    EXPECT_NE(empty.find("\nApp Version: " + std::string(kAppShortVersion) + " (" + kAppBuildVersion + ")\n"),
              std::string::npos);
    // The system line is the operating system text with its first space turned into ": ", as in
    // "Linux: 6.1.0-18-amd64".
    EXPECT_NE(
        empty.find("\n" + operatingSystemVersionText().replace(operatingSystemVersionText().find(' '), 1, ": ") + "\n"),
        std::string::npos);
    EXPECT_NE(empty.find("\nRecent Log Entries\n" + kRule + "\n(No log files found)\n\n"), std::string::npos);

    testing::writeTextFile(folder / "logs" / "korvesa_old.log", "old\n");
    testing::writeTextFile(folder / "logs" / "korvesa_new.log", "new\n");
    testing::writeTextFile(folder / "logs" / "notes.txt", "not a log\n");
    // The old log is backdated by an hour, so ordering by modification time puts it after the new
    // one whatever order they were written in.
    fs::last_write_time(folder / "logs" / "korvesa_old.log", fs::file_time_type::clock::now() - std::chrono::hours(1));
    const std::string report = logger.buildDiagnosticLog();
    // Each file's text is followed by one line feed, and a blank line comes before the closing
    // rule, giving "new\n\nold\n\n\n".
    EXPECT_NE(report.find("\nRecent Log Entries\n" + kRule + "\nnew\n\nold\n\n\n" + kRule +
                          "\nEnd of Diagnostic Report\n" + kRule + "\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("not a log"), std::string::npos);
}

}  // namespace
}  // namespace korvessa
