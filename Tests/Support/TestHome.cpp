/*
 * Redirects HOME and four XDG base directories into a fresh temporary tree and gives the keychain
 * service name a suffix of this process id. The destructor deletes the tree but leaves the
 * variables pointing at it.
 */
#include "Support/TestHome.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace korvessa::testing {

namespace fs = std::filesystem;

TestHome::TestHome() {
    std::string pattern = (fs::temp_directory_path() / "korvessa-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary home");
    root_ = pattern;
    // Each folder is created before its variable is set, so code reading the variable finds an
    // existing directory.
    const auto point = [this](const char* variable, const fs::path& relative) {
        fs::create_directories(root_ / relative);
        setenv(variable, (root_ / relative).c_str(), 1);
    };
    point("HOME", "home");
    point("XDG_DATA_HOME", "home/.local/share");
    point("XDG_STATE_HOME", "home/.local/state");
    point("XDG_CONFIG_HOME", "home/.config");
    point("XDG_CACHE_HOME", "home/.cache");
    setenv("KORVESSA_KEYCHAIN_SERVICE", ("com.brellwick.Korvessa.test-" + std::to_string(getpid())).c_str(), 1);
}

TestHome::~TestHome() {
    std::error_code error;
    fs::remove_all(root_, error);
}

}  // namespace korvessa::testing
