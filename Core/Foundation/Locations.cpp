/*
 * Resolves the user's home folder and the three XDG base folders. Each XDG function takes its
 * variable only when it holds an absolute path, and otherwise uses a fixed subpath of the home
 * folder. The home folder comes from HOME, then from the account's password entry, and finally
 * "/".
 */
#include "Foundation/Locations.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace korvessa::Locations {

namespace fs = std::filesystem;

namespace {

// Relative values are invalid under the XDG rules and fall back to the default.
fs::path fromEnvironment(const char* variable, const fs::path& fallback) {
    const char* value = std::getenv(variable);
    // Only the leading byte is checked, so "" and "share/data" both fall back while "/x/../y" is
    // taken as it is.
    if (value != nullptr && *value == '/') return fs::path(value);
    return fallback;
}

}  // namespace

fs::path homeDirectory() {
    // An empty or relative HOME falls through to the account entry.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return fs::path(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r stores pw_dir inside the caller's buffer, so the path is built from it here,
    // while the vector is still alive.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return fs::path(found->pw_dir);
    }
    // This is reached when the lookup fails, for example with ERANGE if 16384 bytes are too few,
    // or when the user has no entry.
    return fs::path("/");
}

fs::path dataHome() { return fromEnvironment("XDG_DATA_HOME", homeDirectory() / ".local" / "share"); }

fs::path stateHome() { return fromEnvironment("XDG_STATE_HOME", homeDirectory() / ".local" / "state"); }

fs::path configHome() { return fromEnvironment("XDG_CONFIG_HOME", homeDirectory() / ".config"); }

}  // namespace korvessa::Locations
