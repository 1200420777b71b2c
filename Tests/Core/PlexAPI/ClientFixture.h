#pragma once

#include "Foundation/CurlTransport.h"
#include "PlexAPI/APIError.h"
#include "PlexAPI/Client.h"

#include "Support/FakeAccountService.h"
#include "Support/FakeMediaServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::testing {

// A client talking over real HTTP to a fake media server ("Den") and a fake account service
// that lists it, with the demo library and account.
class ClientTest : public ::testing::Test {
protected:
    ClientTest() { account.addServer(media, "Den"); }

    // The media server as discovery reports it: its own token, one local plain-http connection.
    [[nodiscard]] PlexAPI::PlexResource server() const {
        PlexAPI::PlexResource resource;
        resource.name = "Den";
        resource.product = "Plex Media Server";
        resource.productVersion = "1.43.3.10828";
        resource.platform = "Linux";
        resource.platformVersion = "6.1";
        resource.device = "PC";
        resource.clientIdentifier = media.machineIdentifier();
        resource.provides = "server";
        resource.owned = true;
        resource.accessToken = media.token();
        resource.connections = {{media.baseURL(), true, "http"}};
        return resource;
    }

    // A server whose only connection is a loopback port nobody listens on.
    [[nodiscard]] static PlexAPI::PlexResource unreachableServer() {
        PlexAPI::PlexResource resource;
        resource.name = "Gone";
        resource.provides = "server";
        resource.connections = {{"http://127.0.0.1:" + std::to_string(closedPort()), true, "http"}};
        return resource;
    }

    [[nodiscard]] static PlexAPI::PlexResource withoutConnections() {
        PlexAPI::PlexResource resource;
        resource.name = "Nowhere";
        resource.provides = "server";
        return resource;
    }

    // A loopback port that refuses connections.
    [[nodiscard]] static int closedPort();

    // The one request the fake recorded.
    [[nodiscard]] static RecordedRequest onlyRequest(const FakeHttpServer& fake);

    // The request's own fields (the transport's Host, Content-Length, Accept-Encoding and
    // default "Accept" left out), in the order sent.
    [[nodiscard]] static HttpFields clientHeaders(const RecordedRequest& request);

    // The frame's five headers with `token`.
    [[nodiscard]] static HttpFields frameHeaders(const std::string& token);

    FakeMediaServer media{"server-token"};
    FakeAccountService account{"account-token", FakeAccountService::demoAccount()};
    std::shared_ptr<HttpTransport> transport = std::make_shared<CurlTransport>();
    PlexAPI::Client client{"account-token", transport,
                           PlexAPI::ClientSettings{account.addresses(), std::chrono::milliseconds(500)}};
};

// The APIError `call` throws, or absent when it throws nothing (any other exception fails).
[[nodiscard]] std::optional<PlexAPI::APIError> apiErrorOf(const std::function<void()>& call);

}  // namespace korvessa::testing
