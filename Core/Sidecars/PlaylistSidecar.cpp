/*
 * Builds a playlist snapshot from the server's playlist and its entries, and encodes it to JSON
 * and decodes it back. It places each snapshot under the data folder, per server and per playlist
 * type. folderURL checks the server identifier and reduces the type to one of four fixed folder
 * names. fileURL then claims a file name in that folder from the title, with the rating key used
 * to settle a name clash.
 */
#include "Sidecars/PlaylistSidecar.h"

#include "Foundation/AppConfiguration.h"
#include "Foundation/Files.h"
#include "Foundation/PlainName.h"
#include "PlexAPI/PlaylistMediaItem.h"
#include "PlexAPI/PlexPlaylist.h"
#include "Sidecars/SidecarJSON.h"
#include "Sidecars/SidecarPaths.h"
#include "Sidecars/SidecarWriter.h"

#include <nlohmann/json.hpp>

namespace korvessa {

namespace fs = std::filesystem;

// isSmart is false when the server leaves it out. itemCount is the number of entries passed in,
// not a count reported by the server. lockedFields is never set here and stays absent.
PlaylistSidecar::PlaylistSidecar(const PlexAPI::PlexPlaylist& playlist,
                                 const std::vector<PlexAPI::PlaylistMediaItem>& entries)
    : plexRatingKey(playlist.ratingKey),
      plexGuid(playlist.guid),
      title(playlist.title),
      summary(playlist.summary),
      playlistType(playlist.playlistType),
      isSmart(playlist.smart.value_or(false)),
      itemCount(static_cast<int64_t>(entries.size())) {
    items.reserve(entries.size());
    // Items keep the order of the given entries, with one reference for each entry.
    for (const PlexAPI::PlaylistMediaItem& entry : entries) {
        items.push_back({entry.ratingKey, entry.guid, entry.type, entry.title, entry.filePath(), entry.parentTitle,
                         entry.grandparentTitle, entry.index, entry.parentIndex});
    }
}

std::string PlaylistSidecar::encoded() const {
    nlohmann::json document = nlohmann::json::object();
    SidecarJSON::Writer json(document);
    json.text("schemaVersion", schemaVersion);
    json.date("exportedAt", exportedAt);
    json.text("plexRatingKey", plexRatingKey);
    json.text("plexGuid", plexGuid);
    json.text("title", title);
    json.text("summary", summary);
    json.text("playlistType", playlistType);
    json.flag("isSmart", isSmart);
    json.integer("itemCount", itemCount);
    // The items array is written between itemCount and lockedFields. decode reads by name, so this
    // order does not affect reading back.
    nlohmann::json& itemArray = json.array("items");
    for (const PlaylistItemReference& item : items) {
        nlohmann::json object = nlohmann::json::object();
        SidecarJSON::Writer entry(object);
        entry.text("plexRatingKey", item.plexRatingKey);
        entry.text("plexGuid", item.plexGuid);
        entry.text("type", item.type);
        entry.text("title", item.title);
        entry.text("filePath", item.filePath);
        entry.text("parentTitle", item.parentTitle);
        entry.text("grandparentTitle", item.grandparentTitle);
        entry.integer("index", item.index);
        entry.integer("parentIndex", item.parentIndex);
        itemArray.push_back(std::move(object));
    }
    json.texts("lockedFields", lockedFields);
    return SidecarJSON::text(document);
}

PlaylistSidecar PlaylistSidecar::decode(std::string_view text) {
    const nlohmann::json document = SidecarJSON::parseObject(text);
    const SidecarJSON::Reader json(document, "");
    PlaylistSidecar sidecar;
    sidecar.schemaVersion = json.text("schemaVersion");
    sidecar.exportedAt = json.date("exportedAt");
    sidecar.plexRatingKey = json.text("plexRatingKey");
    // Fields optional in the struct are read with the optional readers, so a file without a GUID,
    // summary or type still decodes.
    sidecar.plexGuid = json.optionalText("plexGuid");
    sidecar.title = json.text("title");
    sidecar.summary = json.optionalText("summary");
    sidecar.playlistType = json.optionalText("playlistType");
    sidecar.isSmart = json.flag("isSmart");
    sidecar.itemCount = json.integer("itemCount");
    for (const SidecarJSON::Reader& entry : json.objects("items")) {
        // Only rating key, type and title are required for each item; the other six fields may be
        // missing.
        sidecar.items.push_back({entry.text("plexRatingKey"), entry.optionalText("plexGuid"), entry.text("type"),
                                 entry.text("title"), entry.optionalText("filePath"), entry.optionalText("parentTitle"),
                                 entry.optionalText("grandparentTitle"), entry.optionalInteger("index"),
                                 entry.optionalInteger("parentIndex")});
    }
    sidecar.lockedFields = json.optionalTexts("lockedFields");
    return sidecar;
}

PlaylistSidecar PlaylistSidecar::read(const fs::path& file) {
    return decode(readFile(file));
}

void PlaylistSidecar::write(const fs::path& file) const {
    writeSidecarJSON(*this, file);
}

fs::path PlaylistSidecar::supportRootURL() {
    return AppConfiguration::configDirectoryURL();
}

std::string PlaylistSidecar::typeFolderName(const std::optional<std::string>& playlistType) {
    // The match is exact and case-sensitive: "audio" stays "audio", while "Audio", "artist" or no
    // type at all give "other".
    if (playlistType && (*playlistType == "video" || *playlistType == "audio" || *playlistType == "photo")) {
        return *playlistType;
    }
    return "other";
}

fs::path PlaylistSidecar::folderURL(const std::string& serverId, const std::optional<std::string>& playlistType) {
    // The server identifier is checked before it is joined to the path. The type part is always
    // one of the four fixed names.
    return supportRootURL() / requirePlainName(serverId, "server identifier") / "playlists" /
           typeFolderName(playlistType);
}

fs::path PlaylistSidecar::fileURL(const fs::path& folder, const std::string& title, const std::string& ratingKey) {
    // The name is built from the title and kFileSuffix, with the rating key available to tell
    // apart playlists that share a title.
    return SidecarPaths::claimTitledFile(folder, title, kFileSuffix, ratingKey);
}

}  // namespace korvessa
