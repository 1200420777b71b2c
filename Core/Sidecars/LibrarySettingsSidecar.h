#pragma once

#include "Foundation/Date.h"
#include "PlexAPI/LibraryPreferences.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa {

namespace PlexAPI {
struct PlexLibrary;
}  // namespace PlexAPI

// One library's definition and its library-level preferences, "library-settings.json" in
// the sidecar folder of the library root; used to re-apply preferences or re-create a library.
struct LibrarySettingsSidecar {
    // One library preference, copied from the server's setting (its `default` as defaultValue).
    struct Preference {
        std::string id;
        std::string label;
        std::optional<std::string> summary;
        std::string type;
        std::optional<std::string> defaultValue;
        std::optional<std::string> value;
        bool hidden = false;
        bool advanced = false;
        std::optional<std::string> enumValues;

        bool operator==(const Preference&) const = default;
    };

    static constexpr std::string_view kSchemaVersion = "1.1";
    static constexpr std::string_view kFileName = "library-settings.json";

    std::string schemaVersion{kSchemaVersion};
    Date exportedAt = std::chrono::system_clock::now();
    std::string libraryKey;
    std::string libraryTitle;
    std::string libraryType;
    std::string agent;
    std::string scanner;
    std::string language;
    std::string uuid;
    std::vector<std::string> locations;  // server paths, the primary location first
    std::vector<Preference> preferences;

    LibrarySettingsSidecar() = default;
    // `locations` already in the order to store; every setting is kept as the server gave it.
    LibrarySettingsSidecar(const PlexAPI::PlexLibrary& library, std::vector<std::string> locations,
                           const std::vector<PlexAPI::LibraryPreferences::Setting>& settings);

    bool operator==(const LibrarySettingsSidecar&) const = default;

    // Preference id to current value, for sending back to the server; preferences without a
    // value are left out (their default is not sent) and a later id replaces an earlier one.
    [[nodiscard]] std::map<std::string, std::string> preferenceValues() const;

    [[nodiscard]] std::string encoded() const;
    // A missing or null "locations" reads as an empty list; every other member is required.
    [[nodiscard]] static LibrarySettingsSidecar decode(std::string_view text);
    [[nodiscard]] static LibrarySettingsSidecar read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;

    // R/.korvesa[/S/korvesa]/library-settings.json
    [[nodiscard]] static std::filesystem::path url(const std::string& rootPath,
                                                   const std::optional<std::string>& serverId);
};

}  // namespace korvessa
