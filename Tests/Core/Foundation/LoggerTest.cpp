/*
 * Tests Logger through a RecordingLogSink. The tests cover filtering against the minimum level and
 * the two output forms: the system log gets level, category and the bare message, while standard
 * output gets a timestamped line with tag and category. They also cover the verbose call-site
 * format, switching the console off, repair of malformed UTF-8, whole lines under concurrent
 * writers with file logging on, and the syslog mapping helpers. makeRecordingLogger returns a raw
 * pointer to a sink that the logger owns, so sink is only valid while logger lives. A fixed clock
 * keeps the timestamp prefix reproducible through stamp().
 */
#include "Foundation/LogSink.h"
#include "Foundation/LogTimestamp.h"
#include "Foundation/Logger.h"

#include "LoggerTestSupport.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <syslog.h>

#include <set>
#include <thread>

namespace korvessa {
namespace {

using testing::makeRecordingLogger;
using testing::RecordingLogSink;
using SystemLogLine = RecordingLogSink::SystemLogLine;

// The clock always returns the same moment, so every line carries the text stamp() computes.
LoggerSettings settingsWithFixedClock() {
    LoggerSettings settings;
    settings.clock = [] { return testing::fixedMoment(123); };
    return settings;
}

// Formatted with the same function the logger uses for its line prefix, so expected lines need no
// zone-dependent time written out.
std::string stamp() {
    return formatLogTimestamp(testing::fixedMoment(123));
}

TEST(Logger, DefaultMinimumDropsDebugEverywhereAndPassesInfo) {
    const testing::TemporaryDirectory folder;
    LoggerSettings settings = settingsWithFixedClock();
    settings.enableFileLogging = true;
    settings.logsDirectory = folder / "logs";
    RecordingLogSink* sink = nullptr;
    const auto logger = makeRecordingLogger(settings, sink);

    logger->debug("hidden", LogCategory::general);
    EXPECT_TRUE(sink->systemLog().empty());
    EXPECT_TRUE(sink->standardOutput().empty());
    // File logging is on, but the dropped debug message does not create the logs folder, so
    // filtering happens before any file work.
    EXPECT_FALSE(std::filesystem::exists(folder / "logs"));

    logger->info("shown", LogCategory::api);
    EXPECT_EQ(sink->systemLog(), (std::vector<SystemLogLine>{{LogLevel::info, LogCategory::api, "shown"}}));
    // The console form is timestamp, tag, bracketed category, message and a line feed. The system
    // log gets neither timestamp nor tag.
    EXPECT_EQ(sink->standardOutput(), std::vector<std::string>{stamp() + " [I] [api] shown\n"});
}

TEST(Logger, MinimumErrorDropsWarningsAndPassesErrors) {
    LoggerSettings settings = settingsWithFixedClock();
    settings.minLevel = LogLevel::error;
    RecordingLogSink* sink = nullptr;
    const auto logger = makeRecordingLogger(settings, sink);

    logger->info("no", LogCategory::general);
    logger->warning("no", LogCategory::general);
    logger->error("yes", LogCategory::command);
    EXPECT_EQ(sink->systemLog(), (std::vector<SystemLogLine>{{LogLevel::error, LogCategory::command, "yes"}}));
    EXPECT_EQ(sink->standardOutput(), std::vector<std::string>{stamp() + " [E] [command] yes\n"});
}

TEST(Logger, MinimumDebugPassesEveryLevelToTheSystemLogWithTheBareMessage) {
    LoggerSettings settings = settingsWithFixedClock();
    settings.minLevel = LogLevel::debug;
    RecordingLogSink* sink = nullptr;
    const auto logger = makeRecordingLogger(settings, sink);

    logger->debug("d", LogCategory::sidecar);
    logger->info("i", LogCategory::config);
    logger->warning("w", LogCategory::fileIO);
    logger->error("e", LogCategory::general);
    EXPECT_EQ(sink->systemLog(), (std::vector<SystemLogLine>{{LogLevel::debug, LogCategory::sidecar, "d"},
                                                             {LogLevel::info, LogCategory::config, "i"},
                                                             {LogLevel::warning, LogCategory::fileIO, "w"},
                                                             {LogLevel::error, LogCategory::general, "e"}}));
    EXPECT_EQ(sink->standardOutput(),
              (std::vector<std::string>{stamp() + " [D] [sidecar] d\n", stamp() + " [I] [config] i\n",
                                        stamp() + " [W] [fileio] w\n", stamp() + " [E] [general] e\n"}));
}

TEST(Logger, VerboseFormatShowsTheCallSite) {
    LoggerSettings settings = settingsWithFixedClock();
    settings.verboseFormat = true;
    RecordingLogSink* sink = nullptr;
    const auto logger = makeRecordingLogger(settings, sink);

    // The location is captured on the line before the call, so the expected line number is
    // here.line() and not the line of the warning call.
    const std::source_location here = std::source_location::current();
    logger->warning("careful", LogCategory::api, here);
    ASSERT_EQ(sink->standardOutput().size(), 1U);
    // The verbose form adds the bare file name without its folders, the line and the function
    // name, then a dash before the message.
    EXPECT_EQ(sink->standardOutput()[0], stamp() + " [W] [api] LoggerTest.cpp:" + std::to_string(here.line()) + " " +
                                             here.function_name() + " - careful\n");
    // The verbose format changes only standard output; the system log still gets the bare message.
    EXPECT_EQ(sink->systemLog()[0].message, "careful");
}

TEST(Logger, TheCallSiteIsFilledInWithoutTheCallerWritingIt) {
    LoggerSettings settings = settingsWithFixedClock();
    settings.verboseFormat = true;
    RecordingLogSink* sink = nullptr;
    const auto logger = makeRecordingLogger(settings, sink);

    // The call is on the next line, so __LINE__ + 1 is the line the default source_location
    // argument must record.
    const int line = __LINE__ + 1;
    logger->info("here", LogCategory::general);
    ASSERT_EQ(sink->standardOutput().size(), 1U);
    EXPECT_NE(sink->standardOutput()[0].find(" [I] [general] LoggerTest.cpp:" + std::to_string(line) + " "),
              std::string::npos)
        << sink->standardOutput()[0];
    // The function gtest generates for this test body carries the test name, so finding it shows
    // the default argument captured the caller's function.
    EXPECT_NE(sink->standardOutput()[0].find("TheCallSiteIsFilledInWithoutTheCallerWritingIt"), std::string::npos);
}

TEST(Logger, ConsoleOutputOffStillReachesTheSystemLog) {
    LoggerSettings settings = settingsWithFixedClock();
    settings.enableConsoleOutput = false;
    RecordingLogSink* sink = nullptr;
    const auto logger = makeRecordingLogger(settings, sink);

    logger->error("quiet", LogCategory::general);
    EXPECT_TRUE(sink->standardOutput().empty());
    EXPECT_EQ(sink->systemLog().size(), 1U);
}

TEST(Logger, MalformedUTF8IsReplacedNotDropped) {
    LoggerSettings settings = settingsWithFixedClock();
    RecordingLogSink* sink = nullptr;
    const auto logger = makeRecordingLogger(settings, sink);

    logger->info("bad \xFF byte", LogCategory::general);
    // The invalid byte is swapped for a fixed three-byte sequence in both outputs, and the text
    // around it is kept.
    EXPECT_EQ(sink->systemLog()[0].message, "bad \xEF\xBF\xBD byte");
    EXPECT_EQ(sink->standardOutput()[0], stamp() + " [I] [general] bad \xEF\xBF\xBD byte\n");
}

TEST(Logger, ConcurrentCallersEachGetWholeLines) {
    const testing::TemporaryDirectory folder;
    // The real clock is used here, so file lines are compared only by their message part.
    LoggerSettings settings;
    settings.enableFileLogging = true;
    settings.logsDirectory = folder.path();
    RecordingLogSink* sink = nullptr;
    const auto logger = makeRecordingLogger(settings, sink);

    constexpr int threads = 8;
    constexpr int perThread = 200;
    std::vector<std::thread> workers;
    for (int thread = 0; thread < threads; ++thread) {
        workers.emplace_back([&logger, thread] {
            for (int index = 0; index < perThread; ++index) {
                logger->info("t" + std::to_string(thread) + "-" + std::to_string(index), LogCategory::general);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();

    EXPECT_EQ(sink->systemLog().size(), static_cast<std::size_t>(threads * perThread));
    EXPECT_EQ(sink->standardOutput().size(), static_cast<std::size_t>(threads * perThread));
    // The test expects no rotation for this amount of text: one file holds every line.
    const std::vector<std::filesystem::path> files = logger->logFileURLs();
    ASSERT_EQ(files.size(), 1U);
    const std::string contents = testing::readTextFile(files[0]);
    const std::vector<std::string> lines = testing::splitPieces(contents);
    // 8 threads × 200 messages = 1600 message lines, plus four banner lines at the top, plus the
    // empty piece splitPieces returns after the final line feed, which gives 1605 pieces.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(4 + threads * perThread + 1));  // banner, lines, final ""
    std::set<std::string> messages;
    // Skips the four banner lines and the trailing empty piece. Each message is the text after the
    // last " - ", so a torn or merged line would not yield 1600 distinct messages.
    for (std::size_t index = 4; index + 1 < lines.size(); ++index) {
        messages.insert(lines[index].substr(lines[index].rfind(" - ") + 3));
    }
    EXPECT_EQ(messages.size(), static_cast<std::size_t>(threads * perThread));
    // The size the logger tracks must equal the bytes in the file, which holds only if every write
    // was counted exactly once.
    EXPECT_EQ(logger->currentLogFileSize(), static_cast<int64_t>(contents.size()));
}

TEST(Logger, SharedIsOneInstance) {
    // shared() hands back the same object on every call.
    EXPECT_EQ(&Logger::shared(), &Logger::shared());
}

TEST(SystemLogSink, PrioritiesAndLines) {
    EXPECT_EQ(syslogPriority(LogLevel::debug), LOG_DEBUG);
    EXPECT_EQ(syslogPriority(LogLevel::info), LOG_INFO);
    // warning maps to LOG_NOTICE, not LOG_WARNING.
    EXPECT_EQ(syslogPriority(LogLevel::warning), LOG_NOTICE);
    EXPECT_EQ(syslogPriority(LogLevel::error), LOG_ERR);
    // syslogLine puts the bracketed category name and one space before the message.
    EXPECT_EQ(syslogLine(LogCategory::api, "message"), "[api] message");
    EXPECT_EQ(syslogLine(LogCategory::fileIO, "Diagnostic export failed: x"), "[fileio] Diagnostic export failed: x");
    EXPECT_STREQ(kSystemLogSubsystem, "com.brellwick.Korvessa");
}

}  // namespace
}  // namespace korvessa
