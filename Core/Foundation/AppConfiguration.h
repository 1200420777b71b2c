#pragma once

#include "Foundation/KorvessaError.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvessa {

// The record of "config.json": the user's server and folder settings. Every field may be
// absent; a record with all fields absent is the configuration of a fresh installation.
struct AppConfiguration {
    struct PathMapping {
        std::string serverPath;
        std::string localPath;
        std::optional<std::string> serverName;

        bool operator==(const PathMapping&) const = default;
    };

    // In memory the account token from the secret store; in the file a legacy key that is
    // read, moved into the secret store and never written.
    std::optional<std::string> plexToken;
    std::optional<std::string> defaultServerName;
    std::optional<std::vector<PathMapping>> pathMappings;
    std::optional<std::vector<std::string>> disabledServerIds;
    std::optional<std::map<std::string, std::string>> primaryLibraryLocations;
    std::optional<std::string> backupLocation;
    std::optional<int64_t> backupRetentionCount;

    bool operator==(const AppConfiguration&) const = default;

    // The application-support folder, the data folder inside it and "config.json"; computed
    // once per process, never created here.
    [[nodiscard]] static const std::filesystem::path& applicationSupportURL();
    [[nodiscard]] static const std::filesystem::path& configDirectoryURL();
    [[nodiscard]] static const std::filesystem::path& configFileURL();

    // Throws ConfigurationError for an unreadable or malformed file; a missing file gives
    // the empty configuration.
    [[nodiscard]] static AppConfiguration load(const std::filesystem::path& url);
    // Throws ConfigurationError; never replaces a malformed file, so a configuration the
    // user could not load is not lost to a save of defaults.
    void save(const std::filesystem::path& url) const;
    // Renames the server in the mappings and the default server, then saves to
    // configFileURL(); a failed save is ignored.
    void renameServer(const std::string& oldName, const std::string& newName);

    [[nodiscard]] std::string localPath(const std::string& serverPath,
                                        const std::optional<std::string>& serverName) const;
    [[nodiscard]] std::string serverPath(const std::string& localPath,
                                         const std::optional<std::string>& serverName) const;
    [[nodiscard]] std::vector<PathMapping> pathMappingsForServer(const std::optional<std::string>& serverName) const;
    [[nodiscard]] std::vector<std::string> orderedLocations(std::vector<std::string> locations,
                                                            const std::string& library,
                                                            const std::string& server) const;
    [[nodiscard]] std::optional<std::string> findLibraryRoot(const std::string& localPath,
                                                             const std::optional<std::string>& serverName,
                                                             const std::string& machineIdentifier) const;
};

class ConfigurationError : public KorvessaError {
public:
    enum class Case { unreadable, malformed, writeFailed };

    ConfigurationError(Case errorCase, const std::filesystem::path& file, const std::string& detail);

    [[nodiscard]] Case errorCase() const noexcept { return case_; }
    [[nodiscard]] const std::filesystem::path& file() const noexcept { return file_; }

private:
    Case case_;
    std::filesystem::path file_;
};

// Moves "config.json", "logs" and the per-server playlist folders of the older layout
// (directly in the application-support folder) into the data folder; logs a failure.
void migrateAppSupportIfNeeded();

}  // namespace korvessa
