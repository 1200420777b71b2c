#include "Support/FakeHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace korvessa::testing {

namespace {

// Case-insensitive comparison of header field names; std::ranges::equal also requires equal
// lengths, so "Host" never matches "Hostname".
bool sameFieldName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Returns -1 for any character that is not a hex digit, which percentDecode uses to leave a bad
// escape as it stands.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A '%' counts as an escape only when two hex digits follow it: "a%2Fb" becomes "a/b", while
// "100%" and "%zz" stay unchanged. '+' is not turned into a space.
std::string percentDecode(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            decoded.push_back(static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
            // Skips the two hex digits that were just consumed.
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

// Splits on '&' and then on the first '='. For "a=1&&b&x=1=2" this yields ("a","1"), ("b","") and
// ("x","1=2"); the empty item between "&&" is dropped.
HttpFields splitQuery(std::string_view query) {
    HttpFields items;
    while (!query.empty()) {
        // find returns npos for the last item; taking the min turns that into the item's full
        // length.
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view item = query.substr(0, end);
        if (!item.empty()) {
            const std::size_t equals = std::min(item.find('='), item.size());
            items.emplace_back(percentDecode(item.substr(0, equals)),
                               equals < item.size() ? percentDecode(item.substr(equals + 1)) : std::string());
        }
        // Also steps past the '&', and empties the view after the last item.
        query.remove_prefix(std::min(end + 1, query.size()));
    }
    return items;
}

// Removes only spaces and tabs, the blanks allowed around a header value.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The request line's target and the header fields in order, from the bytes of one request
// as they came off the socket.
struct RequestHead {
    std::string target;
    HttpFields headers;
};

// Reads CRLF-terminated lines and stops at the blank line that closes the head. It also stops at a
// line with no CRLF yet, so a partial head yields only what is complete.
RequestHead parseRequestHead(std::string_view bytes) {
    RequestHead head;
    bool firstLine = true;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find("\r\n");
        // Whatever follows the blank line, such as a body, is never parsed as headers.
        if (end == std::string_view::npos || end == 0) break;  // the blank line ends the head
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 2);
        if (firstLine) {
            firstLine = false;
            const std::size_t first = line.find(' ');
            const std::size_t last = line.rfind(' ');
            // The target sits between the first and the last space: "GET /a?b=1 HTTP/1.1" gives
            // "/a?b=1". A line with a single space leaves the target empty.
            if (first != std::string_view::npos && last > first) head.target = line.substr(first + 1, last - first - 1);
            continue;
        }
        const std::size_t colon = line.find(':');
        // Lines without a colon are skipped, not rejected.
        if (colon == std::string_view::npos) continue;
        // Keeps the name exactly as written and trims the value, so "X-A:  v " is stored as
        // ("X-A", "v").
        head.headers.emplace_back(std::string(line.substr(0, colon)), std::string(trimBlanks(line.substr(colon + 1))));
    }
    return head;
}

// True only when the socket is ready within the timeout. Timeouts and poll errors give false; an
// EINTR restarts the wait with the full timeout.
bool waitForSocket(int socket, short events, int milliseconds) {
    pollfd entry{socket, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, milliseconds);
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0;
    }
}

// httplib's socket stream, plus a copy of every byte handed to the parser, so the request's
// head can be read in its original order (httplib keeps headers in a sorted map).
class CapturingSocketStream final : public httplib::Stream {
public:
    // The timeouts are in milliseconds, converted by RecordingServer from httplib's seconds and
    // microseconds settings.
    CapturingSocketStream(socket_t socket, int readTimeoutMs, int writeTimeoutMs)
        : socket_(socket), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {}

    // True when a pipelined next request is already buffered, which lets the connection loop skip
    // waiting on the socket.
    [[nodiscard]] bool hasBufferedBytes() const { return offset_ < filled_; }
    [[nodiscard]] const std::string& captured() const { return captured_; }
    // Called before each request so captured() holds that request's bytes only.
    void clearCaptured() { captured_.clear(); }

    [[nodiscard]] bool is_readable() const override {
        return hasBufferedBytes() || waitForSocket(socket_, POLLIN, readTimeoutMs_);
    }
    [[nodiscard]] bool is_writable() const override { return waitForSocket(socket_, POLLOUT, writeTimeoutMs_); }

    // Serves from the 4096-byte buffer before calling recv again. Only the bytes handed to httplib
    // are appended to captured_, so buffered bytes of a following request are not yet in this
    // request's capture.
    ssize_t read(char* ptr, size_t size) override {
        if (!hasBufferedBytes()) {
            // -1 on a read timeout; recv's 0 at end of stream or -1 on error is passed through
            // unchanged.
            if (!is_readable()) return -1;
            const ssize_t received = ::recv(socket_, buffer_.data(), buffer_.size(), 0);
            if (received <= 0) return received;
            offset_ = 0;
            filled_ = static_cast<std::size_t>(received);
        }
        const std::size_t count = std::min(size, filled_ - offset_);
        std::copy_n(buffer_.data() + offset_, count, ptr);
        captured_.append(ptr, count);
        offset_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE.
        return ::send(socket_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { describe(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { describe(::getsockname, ip, port); }
    [[nodiscard]] socket_t socket() const override { return socket_; }

private:
    // Shared by the remote and local queries. If the query fails, ip and port are left untouched;
    // for a family other than IPv4 or IPv6, ip becomes empty and port is left untouched.
    template <typename Query>
    void describe(Query query, std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (query(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
        std::array<char, INET6_ADDRSTRLEN> text{};
        if (address.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
            inet_ntop(AF_INET, &v4->sin_addr, text.data(), text.size());
            port = ntohs(v4->sin_port);
        } else if (address.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
            inet_ntop(AF_INET6, &v6->sin6_addr, text.data(), text.size());
            port = ntohs(v6->sin6_port);
        }
        ip = text.data();
    }

    socket_t socket_;
    int readTimeoutMs_;
    int writeTimeoutMs_;
    std::array<char, 4096> buffer_{};
    std::size_t offset_ = 0;
    std::size_t filled_ = 0;
    std::string captured_;
};

// The stream serving the current request on this thread; httplib calls the handlers on the
// thread that reads the request.
thread_local const CapturingSocketStream* currentStream = nullptr;

}  // namespace

// httplib's server with its per-connection loop replaced by one that reads through a
// CapturingSocketStream and notices a stop while it waits for the next request on a
// kept-alive connection.
class FakeHttpServer::RecordingServer final : public httplib::Server {
private:
    // Serves at most keep_alive_max_count_ requests on one connection (100, set in the
    // constructor). The last one is told to close, by passing remaining == 1. The result is
    // whether the final request was served.
    bool process_and_close_socket(socket_t socket) override {
        CapturingSocketStream stream(socket, static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000),
                                     static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000));
        bool served = false;
        for (std::size_t remaining = keep_alive_max_count_; remaining > 0; --remaining) {
            if (!stream.hasBufferedBytes() && !awaitNextRequest(socket)) break;
            stream.clearCaptured();
            // Set only while process_request runs, so respond() sees the stream of the request it
            // is answering and no stale one.
            currentStream = &stream;
            bool connectionClosed = false;
            served = process_request(stream, remaining == 1, connectionClosed, nullptr);
            currentStream = nullptr;
            if (!served || connectionClosed) break;
        }
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return served;
    }

    // Polls in 20 ms slices so that a stop, after which the listening socket is invalid, ends the
    // wait within about 20 ms instead of the whole keep-alive timeout.
    [[nodiscard]] bool awaitNextRequest(socket_t socket) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        while (svr_sock_ != INVALID_SOCKET) {
            if (waitForSocket(socket, POLLIN, 20)) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
        }
        return false;
    }
};

// Returns the first field with that name, compared without regard to case, so a repeated header
// yields its first value.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [field, value] : headers) {
        if (sameFieldName(field, name)) return value;
    }
    return std::nullopt;
}

// Query item names compare exactly, with case.
std::optional<std::string> RecordedRequest::queryValue(std::string_view name) const {
    for (const auto& [item, value] : queryItems) {
        if (item == name) return value;
    }
    return std::nullopt;
}

FakeFailure FakeFailure::withStatus(int status, std::string body) {
    FakeFailure failure;
    failure.kind = Kind::status;
    failure.status = status;
    failure.body = std::move(body);
    return failure;
}

FakeFailure FakeFailure::malformedBody() {
    FakeFailure failure;
    failure.kind = Kind::malformedBody;
    return failure;
}

// The wait is cut short when the server stops (see respond); after it the request is answered by
// its route.
FakeFailure FakeFailure::slowAnswer(std::chrono::milliseconds delay) {
    FakeFailure failure;
    failure.kind = Kind::slowAnswer;
    failure.delay = delay;
    return failure;
}

// Every method and every path go to answer(); choosing the handler is done against routes_, which
// lets routes be added after the server is running.
FakeHttpServer::FakeHttpServer(int port) : server_(std::make_unique<RecordingServer>()) {
    server_->set_keep_alive_max_count(100);
    server_->set_tcp_nodelay(true);  // no 40 ms pauses between small writes and delayed ACKs
    const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
        this->answer(request, response);
    };
    server_->Get(".*", answer);
    server_->Post(".*", answer);
    server_->Put(".*", answer);
    server_->Patch(".*", answer);
    server_->Delete(".*", answer);
    server_->Options(".*", answer);

    // bind_to_any_port reports failure as a negative port, and a failed bind_to_port is mapped to
    // -1 here, so one check covers both cases.
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ < 0) throw std::runtime_error("the fake HTTP server cannot listen on 127.0.0.1");
    // Runs the accept loop on its own thread, which lives until stop() joins it.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only works on a running server; wait until the accept loop has begun.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the fake HTTP server did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FakeHttpServer::~FakeHttpServer() {
    stop();
}

std::string FakeHttpServer::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
    const std::scoped_lock lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> FakeHttpServer::requestsTo(std::string_view path) const {
    const std::scoped_lock lock(mutex_);
    std::vector<RecordedRequest> matching;
    std::ranges::copy_if(requests_, std::back_inserter(matching),
                         [path](const RecordedRequest& request) { return request.path == path; });
    return matching;
}

std::size_t FakeHttpServer::requestCount() const {
    const std::scoped_lock lock(mutex_);
    return requests_.size();
}

void FakeHttpServer::clearRequests() {
    const std::scoped_lock lock(mutex_);
    requests_.clear();
}

// The predicate is checked under the lock first, so the result is true at once when enough
// requests are already recorded. A stop wakes the waiter, but it keeps waiting until the count is
// reached or the limit passes.
bool FakeHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

void FakeHttpServer::failPath(const std::string& path, FakeFailure failure) {
    const std::scoped_lock lock(mutex_);
    failures_.insert_or_assign(path, std::move(failure));
}

void FakeHttpServer::clearFailures() {
    const std::scoped_lock lock(mutex_);
    failures_.clear();
}

// A second call finds the thread already joined and returns, which makes the destructor's call
// harmless after an explicit stop().
void FakeHttpServer::stop() {
    if (!thread_.joinable()) return;
    {
        const std::scoped_lock lock(mutex_);
        // Set under the lock before notifying, so a slow answer waiting in respond() sees it and
        // does not miss the wakeup.
        stopping_ = true;
    }
    changed_.notify_all();
    server_->stop();
    thread_.join();
}

// The pattern is compiled here, so an invalid one throws std::regex_error from this call and not
// while serving.
void FakeHttpServer::route(std::string method, const std::string& pathPattern, Handler handler) {
    const std::scoped_lock lock(mutex_);
    routes_.push_back({std::move(method), std::regex(pathPattern), std::move(handler)});
}

// Works on a copy of the failure and counts down `remaining` on each use. With times(2), the first
// request leaves 1, the second reaches 0 and erases the entry, and both requests get the failure.
// Without `remaining`, it stays until clearFailures.
std::optional<FakeFailure> FakeHttpServer::takeFailure(const std::string& path) {
    const std::scoped_lock lock(mutex_);
    const auto found = failures_.find(path);
    if (found == failures_.end()) return std::nullopt;
    FakeFailure failure = found->second;
    if (found->second.remaining && --*found->second.remaining <= 0) failures_.erase(found);
    return failure;
}

// Runs the handler, then clears the body of any answer whose status forbids one.
void FakeHttpServer::answer(const httplib::Request& request, httplib::Response& response) {
    respond(request, response);
    // These answers have no body (RFC 9110); bytes sent anyway would be read as the start of
    // the next answer on a kept-alive connection.
    if (response.status == 204 || response.status == 304 || (response.status >= 100 && response.status < 200)) {
        response.body.clear();
        response.headers.erase("Content-Type");
        response.headers.erase("Content-Length");
    }
}

// Records the request before anything else, so requests answered by a failure or by 404 are still
// recorded and counted.
void FakeHttpServer::respond(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    recorded.body = request.body;
    recorded.remotePort = request.remote_port;
    // Without a capturing stream, target, headers and query stay empty.
    if (currentStream != nullptr) {
        RequestHead head = parseRequestHead(currentStream->captured());
        recorded.target = std::move(head.target);
        recorded.headers = std::move(head.headers);
    }
    if (const std::size_t question = recorded.target.find('?'); question != std::string::npos) {
        recorded.query = recorded.target.substr(question + 1);
        recorded.queryItems = splitQuery(recorded.query);
    }
    {
        const std::scoped_lock lock(mutex_);
        requests_.push_back(recorded);
    }
    changed_.notify_all();

    // Failures are looked up by the decoded path, whatever the method.
    if (const std::optional<FakeFailure> failure = takeFailure(recorded.path)) {
        switch (failure->kind) {
            case FakeFailure::Kind::status:
                response.status = failure->status;
                response.set_content(failure->body, "text/plain");
                return;
            case FakeFailure::Kind::malformedBody:
                response.status = 200;
                // The body stops after "ratingKey": so it is not valid JSON.
                response.set_content(R"({"MediaContainer": {"size": 1, "Metadata": [{"ratingKey": )",
                                     "application/json");
                return;
            case FakeFailure::Kind::slowAnswer: {
                std::unique_lock lock(mutex_);
                changed_.wait_for(lock, failure->delay, [this] { return stopping_; });
                // Falls through to normal routing once the delay has passed or the server is
                // stopping.
                break;
            }
        }
    }

    // The handler is copied under the lock and called after the lock is released, so a handler may
    // call route() or other locking members without deadlock.
    Handler handler;
    std::smatch match;
    {
        const std::scoped_lock lock(mutex_);
        for (const Route& candidate : routes_) {
            const bool methodMatches =
                candidate.method == request.method || (candidate.method == "GET" && request.method == "HEAD");
            if (methodMatches && std::regex_match(recorded.path, match, candidate.pattern)) {
                handler = candidate.handler;
                break;
            }
        }
    }
    if (!handler) {
        response.status = 404;
        response.set_content("Not found", "text/plain");
        return;
    }
    std::vector<std::string> captures;
    // Group 0 is the whole path and is skipped; a group that took no part in the match gives an
    // empty string.
    for (std::size_t group = 1; group < match.size(); ++group) captures.push_back(match[group].str());
    try {
        handler(recorded, captures, response);
    } catch (const std::exception& error) {
        response.status = 500;
        response.set_content(std::string("The fake failed: ") + error.what(), "text/plain");
    }
}

}  // namespace korvessa::testing
