#include "Foundation/LogEntry.h"
#include "Foundation/LogTimestamp.h"

#include "LoggerTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>

namespace korvessa {
namespace {

using testing::fixedMoment;

std::string expectedLocalTimestamp(Date moment, int milliseconds) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", milliseconds);
    return std::string(text) + fraction;
}

TEST(LogTimestamp, LocalTimeWithMilliseconds) {
    EXPECT_EQ(formatLogTimestamp(fixedMoment(123)), expectedLocalTimestamp(fixedMoment(), 123));
    EXPECT_EQ(formatLogTimestamp(fixedMoment(7)), expectedLocalTimestamp(fixedMoment(), 7));
    EXPECT_EQ(formatLogTimestamp(fixedMoment(0)), expectedLocalTimestamp(fixedMoment(), 0));
    EXPECT_EQ(formatLogTimestamp(fixedMoment(999) + std::chrono::microseconds(999)),
              expectedLocalTimestamp(fixedMoment(), 999));
    EXPECT_TRUE(std::regex_match(formatLogTimestamp(std::chrono::system_clock::now()),
                                 std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3})")));
}

LogEntry sampleEntry(LogLevel level, LogCategory category, std::string file) {
    return LogEntry{fixedMoment(123),        level, category, "Maneuver undo: no backup found", std::move(file),
                    "exportDiagnosticLog()", 523};
}

TEST(LogEntry, PlainLine) {
    const std::string stamp = formatLogTimestamp(fixedMoment(123));
    EXPECT_EQ(sampleEntry(LogLevel::warning, LogCategory::api, "/src/a.cpp").formattedLine(),
              stamp + " [W] [api] Maneuver undo: no backup found");
    EXPECT_EQ(sampleEntry(LogLevel::debug, LogCategory::general, "a").formattedLine(),
              stamp + " [D] [general] Maneuver undo: no backup found");
    EXPECT_EQ(sampleEntry(LogLevel::info, LogCategory::fileIO, "a").formattedLine(),
              stamp + " [I] [fileio] Maneuver undo: no backup found");
}

TEST(LogEntry, VerboseLineShowsTheLastPathComponentOfTheFile) {
    const std::string stamp = formatLogTimestamp(fixedMoment(123));
    EXPECT_EQ(
        sampleEntry(LogLevel::error, LogCategory::fileIO, "/home/dev/GUI/Views/settings_screen").verboseFormattedLine(),
        stamp + " [E] [fileio] settings_screen:523 exportDiagnosticLog() - Maneuver undo: no backup found");
    EXPECT_EQ(sampleEntry(LogLevel::error, LogCategory::fileIO, "settings_screen").verboseFormattedLine(),
              stamp + " [E] [fileio] settings_screen:523 exportDiagnosticLog() - Maneuver undo: no backup found");
}

TEST(LogEntry, NothingIsEscapedOrTruncated) {
    LogEntry entry = sampleEntry(LogLevel::info, LogCategory::config, "x.cpp");
    entry.message = "first\nsecond\t[third] " + std::string(10000, 'x');
    EXPECT_EQ(entry.formattedLine(), formatLogTimestamp(entry.timestamp) + " [I] [config] " + entry.message);
}

TEST(LogEntry, LastPathComponent) {
    EXPECT_EQ(lastPathComponent("/a/b/File.cpp"), "File.cpp");
    EXPECT_EQ(lastPathComponent("File.cpp"), "File.cpp");
    EXPECT_EQ(lastPathComponent("a/b/"), "b");
    EXPECT_EQ(lastPathComponent("/"), "/");
    EXPECT_EQ(lastPathComponent(""), "");
}

}  // namespace
}  // namespace korvessa
