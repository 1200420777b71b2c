/*
 * Collects the machine facts shown in the log banner and the diagnostic report: uname names,
 * online processor count, physical memory, locale and time zone. The locale and time-zone rules
 * take their raw inputs as parameters, and current() feeds them the process environment and the
 * /etc/localtime link target, so they can also be exercised with chosen values.
 */
#include "Foundation/SystemInformation.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace korvessa {

namespace {

struct UnameText {
    std::string name;
    std::string release;
};

UnameText readUname() {
    utsname names{};
    // Used when uname fails, so callers always get two texts.
    if (uname(&names) != 0) return {"Linux", "unknown"};
    return {names.sysname, names.release};
}

// The zone name inside a path such as "/usr/share/zoneinfo/Europe/Berlin", if there is one.
std::optional<std::string> zoneAfterZoneinfo(std::string_view path) {
    constexpr std::string_view marker = "zoneinfo/";
    // rfind uses the last "zoneinfo/", so "/usr/share/zoneinfo/posix/Europe/Berlin" gives
    // "posix/Europe/Berlin" before the tree prefix is stripped.
    const std::size_t at = path.rfind(marker);
    // A path ending right at "zoneinfo/" has no zone and gives absent.
    if (at == std::string_view::npos || at + marker.size() >= path.size()) return std::nullopt;
    std::string_view zone = path.substr(at + marker.size());
    // The "posix/" and "right/" trees hold the same zones under another root.
    for (const std::string_view tree : {"posix/", "right/"}) {
        // A tree prefix is stripped only when something follows it, so "posix/" alone stays.
        if (zone.substr(0, tree.size()) == tree && zone.size() > tree.size()) zone.remove_prefix(tree.size());
    }
    return std::string(zone);
}

}  // namespace

std::string operatingSystemVersionText() {
    const UnameText text = readUname();
    return text.name + " " + text.release;
}

// The first non-null, non-empty value wins; "de_DE.UTF-8@euro" becomes "de_DE@euro".
std::string localeIdentifierFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
    const char* chosen = nullptr;
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value != nullptr && *value != '\0') {
            chosen = value;
            break;
        }
    }
    if (chosen == nullptr) return "en_US_POSIX";

    const std::string_view value(chosen);
    const std::size_t modifierAt = value.find('@');
    const std::string_view beforeModifier = value.substr(0, modifierAt);
    // The modifier keeps its '@' and is appended unchanged.
    const std::string_view modifier = modifierAt == std::string_view::npos ? "" : value.substr(modifierAt);
    // The codeset is cut only from the part before '@'.
    const std::string_view name = beforeModifier.substr(0, beforeModifier.find('.'));
    if (name.empty() || name == "C" || name == "POSIX") return "en_US_POSIX";
    return std::string(name) + std::string(modifier);
}

std::string timeZoneIdentifierFrom(const char* tz, const std::optional<std::string>& localtimeLinkTarget) {
    // A set TZ always decides: "" or ":" gives UTC, an absolute path yields its zone, and other
    // values such as "Europe/Berlin" are returned verbatim.
    if (tz != nullptr) {
        std::string_view value(tz);
        if (!value.empty() && value.front() == ':') value.remove_prefix(1);
        if (value.empty()) return "UTC";
        if (value.front() == '/') {
            if (auto zone = zoneAfterZoneinfo(value)) return *zone;
        }
        // Reached also for an absolute path without "zoneinfo/", which is returned as is.
        return std::string(value);
    }
    if (localtimeLinkTarget) {
        if (auto zone = zoneAfterZoneinfo(*localtimeLinkTarget)) return *zone;
    }
    return "UTC";
}

SystemInformation SystemInformation::current() {
    SystemInformation information;
    UnameText text = readUname();
    information.operatingSystemName = std::move(text.name);
    information.operatingSystemRelease = std::move(text.release);

    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure, which is reported as one processor.
    information.activeProcessorCount = processors > 0 ? processors : 1;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    information.physicalMemoryBytes =
        pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;

    information.localeIdentifier =
        localeIdentifierFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));

    std::error_code error;
    // The error-code form does not throw; a missing file or a non-link leaves only TZ or "UTC" to
    // decide.
    const std::filesystem::path target = std::filesystem::read_symlink("/etc/localtime", error);
    information.timeZoneIdentifier =
        timeZoneIdentifierFrom(std::getenv("TZ"), error ? std::nullopt : std::optional<std::string>(target.string()));
    return information;
}

}  // namespace korvessa
