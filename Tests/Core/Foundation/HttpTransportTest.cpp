/*
 * Tests URL redaction and the curl-based transport against an in-process fake server. redactedURL
 * is checked on its own. The CurlTransportTest fixture starts an EchoServer and one shared
 * CurlTransport. Each test sends requests built by makeRequest and inspects both the response and
 * the requests the server recorded. A status of any value comes back as a response, while failures
 * to send arrive as TransportError, whose case failureCase returns. Separate tests cover a stopped
 * server, an untrusted certificate and schemes other than HTTP.
 */
#include "Foundation/CurlTransport.h"
#include "Foundation/HttpTransport.h"

#include "Support/FakeHttpServer.h"
#include "Support/ScopedEnvironmentVariable.h"
#include "Support/SelfSignedCertificate.h"
#include "Support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using korvessa::CurlTransport;
using korvessa::HttpHeaders;
using korvessa::HttpRequest;
using korvessa::HttpResponse;
using korvessa::redactedURL;
using korvessa::TransportError;
using korvessa::testing::FakeFailure;
using korvessa::testing::FakeHttpServer;
using korvessa::testing::RecordedRequest;
using std::chrono::milliseconds;
using namespace std::string_literals;

// --- redactedURL ---

TEST(RedactedURL, ReplacesTheTokenValueAndKeepsEverythingElse) {
    // Only the token's value is replaced; host, port, other parameters and the fragment stay as
    // written.
    EXPECT_EQ(redactedURL("http://192.168.1.5:32400/library/sections?X-Plex-Token=abc123&type=1"),
              "http://192.168.1.5:32400/library/sections?X-Plex-Token=<redacted>&type=1");
    EXPECT_EQ(redactedURL("https://h/p?a=1&X-Plex-Token=secret"), "https://h/p?a=1&X-Plex-Token=<redacted>");
    EXPECT_EQ(redactedURL("https://h/p?X-Plex-Token=secret#part"), "https://h/p?X-Plex-Token=<redacted>#part");
}

// The name is matched without regard to case and after percent-decoding, so %2D and %2d count as a
// hyphen. An empty value still gets the marker.
TEST(RedactedURL, CatchesEveryTokenWhateverTheCaseOrEncodingOfItsName) {
    EXPECT_EQ(redactedURL("http://h/?x-plex-token=a&X-PLEX-TOKEN=b&X%2DPlex%2dToken=c"),
              "http://h/?x-plex-token=<redacted>&X-PLEX-TOKEN=<redacted>&X%2DPlex%2dToken=<redacted>");
    EXPECT_EQ(redactedURL("http://h/?X-Plex-Token="), "http://h/?X-Plex-Token=<redacted>");
}

// Left unchanged are a URL with no query, names that merely contain the token name, a bare name
// with no "=", text after "#", an empty string and an empty query.
TEST(RedactedURL, LeavesOtherAddressesAlone) {
    EXPECT_EQ(redactedURL("http://h/library/metadata/12"), "http://h/library/metadata/12");
    EXPECT_EQ(redactedURL("http://h/p?X-Plex-Token2=a&MyX-Plex-Token=b&X-Plex-Token"),
              "http://h/p?X-Plex-Token2=a&MyX-Plex-Token=b&X-Plex-Token");
    EXPECT_EQ(redactedURL("http://h/p#?X-Plex-Token=inFragment"), "http://h/p#?X-Plex-Token=inFragment");
    EXPECT_EQ(redactedURL(""), "");
    EXPECT_EQ(redactedURL("http://h/p?"), "http://h/p?");
}

// --- CurlTransport against the fake ---

// Answers with what it got, and a few fixed answers.
class EchoServer : public FakeHttpServer {
public:
    // The echo route answers 201 with the method in a header and the request body sent back. The
    // other routes give a fixed text, any status taken from the path, a redirect, and a 5,000-item
    // JSON array used by the compression test.
    EchoServer() {
        const auto echo = [](const RecordedRequest& request, const auto&, httplib::Response& response) {
            response.status = 201;
            response.set_header("X-Method", request.method);
            response.set_content(request.body, "application/octet-stream");
        };
        for (const char* method : {"POST", "PUT", "PATCH", "DELETE", "OPTIONS"}) route(method, "/echo", echo);
        route("GET", "/hello", [](const RecordedRequest&, const auto&, httplib::Response& response) {
            response.set_header("X-Answer", "first");
            response.set_content("Hello", "text/plain");
        });
        // The only capture is the digits after /status/, turned into the answer's status.
        route("GET", "/status/([0-9]+)", [](const RecordedRequest&, const auto& captures, httplib::Response& response) {
            response.status = std::stoi(captures.at(0));
            response.set_content("status " + captures.at(0), "text/plain");
        });
        route("GET", "/moved", [](const RecordedRequest&, const auto&, httplib::Response& response) {
            response.status = 302;
            response.set_header("Location", "/hello");
        });
        route("GET", "/large", [](const RecordedRequest&, const auto&, httplib::Response& response) {
            std::string body = "[";
            for (int i = 0; i < 5000; ++i) body += (i > 0 ? ",\"item " : "\"item ") + std::to_string(i) + "\"";
            body += "]";
            response.set_content(body, "application/json");
        });
    }
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;
    EchoServer(EchoServer&&) = delete;
    EchoServer& operator=(EchoServer&&) = delete;
    // Stops serving when the fixture is destroyed; copying and moving are deleted.
    ~EchoServer() override { stop(); }
};

// Every request gets a 10-second timeout unless a test overrides it.
HttpRequest makeRequest(std::string method, std::string url, HttpHeaders headers = {}, std::string body = {}) {
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.body = std::move(body);
    request.timeout = std::chrono::seconds(10);
    return request;
}

// Returns the case of the error that send throws, after checking that its message is not empty. If
// send succeeds, it records a failure and returns other.
TransportError::Case failureCase(CurlTransport& transport, const HttpRequest& request) {
    try {
        (void)transport.send(request);
    } catch (const TransportError& error) {
        EXPECT_FALSE(error.message().empty());
        return error.errorCase();
    }
    ADD_FAILURE() << "the request did not fail";
    return TransportError::Case::other;
}

// The server is declared first, so it is built before the transport and destroyed after it.
class CurlTransportTest : public ::testing::Test {
protected:
    EchoServer server;
    CurlTransport transport;
};

// Header lookup ignores case and gives nullopt for an absent name, and a GET with no body sends no
// Content-Length.
TEST_F(CurlTransportTest, GetReturnsStatusHeadersAndBody) {
    const HttpResponse response = transport.send(makeRequest("GET", server.baseURL() + "/hello"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "Hello");
    EXPECT_EQ(response.header("x-answer"), "first");
    EXPECT_EQ(response.header("Content-Type"), "text/plain");
    EXPECT_EQ(response.header("X-Missing"), std::nullopt);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/hello");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[0].header("Content-Length"), std::nullopt);
}

// The loop walks the recorded headers in order and keeps only the caller's names, so the
// comparison checks both order and value. An empty value is sent, not dropped.
TEST_F(CurlTransportTest, SendsTheCallersHeadersInOrderIncludingEmptyValues) {
    const HttpHeaders headers{{"X-Plex-Token", ""},
                              {"Accept", "application/json"},
                              {"X-Plex-Client-Identifier", "Korvessa"},
                              {"X-Plex-Product", "Korvessa"},
                              {"X-Plex-Version", "1.0.0"}};
    (void)transport.send(makeRequest("GET", server.baseURL() + "/hello", headers));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1U);
    HttpHeaders sent;
    for (const auto& field : requests[0].headers) {
        for (const auto& [name, value] : headers) {
            if (field.first == name) sent.push_back(field);
        }
    }
    EXPECT_EQ(sent, headers);
    EXPECT_EQ(requests[0].header("X-Plex-Token"), "");
}

// The query is sent exactly as written, not re-encoded or reordered. The fake decodes the items
// itself: %20 is a space, %26 is "&", and repeated names are kept.
TEST_F(CurlTransportTest, KeepsTheQueryAsWritten) {
    (void)transport.send(makeRequest("GET", server.baseURL() + "/hello?b=2&a=%20x%26&a=1&X-Plex-Container-Start=0"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].query, "b=2&a=%20x%26&a=1&X-Plex-Container-Start=0");
    const korvessa::testing::HttpFields items{{"b", "2"}, {"a", " x&"}, {"a", "1"}, {"X-Plex-Container-Start", "0"}};
    EXPECT_EQ(requests[0].queryItems, items);
}

// The s suffix keeps the string past its embedded NUL: seven bytes of JSON, the NUL, one 0xff byte
// and " binary" make 16.
TEST_F(CurlTransportTest, PostsTheBodyBytesExactlyWithTheCallersContentType) {
    const std::string body = "{\"a\":1}\0\xff binary"s;
    const HttpResponse response =
        transport.send(makeRequest("POST", server.baseURL() + "/echo", {{"Content-Type", "application/json"}}, body));
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, body);

    const RecordedRequest request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Content-Length"), "16");
    EXPECT_EQ(request.header("Expect"), std::nullopt);
}

// A 2 MiB body is sent whole, with no Content-Type added when the caller gives none and no Expect
// header.
TEST_F(CurlTransportTest, AddsNoContentTypeOfItsOwnAndNoExpectForLargeBodies) {
    const std::string body(std::size_t{2} * 1024 * 1024, 'x');
    const HttpResponse response = transport.send(makeRequest("PUT", server.baseURL() + "/echo", {}, body));
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body.size(), body.size());
    const RecordedRequest request = server.requests().at(0);
    EXPECT_EQ(request.header("Content-Type"), std::nullopt);
    EXPECT_EQ(request.header("Expect"), std::nullopt);
    EXPECT_EQ(request.body, body);
}

// Four echo requests and one HEAD make five recorded requests; the HEAD answer has an empty body.
TEST_F(CurlTransportTest, SendsEveryMethodAsNamed) {
    for (const char* method : {"PUT", "PATCH", "DELETE", "OPTIONS"}) {
        const HttpResponse response = transport.send(makeRequest(method, server.baseURL() + "/echo"));
        EXPECT_EQ(response.status, 201) << method;
        EXPECT_EQ(response.header("X-Method"), method);
    }
    const HttpResponse head = transport.send(makeRequest("HEAD", server.baseURL() + "/hello"));
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 5U);
    EXPECT_EQ(requests[0].method, "PUT");
    // A body-carrying method without a body still says so, as servers expect of PUT.
    EXPECT_EQ(requests[0].header("Content-Length"), "0");
    EXPECT_EQ(requests[1].method, "PATCH");
    EXPECT_EQ(requests[2].method, "DELETE");
    EXPECT_EQ(requests[3].method, "OPTIONS");
    EXPECT_EQ(requests[4].method, "HEAD");
}

// 204 and error statuses come back as ordinary responses with their bodies, including a failure
// forced by the fake.
TEST_F(CurlTransportTest, ReturnsErrorStatusesInsteadOfThrowing) {
    for (const int status : {204, 400, 401, 404, 500, 503}) {
        const HttpResponse response =
            transport.send(makeRequest("GET", server.baseURL() + "/status/" + std::to_string(status)));
        EXPECT_EQ(response.status, status);
    }
    server.failPath("/hello", FakeFailure::withStatus(503, "busy"));
    const HttpResponse failed = transport.send(makeRequest("GET", server.baseURL() + "/hello"));
    EXPECT_EQ(failed.status, 503);
    EXPECT_EQ(failed.body, "busy");
}

// times(1) limits the forced 500 to one request. malformedBody answers 200 with a JSON type and a
// body that does not parse. After clearFailures the route answers normally, and an unknown path
// gives 404. /hello is reached four times in all.
TEST_F(CurlTransportTest, FakeFailuresCanBeLimitedAndCleared) {
    server.failPath("/hello", FakeFailure::withStatus(500).times(1));
    EXPECT_EQ(transport.send(makeRequest("GET", server.baseURL() + "/hello")).status, 500);
    EXPECT_EQ(transport.send(makeRequest("GET", server.baseURL() + "/hello")).status, 200);

    server.failPath("/hello", FakeFailure::malformedBody());
    const HttpResponse malformed = transport.send(makeRequest("GET", server.baseURL() + "/hello"));
    EXPECT_EQ(malformed.status, 200);
    EXPECT_EQ(malformed.header("Content-Type"), "application/json");
    EXPECT_TRUE(nlohmann::json::parse(malformed.body, nullptr, false).is_discarded());

    server.clearFailures();
    EXPECT_EQ(transport.send(makeRequest("GET", server.baseURL() + "/hello")).body, "Hello");
    EXPECT_EQ(transport.send(makeRequest("GET", server.baseURL() + "/nowhere")).status, 404);
    EXPECT_EQ(server.requestsTo("/hello").size(), 4U);
}

// The 302 comes back with its Location header, and only one request reaches the server.
TEST_F(CurlTransportTest, DoesNotFollowRedirects) {
    const HttpResponse response = transport.send(makeRequest("GET", server.baseURL() + "/moved"));
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.header("Location"), "/hello");
    EXPECT_EQ(server.requestCount(), 1U);
}

// The large answer arrives compressed, as the Content-Encoding header still shows, and the
// transport hands back the decoded JSON.
TEST_F(CurlTransportTest, DecodesCompressedAnswers) {
    const HttpResponse response = transport.send(makeRequest("GET", server.baseURL() + "/large"));
    EXPECT_EQ(response.status, 200);
    const nlohmann::json items = nlohmann::json::parse(response.body);
    ASSERT_EQ(items.size(), 5000U);
    EXPECT_EQ(items.back(), "item 4999");
    EXPECT_TRUE(response.header("Content-Encoding").has_value());
}

// The same client port on all three requests shows that one connection was kept open and reused.
TEST_F(CurlTransportTest, ReusesTheConnectionForLaterRequests) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(transport.send(makeRequest("GET", server.baseURL() + "/hello")).status, 200);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_GT(requests[0].remotePort, 0);
    EXPECT_EQ(requests[1].remotePort, requests[0].remotePort);
    EXPECT_EQ(requests[2].remotePort, requests[0].remotePort);
}

// Eight threads each post five bodies of the form "thread:index". Each body is unique, so an
// answer delivered to the wrong caller would not count; all 40 must succeed.
TEST_F(CurlTransportTest, OneInstanceServesManyThreads) {
    std::atomic<int> succeeded = 0;
    std::vector<std::thread> threads;
    threads.reserve(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                const std::string body = std::to_string(t) + ":" + std::to_string(i);
                const HttpResponse response = transport.send(makeRequest("POST", server.baseURL() + "/echo", {}, body));
                if (response.status == 201 && response.body == body) ++succeeded;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(succeeded, 40);
    EXPECT_EQ(server.requestCount(), 40U);
}

// A 300 ms timeout against a 5-second delay gives timedOut, and the single recorded request shows
// the transport does not retry.
TEST_F(CurlTransportTest, ASlowAnswerTimesOut) {
    server.failPath("/hello", FakeFailure::slowAnswer(std::chrono::seconds(5)));
    HttpRequest request = makeRequest("GET", server.baseURL() + "/hello");
    request.timeout = milliseconds(300);
    EXPECT_EQ(failureCase(transport, request), TransportError::Case::timedOut);
    EXPECT_EQ(server.requestCount(), 1U);
}

TEST_F(CurlTransportTest, ASlowAnswerWithinTheTimeOutArrives) {
    server.failPath("/hello", FakeFailure::slowAnswer(milliseconds(200)));
    HttpRequest request = makeRequest("GET", server.baseURL() + "/hello");
    request.timeout = std::chrono::seconds(5);
    EXPECT_EQ(transport.send(request).body, "Hello");
}

// The stop is requested 200 ms into a 60-second wait and ends the transfer with the cancelled
// case; the jthread is joined when the test ends.
TEST_F(CurlTransportTest, AStopRequestCancelsTheTransfer) {
    server.failPath("/hello", FakeFailure::slowAnswer(std::chrono::seconds(60)));
    std::stop_source stop;
    std::jthread stopper([&] {
        std::this_thread::sleep_for(milliseconds(200));
        stop.request_stop();
    });
    try {
        (void)transport.send(makeRequest("GET", server.baseURL() + "/hello"), stop.get_token());
        ADD_FAILURE() << "the transfer was not cancelled";
    } catch (const TransportError& error) {
        EXPECT_EQ(error.errorCase(), TransportError::Case::cancelled);
    }
}

// Both proxies point at port 9, so honouring either would fail the request. A transport created
// after they are set still reaches the server, and the scoped variables are put back afterwards.
TEST_F(CurlTransportTest, IgnoresProxySettingsOfTheEnvironment) {
    const korvessa::testing::ScopedEnvironmentVariable httpProxy("http_proxy", "http://127.0.0.1:9");
    const korvessa::testing::ScopedEnvironmentVariable allProxy("ALL_PROXY", "http://127.0.0.1:9");
    CurlTransport fresh;
    EXPECT_EQ(fresh.send(makeRequest("GET", server.baseURL() + "/hello")).body, "Hello");
}

// Line breaks in a header value or in the method, and a space in a header name, are refused before
// anything is sent, so the server sees no request.
TEST_F(CurlTransportTest, RefusesHeadersThatWouldSplitTheRequest) {
    EXPECT_EQ(failureCase(transport, makeRequest("GET", server.baseURL() + "/hello", {{"X-A", "1\r\nX-Injected: 2"}})),
              TransportError::Case::invalidRequest);
    EXPECT_EQ(failureCase(transport, makeRequest("GET", server.baseURL() + "/hello", {{"Bad Name", "1"}})),
              TransportError::Case::invalidRequest);
    EXPECT_EQ(failureCase(transport, makeRequest("GET\r\n", server.baseURL() + "/hello")),
              TransportError::Case::invalidRequest);
    EXPECT_EQ(server.requestCount(), 0U);
}

// The error message names the offending field but never shows any part of its value.
TEST_F(CurlTransportTest, AnErrorNamesTheFieldButNeverItsValue) {
    try {
        (void)transport.send(makeRequest("GET", server.baseURL() + "/hello", {{"X-Plex-Token", "tok\nen-secret"}}));
        ADD_FAILURE() << "the request was sent";
    } catch (const TransportError& error) {
        EXPECT_THAT(error.message(), ::testing::HasSubstr("X-Plex-Token"));
        EXPECT_THAT(error.message(), ::testing::Not(::testing::HasSubstr("secret")));
    }
}

// Schemes other than HTTP are refused as invalid requests before any transfer.
TEST(CurlTransport, RefusesOtherSchemes) {
    CurlTransport transport;
    EXPECT_EQ(failureCase(transport, makeRequest("GET", "file:///etc/passwd")), TransportError::Case::invalidRequest);
    EXPECT_EQ(failureCase(transport, makeRequest("GET", "ftp://127.0.0.1/x")), TransportError::Case::invalidRequest);
}

// The server in the block is destroyed, leaving a port that refuses connections. The error is
// cannotConnect, its message leaves out the token value, and what() returns the same text as
// message().
TEST(CurlTransport, ARefusedConnectionIsATransportError) {
    int port = 0;
    {
        const FakeHttpServer stopped;
        port = stopped.port();
    }
    CurlTransport transport;
    try {
        (void)transport.send(makeRequest("GET", "http://127.0.0.1:" + std::to_string(port) + "/x?X-Plex-Token=abc"));
        ADD_FAILURE() << "the request did not fail";
    } catch (const TransportError& error) {
        EXPECT_EQ(error.errorCase(), TransportError::Case::cannotConnect);
        EXPECT_THAT(error.message(), ::testing::Not(::testing::HasSubstr("abc")));
        EXPECT_THAT(error.what(), ::testing::StrEq(error.message()));
    }
}

// A self-signed certificate is served over TLS. Both the address and the host name fail with
// tlsFailed, and the loop before sending waits until the server is running.
TEST(CurlTransport, RefusesAServerWhoseCertificateNoAuthorityVouchesFor) {
    const korvessa::testing::TemporaryDirectory folder;
    const auto certificate = korvessa::testing::SelfSignedCertificate::writeInto(folder.path());
    httplib::SSLServer server(certificate.certificateFile.c_str(), certificate.privateKeyFile.c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("Hello", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(milliseconds(1));

    CurlTransport transport;
    for (const char* host : {"127.0.0.1", "localhost"}) {
        EXPECT_EQ(failureCase(transport, makeRequest("GET", "https://" + std::string(host) + ":" +
                                                                std::to_string(port) + "/hello")),
                  TransportError::Case::tlsFailed)
            << host;
    }
    // The server is stopped before its thread is joined; otherwise listen_after_bind would never
    // return.
    server.stop();
    serving.join();
}

}  // namespace
