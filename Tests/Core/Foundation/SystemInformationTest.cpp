/*
 * Tests the pure helpers that turn given environment values into locale and time-zone identifiers,
 * then checks SystemInformation::current against uname on the running machine.
 */
#include "Foundation/SystemInformation.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace korvessa {
namespace {

TEST(SystemInformation, LocaleIdentifierFromTheEnvironment) {
    // The first argument that is neither null nor empty wins; with none the result is en_US_POSIX.
    EXPECT_EQ(localeIdentifierFromEnvironment(nullptr, nullptr, nullptr), "en_US_POSIX");
    EXPECT_EQ(localeIdentifierFromEnvironment("", "", ""), "en_US_POSIX");
    EXPECT_EQ(localeIdentifierFromEnvironment(nullptr, nullptr, "de_DE.UTF-8"), "de_DE");
    EXPECT_EQ(localeIdentifierFromEnvironment(nullptr, "fr_CA.utf8", "de_DE.UTF-8"), "fr_CA");
    EXPECT_EQ(localeIdentifierFromEnvironment("ja_JP", "fr_CA", "de_DE"), "ja_JP");
    // A codeset after a dot is dropped while an @ modifier is kept: sr_RS.UTF-8@latin gives
    // sr_RS@latin.
    EXPECT_EQ(localeIdentifierFromEnvironment("", "", "nl_NL@euro"), "nl_NL@euro");
    EXPECT_EQ(localeIdentifierFromEnvironment(nullptr, nullptr, "sr_RS.UTF-8@latin"), "sr_RS@latin");
    // C and POSIX, with or without a codeset, map to en_US_POSIX, and a chosen C is not passed
    // over for a later argument.
    EXPECT_EQ(localeIdentifierFromEnvironment("C", nullptr, "de_DE"), "en_US_POSIX");
    EXPECT_EQ(localeIdentifierFromEnvironment(nullptr, nullptr, "C.UTF-8"), "en_US_POSIX");
    EXPECT_EQ(localeIdentifierFromEnvironment(nullptr, nullptr, "POSIX"), "en_US_POSIX");
}

TEST(SystemInformation, TimeZoneIdentifier) {
    // The first argument takes priority over the link target; a leading colon or a zoneinfo path
    // prefix is stripped.
    EXPECT_EQ(timeZoneIdentifierFrom("Europe/Berlin", std::string("/usr/share/zoneinfo/Asia/Tokyo")), "Europe/Berlin");
    EXPECT_EQ(timeZoneIdentifierFrom(":America/New_York", std::nullopt), "America/New_York");
    EXPECT_EQ(timeZoneIdentifierFrom("/usr/share/zoneinfo/Europe/Paris", std::nullopt), "Europe/Paris");
    EXPECT_EQ(timeZoneIdentifierFrom("", std::nullopt), "UTC");
    EXPECT_EQ(timeZoneIdentifierFrom(nullptr, std::string("/usr/share/zoneinfo/Asia/Tokyo")), "Asia/Tokyo");
    // From the link target only the part after zoneinfo counts, with a posix folder skipped even
    // behind a relative path; a target outside zoneinfo gives UTC.
    EXPECT_EQ(timeZoneIdentifierFrom(nullptr, std::string("../usr/share/zoneinfo/posix/Europe/Oslo")), "Europe/Oslo");
    EXPECT_EQ(timeZoneIdentifierFrom(nullptr, std::string("/etc/somewhere")), "UTC");
    EXPECT_EQ(timeZoneIdentifierFrom(nullptr, std::nullopt), "UTC");
}

TEST(SystemInformation, CurrentMachine) {
    const SystemInformation information = SystemInformation::current();
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(information.operatingSystemName, names.sysname);
    EXPECT_EQ(information.operatingSystemRelease, names.release);
    // Only lower bounds are checked because counts and memory depend on the machine.
    EXPECT_GE(information.activeProcessorCount, 1);
    EXPECT_GT(information.physicalMemoryBytes, 0U);
    EXPECT_FALSE(information.localeIdentifier.empty());
    EXPECT_FALSE(information.timeZoneIdentifier.empty());
}

}  // namespace
}  // namespace korvessa
