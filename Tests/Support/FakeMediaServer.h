#pragma once

#include "Support/FakeHttpServer.h"
#include "Support/FakeMediaLibrary.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace korvessa::testing {

// A media server on loopback. It answers with the server's JSON shapes from its library
// (FakeMediaLibrary, its items in FakeMediaItems), keeps every edit for the next read, and
// refuses a request whose "X-Plex-Token" (header, or query item) it does not accept with 401.
// "/identity" needs no token, as on the real server.
class FakeMediaServer : public FakeHttpServer {
public:
    // `token` is the owner's access token for this server; `port` 0 picks a free one.
    explicit FakeMediaServer(std::string token = "server-token", FakeMediaLibrary library = FakeMediaLibrary::demo(),
                             std::string machineIdentifier = "fake-machine-1", int port = 0);
    FakeMediaServer(const FakeMediaServer&) = delete;
    FakeMediaServer& operator=(const FakeMediaServer&) = delete;
    FakeMediaServer(FakeMediaServer&&) = delete;
    FakeMediaServer& operator=(FakeMediaServer&&) = delete;
    ~FakeMediaServer() override;

    [[nodiscard]] const std::string& token() const noexcept { return token_; }
    [[nodiscard]] const std::string& machineIdentifier() const noexcept { return machineIdentifier_; }

    // Lets another token in (a home user's server token).
    void acceptToken(const std::string& token);
    // The version text "/identity" reports.
    void setVersion(const std::string& version);

    [[nodiscard]] FakeMediaLibrary library() const;
    // Changes the library under the server's lock.
    void mutate(const std::function<void(FakeMediaLibrary&)>& change);

private:
    using LibraryHandler = std::function<void(const RecordedRequest& request, const std::vector<std::string>& captures,
                                              FakeMediaLibrary& library, httplib::Response& response)>;

    // A route that checks the token, then runs `handler` on the library under the lock.
    void serve(std::string method, const std::string& pathPattern, LibraryHandler handler);
    void registerRoutes();
    // The sections' items, collections and playlists (FakeMediaServerItemRoutes.cpp).
    void registerItemRoutes();

    const std::string token_;
    const std::string machineIdentifier_;
    mutable std::mutex mutex_;
    FakeMediaLibrary library_;
    std::set<std::string> acceptedTokens_;
    std::string version_ = "1.43.3.10828-a1b2c3d4";
};

}  // namespace korvessa::testing
