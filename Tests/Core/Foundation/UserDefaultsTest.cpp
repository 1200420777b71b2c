/*
 * Tests for a key-value settings store kept in one JSON file, each using a fresh instance pointed
 * at a file inside a temporary folder. The store reads the file again on every getter call and
 * rewrites the whole object on every set or remove. Tests write the file directly to act as
 * another program, then parse it back to see exactly what was stored. They fix typed reads that
 * give absent for a value of the wrong kind, lenient boolean reads, owner-only permissions,
 * refusal to overwrite a malformed file, and parallel writers through separate instances losing no
 * key.
 */
#include "Foundation/AppConfiguration.h"
#include "Foundation/UserDefaults.h"

#include "Support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <thread>

namespace {

using korvessa::UserDefaults;
using korvessa::UserDefaultsError;
using korvessa::testing::readTextFile;
using korvessa::testing::TemporaryDirectory;
using korvessa::testing::writeTextFile;
using nlohmann::json;

// Members initialize in declaration order, so the temporary folder exists before the path is built
// from it, and the store is made last with that path. The "Korvessa" subfolder is not created
// here, so the first write has to make it.
class UserDefaultsTest : public ::testing::Test {
protected:
    TemporaryDirectory folder;
    std::filesystem::path file = folder / "Korvessa" / "user-defaults.json";
    UserDefaults defaults{file};
};

// Both calls give the same address, so the shared instance is one object, and its file sits in the
// application support folder.
TEST(UserDefaultsStandard, LivesInTheApplicationSupportFolder) {
    EXPECT_EQ(UserDefaults::standard().fileURL(),
              korvessa::AppConfiguration::applicationSupportURL() / "user-defaults.json");
    EXPECT_EQ(&UserDefaults::standard(), &UserDefaults::standard());
}

// Reading keys that were never set must not create the file. boolForKey is the only getter without
// an optional result, so false is what it gives for an absent key.
TEST_F(UserDefaultsTest, UnsetKeysReadAsFalseOrAbsent) {
    EXPECT_FALSE(defaults.boolForKey("enableTelemetry"));
    EXPECT_EQ(defaults.stringForKey("subtitleOutputDir"), std::nullopt);
    EXPECT_EQ(defaults.integerForKey("count"), std::nullopt);
    EXPECT_EQ(defaults.doubleForKey("ratio"), std::nullopt);
    EXPECT_EQ(defaults.objectForKey("list"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Each setter lands as the matching JSON kind. The value 1 << 40 checks that integers wider than
// 32 bits survive the round trip through the file.
TEST_F(UserDefaultsTest, WritesAndReadsEachKind) {
    defaults.set("enableTelemetry", true);
    defaults.set("subtitleOutputDir", "/home/user/Subtitles");
    defaults.set("name", std::string("Wohnzimmer ü"));
    defaults.set("count", 42);
    defaults.set("big", int64_t{1} << 40);
    defaults.set("ratio", 0.25);
    defaults.setObject("list", json::array({"a", 1}));

    EXPECT_TRUE(defaults.boolForKey("enableTelemetry"));
    EXPECT_EQ(defaults.stringForKey("subtitleOutputDir"), "/home/user/Subtitles");
    EXPECT_EQ(defaults.stringForKey("name"), "Wohnzimmer ü");
    EXPECT_EQ(defaults.integerForKey("count"), 42);
    EXPECT_EQ(defaults.integerForKey("big"), int64_t{1} << 40);
    EXPECT_EQ(defaults.doubleForKey("ratio"), 0.25);
    EXPECT_EQ(defaults.objectForKey("list"), json::array({"a", 1}));

    const json stored = json::parse(readTextFile(file));
    EXPECT_EQ(stored, json({{"enableTelemetry", true},
                            {"subtitleOutputDir", "/home/user/Subtitles"},
                            {"name", "Wohnzimmer ü"},
                            {"count", 42},
                            {"big", int64_t{1} << 40},
                            {"ratio", 0.25},
                            {"list", json::array({"a", 1})}}));
}

// A string literal is a const char*, which could also convert to bool; the stored JSON must be a
// string, not a boolean.
TEST_F(UserDefaultsTest, ATextLiteralIsStoredAsText) {
    defaults.set("mode", "dark");
    EXPECT_EQ(defaults.stringForKey("mode"), "dark");
    EXPECT_TRUE(json::parse(readTextFile(file))["mode"].is_string());
}

// Setting false stores false, while removeObject and setObject with null both delete the key.
// After the remove, the file holds an empty object rather than vanishing.
TEST_F(UserDefaultsTest, SettingFalseAndRemovingBothReadAsFalse) {
    defaults.set("enableTelemetry", true);
    defaults.set("enableTelemetry", false);
    EXPECT_FALSE(defaults.boolForKey("enableTelemetry"));
    defaults.set("enableTelemetry", true);
    defaults.removeObject("enableTelemetry");
    EXPECT_FALSE(defaults.boolForKey("enableTelemetry"));
    EXPECT_EQ(json::parse(readTextFile(file)), json::object());
    defaults.setObject("x", 1);
    defaults.setObject("x", nullptr);
    EXPECT_EQ(defaults.objectForKey("x"), std::nullopt);
}

// Removing an absent key makes no write, so the file is still not created.
TEST_F(UserDefaultsTest, RemovingAKeyThatIsNotSetWritesNothing) {
    defaults.removeObject("absent");
    EXPECT_FALSE(std::filesystem::exists(file));
}

// An integer read accepts only a JSON number with a whole value that fits in int64: 3.0 reads as
// 3, while 3.5, 1e300 and 18446744073709551615 (above the int64 maximum) read as absent. No kind
// is converted: a numeric string is not a number, and neither a boolean nor a null is text.
TEST_F(UserDefaultsTest, ValuesOfAnotherKindReadAsAbsent) {
    writeTextFile(file, R"({"text": "12", "whole": 3.0, "fraction": 3.5, "flag": true, "huge": 1e300,
                          "unsigned": 18446744073709551615, "null": null})");
    EXPECT_EQ(defaults.integerForKey("text"), std::nullopt);
    EXPECT_EQ(defaults.doubleForKey("text"), std::nullopt);
    EXPECT_EQ(defaults.integerForKey("whole"), 3);
    EXPECT_EQ(defaults.integerForKey("fraction"), std::nullopt);
    EXPECT_EQ(defaults.integerForKey("huge"), std::nullopt);
    EXPECT_EQ(defaults.integerForKey("unsigned"), std::nullopt);
    EXPECT_EQ(defaults.doubleForKey("fraction"), 3.5);
    EXPECT_EQ(defaults.integerForKey("flag"), std::nullopt);
    EXPECT_EQ(defaults.stringForKey("flag"), std::nullopt);
    EXPECT_EQ(defaults.stringForKey("null"), std::nullopt);
    EXPECT_FALSE(defaults.boolForKey("null"));
}

// Strings count as true for "YES", "true" and "1" and as false for "no". Numbers are true when
// nonzero, so 0.5 is true and 0 is false. An array reads as false.
TEST_F(UserDefaultsTest, BooleanReadingAcceptsTheUsualSpellings) {
    writeTextFile(file, R"({"a": "YES", "b": "true", "c": "1", "d": "no", "e": 1, "f": 0, "g": 0.5, "h": [true]})");
    EXPECT_TRUE(defaults.boolForKey("a"));
    EXPECT_TRUE(defaults.boolForKey("b"));
    EXPECT_TRUE(defaults.boolForKey("c"));
    EXPECT_FALSE(defaults.boolForKey("d"));
    EXPECT_TRUE(defaults.boolForKey("e"));
    EXPECT_FALSE(defaults.boolForKey("f"));
    EXPECT_TRUE(defaults.boolForKey("g"));
    EXPECT_FALSE(defaults.boolForKey("h"));
}

// A second instance on the same file plays another program. Nothing is cached, so both its write
// and a direct overwrite of the file show on the next read.
TEST_F(UserDefaultsTest, ReadsTheFileAfreshEachTime) {
    UserDefaults otherProgram(file);
    otherProgram.set("enableTelemetry", true);
    EXPECT_TRUE(defaults.boolForKey("enableTelemetry"));
    writeTextFile(file, R"({"enableTelemetry": false})");
    EXPECT_FALSE(defaults.boolForKey("enableTelemetry"));
}

// A set reads, changes and writes back the whole object, so nested values under keys this program
// never uses come back unchanged.
TEST_F(UserDefaultsTest, AWriteKeepsTheOtherKeysIncludingOnesItDoesNotKnow) {
    writeTextFile(file, R"({"fromTheOtherProgram": {"nested": [1, 2]}, "enableTelemetry": false})");
    defaults.set("enableTelemetry", true);
    EXPECT_EQ(json::parse(readTextFile(file)),
              json({{"fromTheOtherProgram", {{"nested", {1, 2}}}}, {"enableTelemetry", true}}));
}

// The permission bits, masked with 0777, must be exactly 0600: read and write for the owner,
// nothing for group or others.
TEST_F(UserDefaultsTest, TheFileIsReadableByItsOwnerOnly) {
    defaults.set("a", 1);
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
}

// Each sample is either broken JSON or valid JSON that is not an object. Reads treat it as empty.
// Set and remove throw a malformed error whose file and message name the path, and the file's
// bytes stay exactly as they were.
TEST_F(UserDefaultsTest, AMalformedFileReadsAsEmptyAndIsNeverOverwritten) {
    for (const std::string contents : {"{\"enableTelemetry\": true,", "[true]", "\"text\"", "nul"}) {
        writeTextFile(file, contents);
        EXPECT_FALSE(defaults.boolForKey("enableTelemetry")) << contents;
        EXPECT_EQ(defaults.stringForKey("anything"), std::nullopt);
        try {
            defaults.set("enableTelemetry", true);
            ADD_FAILURE() << "a malformed file was overwritten: " << contents;
        } catch (const UserDefaultsError& error) {
            EXPECT_EQ(error.errorCase(), UserDefaultsError::Case::malformed);
            EXPECT_EQ(error.file(), file);
            EXPECT_THAT(error.message(), ::testing::HasSubstr(file.string()));
            EXPECT_THAT(error.message(), ::testing::HasSubstr("malformed"));
        }
        EXPECT_THROW(defaults.removeObject("enableTelemetry"), UserDefaultsError);
        EXPECT_EQ(readTextFile(file), contents);
    }
}

// Whitespace alone counts as no content, not as malformed, so a later set succeeds.
TEST_F(UserDefaultsTest, AnEmptyFileHoldsNothingAndMayBeWritten) {
    writeTextFile(file, " \n");
    EXPECT_FALSE(defaults.boolForKey("enableTelemetry"));
    defaults.set("enableTelemetry", true);
    EXPECT_TRUE(defaults.boolForKey("enableTelemetry"));
}

// JSON has no infinity or NaN, so the set throws and the key stays absent afterwards.
TEST_F(UserDefaultsTest, NumbersThatJSONCannotHoldAreRefused) {
    EXPECT_THROW(defaults.set("ratio", std::numeric_limits<double>::infinity()), UserDefaultsError);
    EXPECT_THROW(defaults.set("ratio", std::numeric_limits<double>::quiet_NaN()), UserDefaultsError);
    EXPECT_EQ(defaults.doubleForKey("ratio"), std::nullopt);
}

// A regular file where the parent folder should be makes folder creation fail. This surfaces as
// writeFailed, and the key still reads as false afterwards.
TEST_F(UserDefaultsTest, AFolderThatCannotBeMadeIsAWriteFailure) {
    writeTextFile(folder / "blocker", "a file where a folder should be");
    UserDefaults blocked(folder / "blocker" / "user-defaults.json");
    try {
        blocked.set("a", true);
        ADD_FAILURE() << "the write succeeded";
    } catch (const UserDefaultsError& error) {
        EXPECT_EQ(error.errorCase(), UserDefaultsError::Case::writeFailed);
    }
    EXPECT_FALSE(blocked.boolForKey("a"));
}

// Eight threads each write ten distinct keys through their own instance, 8 × 10 = 80 keys. The
// test expects all 80 in the file, so writes by separate instances must not drop one another's
// keys.
TEST_F(UserDefaultsTest, ConcurrentWritersLoseNoKey) {
    std::vector<std::thread> writers;
    writers.reserve(8);
    for (int t = 0; t < 8; ++t) {
        writers.emplace_back([this, t] {
            UserDefaults own(file);  // as another program would: its own instance
            for (int i = 0; i < 10; ++i) own.set("key-" + std::to_string(t) + "-" + std::to_string(i), i);
        });
    }
    for (std::thread& writer : writers) writer.join();
    const json stored = json::parse(readTextFile(file));
    EXPECT_EQ(stored.size(), 80U);
    EXPECT_EQ(defaults.integerForKey("key-7-9"), 9);
}

}  // namespace
