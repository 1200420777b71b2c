#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace korvessa::testing {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

// One request as it reached the fake, for assertions.
struct RecordedRequest {
    std::string method;
    std::string target;     // the request line's target as sent: path and query, still encoded
    std::string path;       // the path, percent-decoded
    std::string query;      // the query as sent, without "?"; empty when there is none
    HttpFields queryItems;  // the query's items in order, names and values percent-decoded ("+" stays "+")
    HttpFields headers;     // the header fields in the order sent, names as written
    std::string body;
    int remotePort = -1;  // the client's port: equal for requests sent on one kept-alive connection

    // The first field or item of that name (header names without regard to case).
    [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
    [[nodiscard]] std::optional<std::string> queryValue(std::string_view name) const;
};

// How the fake misbehaves on one path.
struct FakeFailure {
    enum class Kind {
        status,         // answers `status` with `body` (plain text)
        malformedBody,  // answers 200 "application/json" with a body that is not JSON
        slowAnswer,     // waits `delay` (cut short when the fake stops), then answers as usual
    };

    Kind kind = Kind::status;
    int status = 500;
    std::string body;
    std::chrono::milliseconds delay{0};
    std::optional<int> remaining;  // how many requests it applies to; absent: all of them

    [[nodiscard]] static FakeFailure withStatus(int status, std::string body = {});
    [[nodiscard]] static FakeFailure malformedBody();
    [[nodiscard]] static FakeFailure slowAnswer(std::chrono::milliseconds delay);
    [[nodiscard]] FakeFailure times(int count) && {
        remaining = count;
        return std::move(*this);
    }
};

// An HTTP/1.1 server on 127.0.0.1 at a free port, serving on threads of its own from
// construction until stop() or destruction. It records every request before answering it,
// applies the failures set for the request's path, and otherwise answers from the routes that
// subclasses register (404 when none matches).
//
// Subclasses (the fake media server, account service, telemetry endpoint) register routes in
// their constructors and keep their state behind their own mutex. A subclass whose handlers
// use its own members must call stop() first thing in its destructor, so no handler runs on
// a half-destroyed object.
class FakeHttpServer {
public:
    // `port` 0 takes a free port; another value that port (fails when it is taken).
    explicit FakeHttpServer(int port = 0);
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;
    FakeHttpServer(FakeHttpServer&&) = delete;
    FakeHttpServer& operator=(FakeHttpServer&&) = delete;
    virtual ~FakeHttpServer();

    [[nodiscard]] int port() const noexcept { return port_; }
    // "http://127.0.0.1:<port>", without a trailing "/".
    [[nodiscard]] std::string baseURL() const;

    [[nodiscard]] std::vector<RecordedRequest> requests() const;
    [[nodiscard]] std::vector<RecordedRequest> requestsTo(std::string_view path) const;
    [[nodiscard]] std::size_t requestCount() const;
    void clearRequests();
    // Waits until at least `count` requests have been recorded; false when `limit` passed first.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit) const;

    // Sets (replaces) the failure of one decoded path, for every method.
    void failPath(const std::string& path, FakeFailure failure);
    void clearFailures();

    // Stops listening, cuts slow answers short and waits for the serving threads. Idempotent.
    void stop();

protected:
    using Handler = std::function<void(const RecordedRequest& request, const std::vector<std::string>& captures,
                                       httplib::Response& response)>;

    // Answers `method` requests (GET routes also answer HEAD) whose decoded path matches
    // `pathPattern` (ECMAScript, whole path) with `handler`; `captures` are the pattern's
    // groups. The first matching route in order of registration answers. May be called at
    // any time, from any thread.
    void route(std::string method, const std::string& pathPattern, Handler handler);

private:
    class RecordingServer;
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };

    void answer(const httplib::Request& request, httplib::Response& response);
    void respond(const httplib::Request& request, httplib::Response& response);
    [[nodiscard]] std::optional<FakeFailure> takeFailure(const std::string& path);

    std::unique_ptr<RecordingServer> server_;
    int port_ = -1;
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;  // a request was recorded, or the fake is stopping
    std::vector<RecordedRequest> requests_;
    std::map<std::string, FakeFailure> failures_;
    std::vector<Route> routes_;
    bool stopping_ = false;
};

}  // namespace korvessa::testing
