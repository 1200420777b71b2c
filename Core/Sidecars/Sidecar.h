#pragma once

#include "Foundation/Date.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa {

namespace PlexAPI {
struct PlexDetailedItem;
}  // namespace PlexAPI

// The snapshot of one movie, stored beside its first media file. This type also carries the
// storage rules that every sidecar beside the media follows.
struct Sidecar {
    struct CastMember {
        std::string actor;
        std::optional<std::string> role;

        bool operator==(const CastMember&) const = default;
    };

    static constexpr std::string_view kSchemaVersion = "1.1";

    std::string schemaVersion{kSchemaVersion};
    Date exportedAt = std::chrono::system_clock::now();
    std::string plexRatingKey;
    std::optional<std::string> plexGuid;
    std::string type;
    std::string title;
    std::optional<std::string> originalTitle;
    std::optional<std::string> sortTitle;
    std::optional<std::string> editionTitle;
    std::optional<int64_t> year;
    std::optional<std::string> summary;
    std::optional<std::string> tagline;
    std::optional<std::string> contentRating;
    std::optional<std::string> studio;
    std::optional<std::string> originallyAvailableAt;  // the server's text, not parsed
    std::optional<double> rating;
    std::optional<double> audienceRating;
    std::optional<double> userRating;
    std::vector<std::string> genres;
    std::vector<std::string> directors;
    std::vector<std::string> writers;
    std::vector<std::string> countries;
    std::vector<std::string> collections;
    std::vector<std::string> labels;
    std::vector<CastMember> cast;
    std::vector<std::string> mediaFiles;  // server paths with "/" separators
    std::optional<std::map<std::string, std::string>> advancedSettings;
    std::optional<std::vector<std::string>> lockedFields;

    Sidecar() = default;
    // The snapshot of a movie's details as the server holds them now; never fails.
    explicit Sidecar(const PlexAPI::PlexDetailedItem& item);

    bool operator==(const Sidecar&) const = default;

    // A copy under the key the server now uses; everything else, exportedAt included, stays.
    [[nodiscard]] Sidecar withRatingKey(const std::string& ratingKey) const;

    [[nodiscard]] std::string encoded() const;
    // Throws SidecarError (malformed).
    [[nodiscard]] static Sidecar decode(std::string_view text);
    // Throws std::filesystem::filesystem_error or SidecarError (malformed).
    [[nodiscard]] static Sidecar read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;

    // D + "/.korvesa", then "/" + S + "/korvesa" when a server identifier is given. Throws
    // UnsafeNameError for an identifier that is no plain name and SidecarError (unsafePath)
    // for a directory with a ".." component.
    [[nodiscard]] static std::string sidecarFolderPath(const std::string& directory,
                                                       const std::optional<std::string>& serverId);
    // The sidecar of a movie or episode: the sidecar folder of the media file's folder, then
    // the file's name without its last extension + ".korvesa.json". Throws as above.
    [[nodiscard]] static std::string sidecarPath(const std::string& mediaFile,
                                                 const std::optional<std::string>& serverId);
    // The one ".korvesa.json" file in the server's sidecar folder beside the media file;
    // absent when there are none, several, or the folder cannot be listed.
    [[nodiscard]] static std::optional<std::string> soleSidecarPath(const std::string& mediaFile,
                                                                    const std::string& serverId);
    // A title made usable inside a file name: "/", ":", "\" and "|" become "-", a double quote
    // becomes "'", and "?", "*", "<", ">" are dropped. Nothing else changes.
    [[nodiscard]] static std::string sanitizeFileName(std::string_view title);
};

}  // namespace korvessa
