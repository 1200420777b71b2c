/*
 * Implements the ClientTest helpers and apiErrorOf: a loopback port with no listener, picking the
 * single recorded request, filtering headers down to those the client set itself, the frame's
 * expected header list, and catching an APIError from a call.
 */
#include "ClientFixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace korvessa::testing {

int ClientTest::closedPort() {
    // A port that was free a moment ago and has no listener: bind, read the port, close.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed sin_port of 0 lets the system pick a free port, which getsockname then reads
    // back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

RecordedRequest ClientTest::onlyRequest(const FakeHttpServer& fake) {
    const std::vector<RecordedRequest> requests = fake.requests();
    // EXPECT_EQ only records a failure and does not stop the test, so an empty list returns a
    // default request instead of reading past the end. With several requests, the last one is
    // returned.
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? RecordedRequest{} : requests.back();
}

HttpFields ClientTest::clientHeaders(const RecordedRequest& request) {
    HttpFields own;
    // libcurl sends "Accept: */*" of its own when the request names none.
    std::copy_if(request.headers.begin(), request.headers.end(), std::back_inserter(own), [](const auto& field) {
        // Only X-Plex-* fields, a non-default Accept and Content-Type are kept. Transport fields
        // drop out, so tests compare just what the client chose to send.
        return field.first.starts_with("X-Plex-") || (field.first == "Accept" && field.second != "*/*") ||
               field.first == "Content-Type";
    });
    return own;
}

HttpFields ClientTest::frameHeaders(const std::string& token) {
    // Listed in the order the client sends the frame headers, since tests compare these lists
    // directly.
    return {{"X-Plex-Token", token},
            {"Accept", "application/json"},
            {"X-Plex-Client-Identifier", "Korvessa"},
            {"X-Plex-Product", "Korvessa"},
            {"X-Plex-Version", "1.0.0"}};
}

std::optional<PlexAPI::APIError> apiErrorOf(const std::function<void()>& call) {
    try {
        // Only APIError is caught; any other exception leaves the helper and fails the test.
        call();
    } catch (const PlexAPI::APIError& error) {
        return error;
    }
    return std::nullopt;
}

}  // namespace korvessa::testing
