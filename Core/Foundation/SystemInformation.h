#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvessa {

// Facts about the machine that the log banner and the diagnostic report show.
struct SystemInformation {
    std::string operatingSystemName;     // uname(2) sysname, for example "Linux"
    std::string operatingSystemRelease;  // uname(2) release, for example "6.1.0-18-amd64"
    int64_t activeProcessorCount = 0;
    uint64_t physicalMemoryBytes = 0;
    std::string localeIdentifier;    // for example "de_DE" or "en_US_POSIX"
    std::string timeZoneIdentifier;  // for example "Europe/Berlin" or "UTC"

    // Reads the machine and the process environment now.
    [[nodiscard]] static SystemInformation current();
};

// The operating system's name and release as the log banner shows them: "Linux 6.1.0-18-amd64".
[[nodiscard]] std::string operatingSystemVersionText();

// The user's locale identifier from the first of LC_ALL, LC_MESSAGES and LANG that is set and
// not empty (nullptr for unset): the codeset (".UTF-8") is dropped and a modifier ("@euro")
// kept; "C" and "POSIX", or nothing set, give "en_US_POSIX".
[[nodiscard]] std::string localeIdentifierFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang);

// The time zone identifier: TZ when set (without a leading ":" and, for a path into a
// zoneinfo folder, the part after "zoneinfo/"; an empty TZ means UTC), else the zone that
// the /etc/localtime link points at (`localtimeLinkTarget`), else "UTC".
[[nodiscard]] std::string timeZoneIdentifierFrom(const char* tz, const std::optional<std::string>& localtimeLinkTarget);

}  // namespace korvessa
