#pragma once

// Helpers for the tests of the secret store: they work on the real Secret Service of the
// test session (scripts/test starts one), under this test process's own service name.

#include "Foundation/AppConfiguration.h"
#include "Foundation/FileDescriptor.h"
#include "Foundation/KeychainManager.h"
#include "Foundation/SecretServiceStore.h"
#include "Support/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace korvessa::testing::secretstore {

inline const std::vector<std::string> allAccounts{"PlexToken", "AnthropicAPIKey", "WavespeedAPIKey",
                                                  "TMDBReadAccessToken", "InstallID"};

[[nodiscard]] inline SecretServiceStore lowLevelStore() {
    return SecretServiceStore(KeychainManager::service());
}

[[nodiscard]] inline std::filesystem::path dataFolderFile(const std::string& name) {
    return AppConfiguration::configDirectoryURL() / name;
}

// The item's value as an independent client (secret-tool) reads it; absent when it finds none.
[[nodiscard]] inline std::optional<std::string> secretToolLookup(const std::string& account) {
    const ChildProcessResult result =
        runChildProcess({"secret-tool", "lookup", "service", KeychainManager::service(), "account", account});
    if (result.exitCode != 0) return std::nullopt;
    return result.output;
}

// How many items of this service and account the Secret Service holds, as secret-tool lists them.
[[nodiscard]] inline int secretToolItemCount(const std::string& account) {
    const ChildProcessResult result =
        runChildProcess({"secret-tool", "search", "--all", "service", KeychainManager::service(), "account", account});
    int count = 0;
    for (std::size_t at = result.output.find("\n["); at != std::string::npos; at = result.output.find("\n[", at + 1)) {
        ++count;
    }
    if (result.output.starts_with("[")) ++count;
    return count;
}

// Removes every item and token file the store tests can make, so each test starts clean and
// leaves nothing behind even when all tests share one process.
inline void removeEverything() {
    const SecretServiceStore store = lowLevelStore();
    for (const std::string& account : allAccounts) (void)store.remove(account);
    std::error_code ignored;
    std::filesystem::remove(dataFolderFile(".plex-token"), ignored);
    std::filesystem::remove(dataFolderFile(".tmdb-token"), ignored);
}

inline constexpr std::filesystem::perms ownerReadWrite =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

[[nodiscard]] inline std::filesystem::perms permissionsOf(const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions() & std::filesystem::perms::mask;
}

// A fixture for tests on the real Secret Service: fails at once, with the reason, when none answers.
class SecretServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lowLevelStore().store("KorvessaProbe", "probe"))
            << "no Secret Service answers; run the tests through scripts/test";
        ASSERT_TRUE(lowLevelStore().remove("KorvessaProbe"));
        removeEverything();
    }
    void TearDown() override { removeEverything(); }
};

// A socket path nobody listens on: connecting to it is refused at once, as when the
// session bus has gone away.
[[nodiscard]] inline std::string closedBusAddress(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "closed-bus";
    const korvessa::FileDescriptor socketFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    text.copy(address.sun_path, sizeof address.sun_path - 1);
    // Bound but never listening, and closed at once.
    const bool bound = bind(socketFd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    EXPECT_TRUE(bound) << "cannot bind " << text;
    return "unix:path=" + text;
}

// A session bus configuration with no service folders: a live bus on which no Secret
// Service is or can be started.
[[nodiscard]] inline std::filesystem::path busConfigurationWithoutServices(const std::filesystem::path& folder) {
    std::filesystem::path path = folder / "bus-without-services.conf";
    std::ofstream(path) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>unix:tmpdir="
                        << folder.string()
                        << "</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n";
    return path;
}

}  // namespace korvessa::testing::secretstore
