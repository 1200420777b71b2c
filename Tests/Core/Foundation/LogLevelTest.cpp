/*
 * Checks the basics of log levels: the four levels compare in severity order and kAllLogLevels
 * lists them in that order, each level has a bracketed tag and an upper-case name, minimumLogLevel
 * turns an environment text into a level, and LoggerSettings::fromEnvironment reads
 * KORVESSA_LOG_LEVEL. The parsing rules run as a parameterized table, with one gtest instance per
 * row. ScopedEnvironment changes the process environment for one block and restores it when the
 * block ends, so the settings test sees a known variable state whatever the shell has set.
 */
#include "Foundation/LogLevel.h"
#include "Foundation/Logger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace korvessa {
namespace {

TEST(LogLevel, LevelsAreOrderedAndListedInAscendingOrder) {
    EXPECT_LT(LogLevel::debug, LogLevel::info);
    EXPECT_LT(LogLevel::info, LogLevel::warning);
    EXPECT_LT(LogLevel::warning, LogLevel::error);
    // The array must equal exactly this sequence, so adding a level changes both the size 4 and
    // the order checked here.
    EXPECT_EQ(kAllLogLevels,
              (std::array<LogLevel, 4>{LogLevel::debug, LogLevel::info, LogLevel::warning, LogLevel::error}));
}

TEST(LogLevel, TagsAndUpperCaseNames) {
    EXPECT_EQ(tag(LogLevel::debug), "[D]");
    EXPECT_EQ(tag(LogLevel::info), "[I]");
    EXPECT_EQ(tag(LogLevel::warning), "[W]");
    EXPECT_EQ(tag(LogLevel::error), "[E]");
    EXPECT_EQ(upperCaseName(LogLevel::debug), "DEBUG");
    EXPECT_EQ(upperCaseName(LogLevel::info), "INFO");
    EXPECT_EQ(upperCaseName(LogLevel::warning), "WARNING");
    EXPECT_EQ(upperCaseName(LogLevel::error), "ERROR");
}

struct EnvironmentCase {
    std::string value;
    LogLevel expected;
};

class MinimumLogLevelFromEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(MinimumLogLevelFromEnvironment, FollowsTheRules) {
    const EnvironmentCase& row = GetParam();
    // The streamed value is printed only on failure, in quotes, so the empty case and leading or
    // trailing spaces can be seen.
    EXPECT_EQ(minimumLogLevel(row.value), row.expected) << "value: \"" << row.value << "\"";
}

// The table fixes the parsing rule: a full level name matched exactly, in any letter case, picks
// that level. Anything else falls back to info, including the empty text, the abbreviation warn, a
// single letter, surrounding spaces, a trailing line feed and a longer word.
INSTANTIATE_TEST_SUITE_P(
    Table, MinimumLogLevelFromEnvironment,
    ::testing::Values(EnvironmentCase{"", LogLevel::info}, EnvironmentCase{"debug", LogLevel::debug},
                      EnvironmentCase{"DEBUG", LogLevel::debug}, EnvironmentCase{"info", LogLevel::info},
                      EnvironmentCase{"INFO", LogLevel::info}, EnvironmentCase{"warning", LogLevel::warning},
                      EnvironmentCase{"Warning", LogLevel::warning}, EnvironmentCase{"WARNING", LogLevel::warning},
                      EnvironmentCase{"wArNiNg", LogLevel::warning}, EnvironmentCase{"error", LogLevel::error},
                      EnvironmentCase{"ERROR", LogLevel::error}, EnvironmentCase{"warn", LogLevel::info},
                      EnvironmentCase{" warning", LogLevel::info}, EnvironmentCase{"warning ", LogLevel::info},
                      EnvironmentCase{"error\n", LogLevel::info}, EnvironmentCase{"errors", LogLevel::info},
                      EnvironmentCase{"verbose", LogLevel::info}, EnvironmentCase{"D", LogLevel::info}));

// Sets or unsets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // The old value is copied into old_ before setenv or unsetenv runs, because the pointer getenv
    // returns may not stay valid once the environment changes. A null value removes the variable
    // for the scope.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Copy and move are deleted, so exactly one destructor restores the variable.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ScopedEnvironment(ScopedEnvironment&&) = delete;
    ScopedEnvironment& operator=(ScopedEnvironment&&) = delete;
    // An empty old_ leads to unsetting, so a variable that did not exist before does not linger
    // afterwards as an empty string.
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Each block holds its own ScopedEnvironment, so the variable is restored before the next block
// sets it again.
TEST(LoggerSettings, StartValuesTakeTheMinimumLevelFromTheEnvironment) {
    {
        const ScopedEnvironment variable("KORVESSA_LOG_LEVEL", nullptr);
        const LoggerSettings settings = LoggerSettings::fromEnvironment();
        EXPECT_EQ(settings.minLevel, LogLevel::info);
        EXPECT_TRUE(settings.enableConsoleOutput);
        EXPECT_FALSE(settings.enableFileLogging);
        EXPECT_FALSE(settings.verboseFormat);
        EXPECT_EQ(settings.maxLogFiles, 10);
        // 5'242'880 is 5 × 1024 × 1024 bytes.
        EXPECT_EQ(settings.maxLogFileSize, 5'242'880);
    }
    {
        const ScopedEnvironment variable("KORVESSA_LOG_LEVEL", "Warning");
        EXPECT_EQ(LoggerSettings::fromEnvironment().minLevel, LogLevel::warning);
    }
    {
        const ScopedEnvironment variable("KORVESSA_LOG_LEVEL", "warn");
        // A shortened level name is not accepted, so the default info applies.
        EXPECT_EQ(LoggerSettings::fromEnvironment().minLevel, LogLevel::info);
    }
}

}  // namespace
}  // namespace korvessa
