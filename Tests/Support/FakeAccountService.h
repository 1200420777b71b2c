#pragma once

#include "PlexAPI/ServiceAddresses.h"
#include "Support/FakeAccount.h"
#include "Support/FakeHttpServer.h"

#include <functional>
#include <mutex>
#include <string>

namespace korvessa::testing {

class FakeMediaServer;

// The account service and its clients API on loopback, both under baseURL(): the version-2
// JSON paths under "/api/v2", the shares of a server as XML under "/api/servers". It checks
// the token ("X-Plex-Token" header, or query item as the clients API sends it): the account's
// own, or a home member's after a switch; any other gets 401 with the service's error body.
// Edits (new managed users, shares, settings) are kept and seen on the next read.
class FakeAccountService : public FakeHttpServer {
public:
    explicit FakeAccountService(std::string token = "account-token", FakeAccount account = {}, int port = 0);
    FakeAccountService(const FakeAccountService&) = delete;
    FakeAccountService& operator=(const FakeAccountService&) = delete;
    FakeAccountService(FakeAccountService&&) = delete;
    FakeAccountService& operator=(FakeAccountService&&) = delete;
    ~FakeAccountService() override;

    // An account with two friends, a home with an admin and a managed member, and a player.
    [[nodiscard]] static FakeAccount demoAccount();

    [[nodiscard]] const std::string& token() const noexcept { return token_; }
    // Where a client finds this service: account and clients API both here.
    [[nodiscard]] PlexAPI::ServiceAddresses addresses() const;

    // Lists `server` as an owned resource named `name` with one local connection to it, and
    // lets every home member with a token for it in (FakeHomeUser::serverTokens).
    void addServer(FakeMediaServer& server, const std::string& name);

    [[nodiscard]] FakeAccount account() const;
    void mutate(const std::function<void(FakeAccount&)>& change);

private:
    // The caller's account token: the account's own or a home member's.
    struct Caller {
        const FakeHomeUser* member = nullptr;  // null: the account itself
    };
    using AccountHandler = std::function<void(const RecordedRequest& request, const std::vector<std::string>& captures,
                                              const Caller& caller, FakeAccount& account, httplib::Response& response)>;

    void serve(std::string method, const std::string& pathPattern, AccountHandler handler);
    void registerAccountRoutes();
    void registerClientsRoutes();

    const std::string token_;
    mutable std::mutex mutex_;
    FakeAccount account_;
};

}  // namespace korvessa::testing
