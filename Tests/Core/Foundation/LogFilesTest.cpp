#include "Foundation/AppConfiguration.h"
#include "Foundation/LogTimestamp.h"
#include "Foundation/Logger.h"
#include "Foundation/SystemInformation.h"

#include "LoggerTestSupport.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace korvessa {
namespace {

namespace fs = std::filesystem;
using testing::fixedMoment;
using testing::RecordingLogSink;

// A logger that writes files into `directory` with a stepping clock.
std::unique_ptr<Logger> fileLogger(const fs::path& directory, int64_t maxLogFileSize = 5'242'880) {
    LoggerSettings settings;
    settings.enableConsoleOutput = false;
    settings.enableFileLogging = true;
    settings.logsDirectory = directory;
    settings.maxLogFileSize = maxLogFileSize;
    settings.clock = testing::steppingClock();
    RecordingLogSink* sink = nullptr;
    return testing::makeRecordingLogger(std::move(settings), sink);
}

// Every call from this one place gives lines of one length for messages of one length.
void logFromOnePlace(Logger& logger, const std::string& message) {
    logger.info(message, LogCategory::general);
}

void setModified(const fs::path& file, int minutesAgo) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
}

TEST(LogFiles, LogsFolderIsTheDataFoldersLogsFolder) {
    EXPECT_EQ(Logger::logsDirectory(), AppConfiguration::configDirectoryURL() / "logs");
    const Logger logger(LoggerSettings{}, nullptr);
    EXPECT_EQ(logger.settings().logsDirectory, Logger::logsDirectory());
}

TEST(LogFiles, FileNameFromTheSharedTimestamp) {
    std::string expected = formatLogTimestamp(fixedMoment(123));
    expected[10] = '_';
    expected[13] = '-';
    expected[16] = '-';
    EXPECT_EQ(logFileName(fixedMoment(123)), "korvesa_" + expected + ".log");
    EXPECT_EQ(logFileName(fixedMoment(123)).size(), std::string("korvesa_2025-03-01_14-05-09.123.log").size());
}

TEST(LogFiles, BannerHasFourLines) {
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    const std::string rule(80, '=');
    EXPECT_EQ(logFileBanner(fixedMoment(5)), rule + "\nKorvessa Log - Started " + formatLogTimestamp(fixedMoment(5)) +
                                                 "\n" + names.sysname + " " + names.release + "\n" + rule + "\n");
    EXPECT_EQ(operatingSystemVersionText(), std::string(names.sysname) + " " + names.release);
}

TEST(LogFiles, FileLoggingIsOffByDefault) {
    const testing::TemporaryDirectory folder;
    LoggerSettings settings;
    settings.logsDirectory = folder / "logs";
    RecordingLogSink* sink = nullptr;
    const auto logger = testing::makeRecordingLogger(std::move(settings), sink);
    logger->error("not in a file", LogCategory::general);
    EXPECT_FALSE(fs::exists(folder / "logs"));
    EXPECT_EQ(logger->currentLogFileURL(), std::nullopt);
}

TEST(LogFiles, FirstLineOpensAFileWithBannerAndVerboseLines) {
    const testing::TemporaryDirectory folder;
    const auto logger = fileLogger(folder / "nested" / "logs");

    const std::source_location here = std::source_location::current();
    logger->warning("first", LogCategory::fileIO, here);
    logger->error("second", LogCategory::api, here);

    // Clock readings: 0 the entry, 1 the file name, 2 the banner, 3 the second entry.
    const fs::path expectedFile = folder / "nested" / "logs" / logFileName(fixedMoment(1));
    EXPECT_EQ(logger->currentLogFileURL(), expectedFile);
    const std::string site = "LogFilesTest.cpp:" + std::to_string(here.line()) + " " + here.function_name();
    const std::string expected = logFileBanner(fixedMoment(2)) + formatLogTimestamp(fixedMoment(0)) + " [W] [fileio] " +
                                 site + " - first\n" + formatLogTimestamp(fixedMoment(3)) + " [E] [api] " + site +
                                 " - second\n";
    EXPECT_EQ(testing::readTextFile(expectedFile), expected);
    EXPECT_EQ(logger->currentLogFileSize(), static_cast<int64_t>(expected.size()));
    EXPECT_EQ(logger->logFileURLs(), std::vector<fs::path>{expectedFile});
}

// The byte counts of a banner and of one line of `message` from logFromOnePlace().
struct Sizes {
    int64_t banner;
    int64_t line;
};

Sizes measure(const std::string& message) {
    const testing::TemporaryDirectory folder;
    const auto probe = fileLogger(folder.path());
    logFromOnePlace(*probe, message);
    const std::vector<std::string> pieces = testing::splitPieces(testing::readTextFile(*probe->currentLogFileURL()));
    Sizes sizes{0, 0};
    for (std::size_t index = 0; index < 4; ++index) sizes.banner += static_cast<int64_t>(pieces[index].size() + 1);
    sizes.line = static_cast<int64_t>(pieces[4].size() + 1);
    EXPECT_EQ(sizes.banner + sizes.line, probe->currentLogFileSize());
    return sizes;
}

TEST(LogFiles, ACountOfExactlyTheMaximumDoesNotRotate) {
    const Sizes sizes = measure("line A");
    const testing::TemporaryDirectory folder;
    const auto logger = fileLogger(folder.path(), sizes.banner + 2 * sizes.line);

    logFromOnePlace(*logger, "line A");
    logFromOnePlace(*logger, "line B");
    const fs::path first = *logger->currentLogFileURL();
    EXPECT_EQ(logger->currentLogFileSize(), sizes.banner + 2 * sizes.line);
    EXPECT_EQ(logger->logFileURLs().size(), 1U);

    // One line more exceeds the maximum: it goes, after the banner, into a new file.
    logFromOnePlace(*logger, "line C");
    const fs::path second = *logger->currentLogFileURL();
    EXPECT_NE(second, first);
    EXPECT_EQ(logger->logFileURLs().size(), 2U);
    EXPECT_EQ(logger->currentLogFileSize(), sizes.banner);  // the new count holds only its banner

    const std::vector<std::string> firstPieces = testing::splitPieces(testing::readTextFile(first));
    ASSERT_EQ(firstPieces.size(), 7U);
    EXPECT_TRUE(firstPieces[4].ends_with(" - line A"));
    EXPECT_TRUE(firstPieces[5].ends_with(" - line B"));
    const std::vector<std::string> secondPieces = testing::splitPieces(testing::readTextFile(second));
    ASSERT_EQ(secondPieces.size(), 6U);
    EXPECT_TRUE(secondPieces[1].starts_with("Korvessa Log - Started "));
    EXPECT_TRUE(secondPieces[4].ends_with(" - line C"));
}

TEST(LogFiles, OneByteOverTheMaximumRotates) {
    const Sizes sizes = measure("line A");
    const testing::TemporaryDirectory folder;
    const auto logger = fileLogger(folder.path(), sizes.banner + 2 * sizes.line - 1);

    logFromOnePlace(*logger, "line A");
    const fs::path first = *logger->currentLogFileURL();
    logFromOnePlace(*logger, "line B");
    const fs::path second = *logger->currentLogFileURL();
    EXPECT_NE(second, first);
    EXPECT_EQ(logger->currentLogFileSize(), sizes.banner);
    EXPECT_EQ(testing::splitPieces(testing::readTextFile(first)).size(), 6U);
    const std::vector<std::string> secondPieces = testing::splitPieces(testing::readTextFile(second));
    ASSERT_EQ(secondPieces.size(), 6U);
    EXPECT_TRUE(secondPieces[4].ends_with(" - line B"));
}

TEST(LogFiles, OpeningAnEleventhFileDeletesTheOldestAndNothingElse) {
    const testing::TemporaryDirectory folder;
    std::vector<fs::path> older;
    for (int index = 0; index < 10; ++index) {
        const fs::path file = folder / ("korvesa_old_" + std::to_string(index) + ".log");
        testing::writeTextFile(file, "old " + std::to_string(index) + "\n");
        setModified(file, 100 - index);  // index 0 is the oldest
        older.push_back(file);
    }
    for (const char* name : {"notes.txt", "SHOUT.LOG", "korvesa.log.txt", "archive.logs"}) {
        testing::writeTextFile(folder / name, "keep\n");
        setModified(folder / name, 1000);
    }
    fs::create_directories(folder / "sub");
    testing::writeTextFile(folder / "sub" / "deep.log", "not listed\n");
    setModified(folder / "sub" / "deep.log", 2000);

    const auto logger = fileLogger(folder.path());
    logFromOnePlace(*logger, "eleventh");

    EXPECT_FALSE(fs::exists(older[0]));
    for (std::size_t index = 1; index < older.size(); ++index) EXPECT_TRUE(fs::exists(older[index])) << index;
    for (const char* name : {"notes.txt", "SHOUT.LOG", "korvesa.log.txt", "archive.logs"}) {
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    }
    EXPECT_TRUE(fs::exists(folder / "sub" / "deep.log"));

    const std::vector<fs::path> files = logger->logFileURLs();
    ASSERT_EQ(files.size(), 10U);
    EXPECT_EQ(files.front(), *logger->currentLogFileURL());
    EXPECT_EQ(files.back(), older[1]);
}

TEST(LogFiles, RotationKeepsTheNewestTen) {
    const testing::TemporaryDirectory folder;
    const auto logger = fileLogger(folder.path(), 1);  // every line rotates
    for (int index = 0; index < 25; ++index) logFromOnePlace(*logger, "line " + std::to_string(index));
    const std::vector<fs::path> files = logger->logFileURLs();
    ASSERT_EQ(files.size(), 10U);
    EXPECT_EQ(files.front(), *logger->currentLogFileURL());
    EXPECT_NE(testing::readTextFile(files.front()).find(" - line 24\n"), std::string::npos);
}

TEST(LogFiles, ListingIsNewestFirstAndIgnoresOtherExtensions) {
    const testing::TemporaryDirectory folder;
    testing::writeTextFile(folder / "b.log", "b");
    testing::writeTextFile(folder / "a.log", "a");
    testing::writeTextFile(folder / "c.log", "c");
    testing::writeTextFile(folder / "d.txt", "d");
    testing::writeTextFile(folder / "E.LOG", "e");
    setModified(folder / "b.log", 30);
    setModified(folder / "a.log", 10);
    setModified(folder / "c.log", 20);
    EXPECT_EQ(logFilesNewestFirst(folder.path()),
              (std::vector<fs::path>{folder / "a.log", folder / "c.log", folder / "b.log"}));
    EXPECT_TRUE(logFilesNewestFirst(folder / "missing").empty());
}

TEST(LogFiles, CloseLogFileForgetsTheFileAndTheNextLineOpensAnother) {
    const testing::TemporaryDirectory folder;
    const auto logger = fileLogger(folder.path());
    logFromOnePlace(*logger, "one");
    const fs::path first = *logger->currentLogFileURL();
    logger->closeLogFile();
    EXPECT_EQ(logger->currentLogFileURL(), std::nullopt);
    EXPECT_EQ(logger->currentLogFileSize(), 0);
    logFromOnePlace(*logger, "two");
    EXPECT_NE(*logger->currentLogFileURL(), first);
    EXPECT_EQ(logger->logFileURLs().size(), 2U);
}

TEST(LogFiles, ASecondFileWithTheSameNameKeepsTheFirstFilesLines) {
    const testing::TemporaryDirectory folder;
    LoggerSettings settings;
    settings.enableConsoleOutput = false;
    settings.enableFileLogging = true;
    settings.logsDirectory = folder.path();
    settings.clock = [] { return fixedMoment(7); };  // every file opens in the same millisecond
    Logger logger(std::move(settings), nullptr);

    logFromOnePlace(logger, "before");
    logger.closeLogFile();
    logFromOnePlace(logger, "after");
    ASSERT_EQ(logger.logFileURLs().size(), 1U);
    const std::string contents = testing::readTextFile(logger.logFileURLs()[0]);
    EXPECT_NE(contents.find(" - before\n"), std::string::npos);
    EXPECT_NE(contents.find(" - after\n"), std::string::npos);
}

TEST(LogFiles, AFolderThatCannotBeMadeDropsTheLineQuietly) {
    const testing::TemporaryDirectory folder;
    testing::writeTextFile(folder / "blocked", "a file where the folder should be");
    const auto logger = fileLogger(folder / "blocked" / "logs");
    logFromOnePlace(*logger, "dropped");
    logFromOnePlace(*logger, "dropped too");
    EXPECT_TRUE(logger->logFileURLs().empty());
    EXPECT_EQ(testing::readTextFile(folder / "blocked"), "a file where the folder should be");
}

}  // namespace
}  // namespace korvessa
