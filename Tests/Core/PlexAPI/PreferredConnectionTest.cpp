#include "PlexAPI/PlexResource.h"

#include <gtest/gtest.h>

namespace {

using korvessa::PlexAPI::PlexResource;
using Connection = PlexResource::Connection;

const Connection kLocalIP{"http://192.168.1.20:32400", true, "http"};
const Connection kLocalDirect{"https://192-168-1-20.abc123.plex.direct:32400", true, "https"};
const Connection kRemoteDirect{"https://81-2-3-4.abc123.plex.direct:32400", false, "https"};
const Connection kRemotePlain{"http://81.2.3.4:32400", false, "http"};

// Builds a resource with only its connection list and secure flag set, leaving every other field
// default.
PlexResource resource(std::vector<Connection> connections, bool secure = false) {
    PlexResource server;
    server.connections = std::move(connections);
    server.useSecureConnection = secure;
    return server;
}

// Each case lists the connections, the secure flag and the expected choice, and runs in table
// order. With no protocol, a connection counts as https by its URI scheme. An empty list yields no
// connection.
TEST(PreferredConnection, ChoosesByPassesInOrder) {
    struct Case {
        const char* what;
        std::vector<Connection> connections;
        bool secure;
        std::optional<Connection> chosen;
    };
    const Connection secureLocalIP{"https://192.168.1.20:32400", true, "https"};
    const Connection httpsProtocolPlainURI{"http://10.0.0.2:32400", true, "https"};
    const std::vector<Case> cases = {
        {"local IP before direct domain", {kLocalDirect, kLocalIP}, false, kLocalIP},
        {"local IP switched to https", {kLocalDirect, kLocalIP}, true, secureLocalIP},
        {"protocol https is left alone", {httpsProtocolPlainURI}, true, httpsProtocolPlainURI},
        {"only direct-domain locals: first, never switched", {kRemotePlain, kLocalDirect}, true, kLocalDirect},
        {"no local: first https", {kRemotePlain, kRemoteDirect}, true, kRemoteDirect},
        {"no https either: first", {kRemotePlain, {"http://x:1", false, std::nullopt}}, true, kRemotePlain},
        {"https by address when protocol is absent",
         {kRemotePlain, {"https://y:2", false, std::nullopt}},
         false,
         Connection{"https://y:2", false, std::nullopt}},
        {"no connections", {}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resource(c.connections, c.secure).preferredConnection(), c.chosen) << c.what;
    }
}

TEST(PreferredConnection, SwitchReplacesEveryPlainScheme) {
    const Connection odd{"http://10.0.0.9:32400/x?u=http://a", true, std::nullopt};
    const Connection chosen = resource({odd}, true).preferredConnection().value();
    EXPECT_EQ(chosen.uri, "https://10.0.0.9:32400/x?u=https://a");
    EXPECT_EQ(chosen.protocol, "https");
    EXPECT_TRUE(chosen.local);
}

}  // namespace
