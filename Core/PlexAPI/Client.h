#pragma once

#include "Foundation/HttpTransport.h"
#include "PlexAPI/ButlerPreferences.h"
#include "PlexAPI/ButlerStatusResponse.h"
#include "PlexAPI/ContentFilters.h"
#include "PlexAPI/LibraryPreferences.h"
#include "PlexAPI/PlexFriend.h"
#include "PlexAPI/PlexHomeUser.h"
#include "PlexAPI/PlexResource.h"
#include "PlexAPI/PlexServerVersion.h"
#include "PlexAPI/PlexSharedServer.h"
#include "PlexAPI/PlexUser.h"
#include "PlexAPI/ServiceAddresses.h"
#include "PlexAPI/URL.h"
#include "PlexAPI/UserPermissions.h"

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// Every library of a server, now and later; see Client::updateSharedLibraries.
struct AllLibraries {};

// Where the client's account-service requests go and how long it waits for "/identity".
struct ClientSettings {
    ServiceAddresses addresses = ServiceAddresses::fromEnvironment();
    // How long discovery's probe and the version read wait for "/identity".
    std::chrono::milliseconds identityTimeout{std::chrono::seconds(5)};
};

// The client of the media servers and of the account service: the account token and the
// transport its requests travel on. A plain value: copies share the transport. Every call is
// const and the shared transport may be used from any thread, so one client may serve
// several threads at once.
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
    [[nodiscard]] std::string getServerToken(const std::string& homeUserUUID,
                                             const std::string& machineIdentifier) const;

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
    [[nodiscard]] int64_t shareServer(const std::string& machineIdentifier, int64_t invitedId, bool allLibraries) const;
    // Limits a share to the given library sections: entries the share already has for them
    // are kept as they are, the others added. An empty list leaves the share with no library.
    // Keys were given but none is a section number: SharingError, and nothing is sent.
    void updateSharedLibraries(int64_t sharedServerId, const std::vector<std::string>& libraryKeys) const;
    // Opens a share to every library of the server.
    void updateSharedLibraries(int64_t sharedServerId, AllLibraries) const;

    // --- Item upkeep ----------------------------------------------------------------------
    // Any HTTP status counts as success.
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

private:
    // The server's own token, else the account token.
    [[nodiscard]] const std::string& tokenFor(const PlexResource& server) const;
    // Sends the request; a transfer without answer becomes APIError::networkError.
    [[nodiscard]] HttpResponse send(const HttpRequest& request) const;
    // The standard exchange with a server: `method` on the preferred connection's address for
    // `path` and `query`, the frame's headers with the server's token, no body, the status
    // checked against `accepted`; returns the answer.
    [[nodiscard]] HttpResponse exchangeWithServer(const PlexResource& server, const std::string& method,
                                                  const std::string& path, const std::vector<QueryItem>& query,
                                                  std::initializer_list<int> accepted) const;
    // The same exchange for a call whose answer body is not read.
    void sendToServer(const PlexResource& server, const std::string& method, const std::string& path,
                      const std::vector<QueryItem>& query, std::initializer_list<int> accepted) const;
    // Sends the request; TransportError passes unchanged.
    [[nodiscard]] HttpResponse sendPassingTransportErrors(const HttpRequest& request) const;
    // The client's identity as the clients API takes it: six query items, token included.
    [[nodiscard]] std::vector<QueryItem> clientsAPIIdentity() const;
    // A request to the clients API; transport errors pass.
    [[nodiscard]] HttpResponse sendToClientsAPI(const std::string& method, const std::string& path,
                                                const std::vector<QueryItem>& query, HttpHeaders headers,
                                                std::string body) const;
    void putSharedServerState(int64_t sharedServerId, const std::vector<int64_t>& wantedIds, bool allLibraries) const;

    std::string token_;
    std::shared_ptr<HttpTransport> transport_;
    ClientSettings settings_;
};

}  // namespace korvessa::PlexAPI
