#pragma once

#include "Foundation/HttpTransport.h"
#include "PlexAPI/ButlerPreferences.h"
#include "PlexAPI/ButlerStatusResponse.h"
#include "PlexAPI/ClientResults.h"
#include "PlexAPI/ContentFilters.h"
#include "PlexAPI/LibraryPreferences.h"
#include "PlexAPI/MetadataUpdate.h"
#include "PlexAPI/PlaylistMediaItem.h"
#include "PlexAPI/PlexAlbum.h"
#include "PlexAPI/PlexCollection.h"
#include "PlexAPI/PlexEpisode.h"
#include "PlexAPI/PlexFriend.h"
#include "PlexAPI/PlexHomeUser.h"
#include "PlexAPI/PlexLibrary.h"
#include "PlexAPI/PlexPhoto.h"
#include "PlexAPI/PlexPlaylist.h"
#include "PlexAPI/PlexResource.h"
#include "PlexAPI/PlexSeason.h"
#include "PlexAPI/PlexServerVersion.h"
#include "PlexAPI/PlexSharedServer.h"
#include "PlexAPI/PlexTrack.h"
#include "PlexAPI/PlexUser.h"
#include "PlexAPI/ServiceAddresses.h"
#include "PlexAPI/URL.h"
#include "PlexAPI/UserPermissions.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace korvessa::PlexAPI {

// Every library of a server, now and later; see Client::updateSharedLibraries.
struct AllLibraries {};

// Where the client's account-service requests go and how long it waits for "/identity".
struct ClientSettings {
    ServiceAddresses addresses = ServiceAddresses::fromEnvironment();
    // How long discovery's probe and the version read wait for "/identity".
    std::chrono::milliseconds identityTimeout{std::chrono::seconds(5)};
    // How the client waits between the attempts of the metadata edit and the preference update;
    // tests pass one that only records the wait.
    std::function<void(std::chrono::milliseconds)> pause = [](std::chrono::milliseconds duration) {
        std::this_thread::sleep_for(duration);
    };
};

// The client of the media servers and of the account service: the account token and the
// transport its requests travel on. A plain value: copies share the transport.
//
// Every call blocks until its answer is in and either returns the decoded result or throws.
// Unless a call says otherwise, failures are APIError: serverConnectionFailed when the server
// has no usable connection or no safe address can be formed (nothing is sent), networkError
// when the transfer brings no answer, invalidResponse for an answer that is not HTTP or does
// not decode, httpError with the status for a status the call does not accept. Calls marked
// "transport errors pass" throw the transport's TransportError itself instead of networkError.
//
// Server requests go to the server's preferred connection with the server's own access token
// when it has one (else the account token) in "X-Plex-Token", never in the address; every key
// or name from outside is percent-encoded into the address, and an address that would lead
// to another host or port than the connection's is refused. Nothing here logs or retries.
class Client {
public:
    // The process's one transport (TLS verified, connections reused), made on first use.
    [[nodiscard]] static std::shared_ptr<HttpTransport> sharedTransport();

    explicit Client(std::string token, std::shared_ptr<HttpTransport> transport = sharedTransport(),
                    ClientSettings settings = {});

    [[nodiscard]] const std::string& token() const noexcept { return token_; }
    // The same client acting with another account token.
    [[nodiscard]] Client withToken(std::string token) const;

    // --- Account ----------------------------------------------------------------------------
    // The signed-in account. A refused status carries the service's first error message.
    [[nodiscard]] PlexUser getUser() const;
    // The account's resources in the service's order (relays included).
    [[nodiscard]] std::vector<PlexResource> getResources() const;

    // --- Discovery --------------------------------------------------------------------------
    // The resources that provide "server", each plain-http one probed on "/identity" in turn:
    // a server whose probe gets no answer is marked useSecureConnection. noServersFound when
    // the account has none; errors of getResources pass unchanged.
    [[nodiscard]] std::vector<PlexResource> findServers() const;
    // The server's version from "/identity", whatever the status; absent on any failure.
    [[nodiscard]] std::optional<PlexServerVersion> getServerVersion(const PlexResource& server) const;

    // --- Maintenance: library scans and server upkeep (status 200 only) ----------------------
    // Refreshes a section; with force, its items' metadata from the agents as well.
    void refreshLibrary(const PlexResource& server, const std::string& sectionKey, bool force) const;
    // Scans a section for new or changed files; with a path, only that folder (sent unmapped).
    void scanLibraryPath(const PlexResource& server, const std::string& sectionKey,
                         const std::optional<std::string>& path) const;
    void deleteLibraryIndexes(const PlexResource& server, const std::string& sectionKey) const;
    void emptyTrash(const PlexResource& server, const std::string& sectionKey) const;
    void cleanBundles(const PlexResource& server) const;
    void optimizeDatabase(const PlexResource& server) const;

    // --- Butler -----------------------------------------------------------------------------
    // The butler's tasks. A body that does not decode prints its first 2,000 characters to
    // standard output and throws the JSONError itself.
    [[nodiscard]] std::vector<ButlerTaskStatus> getButlerStatus(const PlexResource& server) const;
    // Absent (no error) when the answer does not name both hours.
    [[nodiscard]] std::optional<ButlerSchedule> getButlerSchedule(const PlexResource& server) const;
    // Any refused status or unreadable answer is invalidResponse.
    [[nodiscard]] ButlerPreferences getButlerPreferences(const PlexResource& server) const;
    void setButlerSchedule(const PlexResource& server, int64_t startHour, int64_t endHour) const;
    // One query item per entry; an answer that is not HTTP is httpError with status 0.
    void setServerPreferences(const PlexResource& server, const std::map<std::string, std::string>& values) const;
    void disableAllButlerTasks(const PlexResource& server) const;
    void restoreButlerPreferences(const PlexResource& server, int64_t startHour, int64_t endHour,
                                  const std::map<std::string, bool>& taskPreferences) const;
    // Starts a task by its server name; 200 and 202 are success.
    void runButlerTask(const PlexResource& server, const std::string& name) const;

    // --- Library section preferences, creation and deletion ------------------------------
    [[nodiscard]] std::vector<LibraryPreferences::Setting> getLibraryPreferences(const PlexResource& server,
                                                                                const std::string& sectionKey) const;
    // Sends nothing for an empty map.
    void setLibraryPreferences(const PlexResource& server, const std::string& sectionKey,
                               const std::map<std::string, std::string>& preferences) const;
    void deleteLibrarySection(const PlexResource& server, const std::string& sectionKey) const;
    // 200 and 201 are success; the new section's key is not returned.
    void createLibrary(const PlexResource& server, const std::string& name, const std::string& type,
                       const std::string& agent, const std::string& scanner, const std::string& language,
                       const std::vector<std::string>& locations,
                       const std::optional<std::map<std::string, std::string>>& preferences) const;

    // --- Account users and home users -------------------------------------------------------
    [[nodiscard]] std::vector<PlexFriend> getFriends() const;
    [[nodiscard]] PlexFriend getFriend(int64_t id) const;
    // Accepts {"users":[...]} and a bare list.
    [[nodiscard]] std::vector<PlexHomeUser> getHomeUsers() const;
    // The home member's own account token; 200 and 201 are success.
    [[nodiscard]] std::string switchHomeUser(const std::string& uuid) const;
    // The home member's access token for one server, from the resources the service gives
    // that member; httpError 401 "Could not get PMS token for managed user" when there is none.
    [[nodiscard]] std::string getServerToken(const std::string& homeUserUUID, const std::string& machineIdentifier) const;

    // --- Watch state on a user's behalf (transport errors pass) ---------------------------
    // With a user token the server records the state for that user.
    void markWatched(const PlexResource& server, const std::string& ratingKey,
                     const std::optional<std::string>& userToken, std::optional<int64_t> userId) const;
    void setViewOffset(const PlexResource& server, const std::string& ratingKey, int64_t timeMilliseconds,
                       const std::optional<std::string>& userToken, std::optional<int64_t> userId) const;

    // --- Sharing and managed users ----------------------------------------------------------
    // The shares of one server, from the service's XML answer; on malformed XML, the shares
    // read before the fault.
    [[nodiscard]] std::vector<PlexSharedServer> getSharedServers(const std::string& machineIdentifier) const;
    // The calls below go to the clients API (transport errors pass; a refused status carries
    // the service's answer text).
    // The new managed user's id.
    [[nodiscard]] int64_t createManagedUser(const std::string& friendlyName,
                                            const std::optional<std::string>& restrictionProfile,
                                            const UserPermissions& sharingSettings) const;
    void setRestrictionProfile(int64_t userId, const std::optional<std::string>& profile) const;
    void updateSharingSettings(int64_t invitedId, const UserPermissions& permissions,
                               const ContentFilters& filters) const;
    // The new share's id.
    [[nodiscard]] int64_t shareServer(const std::string& machineIdentifier, int64_t invitedId,
                                      bool allLibraries) const;
    // Limits a share to the given library sections: entries the share already has for them
    // are kept as they are, the others added. An empty list leaves the share with no library.
    // Keys were given but none is a section number: SharingError, and nothing is sent.
    void updateSharedLibraries(int64_t sharedServerId, const std::vector<std::string>& libraryKeys) const;
    // Opens a share to every library of the server.
    void updateSharedLibraries(int64_t sharedServerId, AllLibraries) const;

    // --- Library sections and item listing --------------------------------------------------
    [[nodiscard]] std::vector<PlexLibrary> getLibraries(const PlexResource& server) const;
    // The section with exactly this key; absent when there is none.
    [[nodiscard]] std::optional<PlexLibrary> getLibrary(const PlexResource& server,
                                                        const std::string& sectionKey) const;
    // The first section whose title equals `title` when both are lower-cased; absent when none.
    [[nodiscard]] std::optional<PlexLibrary> getLibraryWithTitle(const PlexResource& server,
                                                                 const std::string& title) const;
    // One page of a section's items: `size` items from `start` (the whole section when both are
    // absent), external identifiers on request. A user token (and for a managed user the user's
    // id) reads the section as that user sees it.
    [[nodiscard]] LibraryItemsPage getLibraryItems(const PlexResource& server, const std::string& sectionKey,
                                                   std::optional<int64_t> start, std::optional<int64_t> size,
                                                   bool includeGuids,
                                                   const std::optional<std::string>& userToken = std::nullopt,
                                                   std::optional<int64_t> managedUserId = std::nullopt) const;
    // The section's folders on the server; empty when the server has no section with that key.
    [[nodiscard]] std::vector<std::string> getLibraryLocations(const PlexResource& server,
                                                               const std::string& sectionKey) const;
    // Every item of the section carrying the external identifier (exact text, "tmdb://603"), read
    // in pages of 200 until the listing is exhausted.
    [[nodiscard]] std::vector<PlexMediaItem> findItemsByGuid(const PlexResource& server, const std::string& sectionKey,
                                                             const std::string& guid) const;
    // Up to `limit` items of the section matching `query`, of one server item type (1 movie,
    // 2 show, 8 artist...) when given.
    [[nodiscard]] std::vector<PlexMediaItem> searchLibrary(const PlexResource& server, const std::string& sectionKey,
                                                           const std::string& query, std::optional<int64_t> type,
                                                           int64_t limit) const;
    // The values of one filter of a section ("genre", "label"), value key to title. A refused
    // status is invalidResponse; transport errors and the decoder's JSONError pass.
    [[nodiscard]] std::map<std::string, std::string> getFilterValues(const PlexResource& server,
                                                                     const std::string& sectionKey,
                                                                     const std::string& filter) const;

    // --- Item details -----------------------------------------------------------------------
    // The item's full detail; a body that does not decode is logged as a warning and is
    // invalidResponse, as is an answer without the item.
    [[nodiscard]] PlexDetailedItem getItemDetails(const PlexResource& server, const std::string& ratingKey,
                                                  bool includePreferences, bool includeGuids, bool includeExtras,
                                                  const std::optional<std::string>& userToken = std::nullopt,
                                                  std::optional<int64_t> managedUserId = std::nullopt) const;
    [[nodiscard]] DetailedItemWithJSON getItemDetailsWithRawJSON(const PlexResource& server,
                                                                 const std::string& ratingKey,
                                                                 bool includeExtras) const;

    // --- Metadata edits ---------------------------------------------------------------------
    // Writes the update in one edit. An address over 8,000 characters is sent without the
    // summary, which then follows by itself; an HTTP 400 refreshes the item and tries once more
    // after 2 seconds. Any other status is httpError "ratingKey=<key>".
    void updateMetadata(const PlexResource& server, const std::string& ratingKey, const MetadataUpdate& update) const;
    // Locks or unlocks fields by the server's names; any status but 200 is invalidResponse and
    // transport errors pass (as for setFieldValues).
    void setFieldsLocked(const PlexResource& server, const std::string& ratingKey,
                         const std::vector<std::string>& fields, bool locked) const;
    // Empties and unlocks fields; the names in `tagFields` are cleared as tag lists.
    void setFieldValues(const PlexResource& server, const std::string& ratingKey,
                        const std::vector<std::string>& fields, const std::set<std::string>& tagFields) const;
    // Writes the item's own preferences (empty values are left out). On HTTP 400 it heals itself:
    // explicit values and default resets ("-1") are sent apart, the item's metadata refreshed
    // and the rest retried three times after 5, 5 and 10 seconds, with progress lines on
    // standard output. Returns the keys still not applied; any other status is httpError.
    [[nodiscard]] PreferenceUpdateResult updateItemPreferences(
        const PlexResource& server, const std::string& ratingKey,
        const std::map<std::string, std::string>& preferences) const;

    // --- Collections --------------------------------------------------------------------------
    // Decode failures are httpError 200 with the decoder's description.
    [[nodiscard]] std::vector<PlexCollection> getCollections(const PlexResource& server,
                                                             const std::string& sectionKey) const;
    // The collection with its preferences; itemNotFound when the server lists none.
    [[nodiscard]] PlexCollection getCollection(const PlexResource& server, const std::string& ratingKey) const;
    [[nodiscard]] std::vector<PlexMediaItem> getCollectionItems(const PlexResource& server,
                                                                const std::string& collectionKey,
                                                                bool includeGuids) const;
    // Sends nothing when no argument is given. The sort title's lock is "1" unless `lockedFields`
    // is given without "titleSort".
    void updateCollection(const PlexResource& server, const std::string& ratingKey,
                          const std::optional<std::string>& title, const std::optional<std::string>& titleSort,
                          const std::optional<std::string>& summary, const std::optional<std::string>& contentRating,
                          const std::optional<std::vector<std::string>>& labels,
                          const std::optional<std::set<std::string>>& lockedFields) const;
    // Moves the items into this order one at a time; the first failing move ends it.
    void reorderCollectionItems(const PlexResource& server, const std::string& collectionKey,
                                const std::vector<std::string>& orderedKeys) const;
    // 200 and 204 are success.
    void deleteCollection(const PlexResource& server, const std::string& ratingKey) const;

    // --- Show hierarchy -----------------------------------------------------------------------
    [[nodiscard]] std::vector<PlexSeason> getSeasons(const PlexResource& server, const std::string& showKey) const;
    [[nodiscard]] std::vector<PlexEpisode> getEpisodes(const PlexResource& server, const std::string& seasonKey) const;
    // Every episode of the show, season by season.
    [[nodiscard]] std::vector<PlexEpisode> getAllEpisodes(const PlexResource& server, const std::string& showKey) const;

    // --- Music ----------------------------------------------------------------------------
    [[nodiscard]] std::vector<PlexAlbum> getAlbums(const PlexResource& server, const std::string& artistKey) const;
    // The artist's albums as listed under the artist, followed by those that only the section's
    // album listing names for the artist.
    [[nodiscard]] std::vector<PlexAlbum> getArtistAlbums(const PlexResource& server, const std::string& sectionKey,
                                                         const std::string& artistKey) const;
    [[nodiscard]] std::vector<PlexTrack> getTracks(const PlexResource& server, const std::string& albumKey) const;
    [[nodiscard]] std::vector<PlexTrack> getAllTracks(const PlexResource& server, const std::string& artistKey) const;

    // --- Photos -----------------------------------------------------------------------------
    [[nodiscard]] PhotoAlbumsPage getPhotoAlbums(const PlexResource& server, const std::string& sectionKey,
                                                 std::optional<int64_t> start, std::optional<int64_t> size) const;
    [[nodiscard]] std::vector<PlexPhoto> getAlbumPhotos(const PlexResource& server, const PlexPhotoAlbum& album) const;
    // Every photo of the section, album by album.
    [[nodiscard]] std::vector<PlexPhoto> getAllPhotos(const PlexResource& server, const std::string& sectionKey) const;
    // itemNotFound when the server lists no photo.
    [[nodiscard]] PlexPhoto getPhotoItem(const PlexResource& server, const std::string& ratingKey) const;

    // --- Playlists --------------------------------------------------------------------------
    // A playlist listing that does not decode is httpError 0 with the decoder's description.
    [[nodiscard]] std::vector<PlexPlaylist> getPlaylists(const PlexResource& server) const;
    [[nodiscard]] std::vector<PlaylistMediaItem> getPlaylistItems(const PlexResource& server,
                                                                  const std::string& playlistKey) const;
    // Sends nothing when neither is given.
    void updatePlaylist(const PlexResource& server, const std::string& ratingKey,
                        const std::optional<std::string>& title, const std::optional<std::string>& summary) const;
    // A new empty playlist of `type` ("audio", "video", "photo"); returns its rating key.
    [[nodiscard]] std::string createPlaylist(const PlexResource& server, const std::string& title,
                                             const std::string& type, const std::optional<std::string>& summary) const;
    // Adds the items one request each; returns how many the server took. A key the server
    // refuses is skipped, so a result below the list's length means items are missing.
    [[nodiscard]] int64_t addItemsToPlaylist(const PlexResource& server, const std::string& playlistKey,
                                             const std::vector<std::string>& ratingKeys) const;

    // --- Item upkeep ----------------------------------------------------------------------
    // Only status 200 is success.
    void updateSummary(const PlexResource& server, const std::string& ratingKey, const std::string& summary,
                       const std::optional<std::string>& locked) const;
    void refreshMetadata(const PlexResource& server, const std::string& ratingKey) const;
    // Puts the item after `after`, or first without it. Any status but 200 is invalidResponse;
    // transport errors pass.
    void moveCollectionItem(const PlexResource& server, const std::string& collectionKey, const std::string& itemKey,
                            const std::optional<std::string>& after) const;
    // Sends an item's preferences to the connection address `uri` with `token`; returns the
    // status, whatever it is. Transport errors pass.
    [[nodiscard]] int putItemPreferences(const std::string& uri, const std::string& ratingKey,
                                         const std::map<std::string, std::string>& preferences,
                                         const std::string& token) const;
    // Uploads a poster, background, clear logo or square art ("posters", "arts", "clearLogos",
    // "squareArts"): the bytes as they are, PNG when the file name ends in ".png", else JPEG.
    void uploadImage(const PlexResource& server, const std::string& ratingKey, const std::string& element,
                     const std::string& data, const std::string& filename) const;

private:
    // The server's own token, else the account token.
    [[nodiscard]] const std::string& tokenFor(const PlexResource& server) const;
    // Sends the request; a transfer without answer becomes APIError::networkError.
    [[nodiscard]] HttpResponse send(const HttpRequest& request) const;
    // The standard exchange with a server: `method` on the preferred connection's address for
    // `path` and `query`, the frame's headers with the server's token, no body, the status
    // checked against `accepted`.
    HttpResponse exchangeWithServer(const PlexResource& server, const std::string& method, const std::string& path,
                                    const std::vector<QueryItem>& query, std::initializer_list<int> accepted) const;
    // Sends the request; TransportError passes unchanged.
    [[nodiscard]] HttpResponse sendPassingTransportErrors(const HttpRequest& request) const;
    // The client's identity as the clients API takes it: six query items, token included.
    [[nodiscard]] std::vector<QueryItem> clientsAPIIdentity() const;
    // A request to the clients API; transport errors pass.
    [[nodiscard]] HttpResponse sendToClientsAPI(const std::string& method, const std::string& path,
                                                const std::vector<QueryItem>& query, HttpHeaders headers,
                                                std::string body) const;
    // The edit and its one retry after a refresh.
    void updateMetadata(const PlexResource& server, const std::string& ratingKey, const MetadataUpdate& update,
                        bool retryAfterRefresh) const;
    // A field edit of setFieldsLocked and setFieldValues.
    void putFieldEdit(const PlexResource& server, const std::string& ratingKey,
                      const std::vector<QueryItem>& query) const;
    // The preference update; the nested runs of its settings recovery do not heal themselves.
    [[nodiscard]] PreferenceUpdateResult updateItemPreferences(const PlexResource& server, const std::string& ratingKey,
                                                               const std::map<std::string, std::string>& preferences,
                                                               bool selfHeal) const;
    void putSharedServerState(int64_t sharedServerId, const std::vector<int64_t>& wantedIds, bool allLibraries) const;

    std::string token_;
    std::shared_ptr<HttpTransport> transport_;
    ClientSettings settings_;
};

}  // namespace korvessa::PlexAPI
