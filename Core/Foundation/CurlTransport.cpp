/*
 * Sends one HTTP request through libcurl and returns the status, headers and body. perform
 * validates the method, address and headers, then borrows an easy handle from a small pool so
 * connections can be reused across calls. It resets the handle, sets every option anew and runs
 * the transfer, while callbacks fill a CurlTransfer that lives on perform's stack. A stop_token is
 * polled from the progress callback, and libcurl failures become TransportError cases with the
 * address redacted. The pool is shared by all calls on one CurlTransport and guarded by a mutex.
 */
#include "Foundation/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>

namespace korvessa {

namespace {

// libcurl's process-wide set-up, done once. curl_global_cleanup is never called: a handle
// may still be in use on some thread while the process ends, and the OS reclaims the rest.
void initialiseCurlOnce() {
    // If curl_global_init fails, the lambda throws and call_once leaves the flag unset, so a later
    // CurlTransport retries the set-up.
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw TransportError(TransportError::Case::other, "The HTTP library could not be initialised");
        }
    });
}

struct HeaderListDeleter {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// release comes before reset because curl_slist_append usually returns the same head, and reset on
// that pointer would free the list it still heads. On failure `list` keeps its old contents and
// frees them as usual.
void appendHeaderLine(HeaderList& list, const std::string& line) {
    curl_slist* extended = curl_slist_append(list.get(), line.c_str());
    if (extended == nullptr) throw std::bad_alloc();
    (void)list.release();
    list.reset(extended);
}

bool hasHeaderField(const HttpHeaders& headers, std::string_view name) {
    return std::ranges::any_of(headers, [name](const auto& field) { return httpFieldNamesEqual(field.first, name); });
}

// A token of RFC 9110: what a method or a header name may consist of.
bool isHttpToken(std::string_view text) noexcept {
    static constexpr std::string_view kSpecials = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::ranges::all_of(text, [](unsigned char c) {
        return std::isalnum(c) != 0 || kSpecials.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

// A value must not carry a line break (it would start a header of its own) or NUL.
bool isHttpFieldValue(std::string_view text) noexcept {
    // The length 3 keeps the NUL in the set; a plain literal would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

[[noreturn]] void refuseRequest(const std::string& what) {
    throw TransportError(TransportError::Case::invalidRequest, what);
}

// The caller's fields go first. The two empty defaults are added only when the caller set no field
// of that name, compared through httpFieldNamesEqual.
HeaderList makeCurlHeaderList(const HttpRequest& request, bool sendsBody) {
    HeaderList list;
    for (const auto& [name, value] : request.headers) {
        // The message names the field, never its value: values carry tokens.
        if (!isHttpToken(name)) refuseRequest("The header name \"" + name + "\" cannot be sent");
        if (!isHttpFieldValue(value)) refuseRequest("The value of the header \"" + name + "\" holds a line break");
        // "Name;" is libcurl's way to send a field with an empty value ("Name:" would drop it).
        std::string line = name;
        line += value.empty() ? ";" : ": ";
        line += value;
        appendHeaderLine(list, line);
    }
    // libcurl would otherwise label every body as a form and ask for "100-continue".
    if (sendsBody && !hasHeaderField(request.headers, "Content-Type")) appendHeaderLine(list, "Content-Type:");
    if (!hasHeaderField(request.headers, "Expect")) appendHeaderLine(list, "Expect:");
    return list;
}

std::string_view trimmedFieldText(std::string_view text) noexcept {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// One per transfer, shared by the three callbacks through their context pointer; cancelled is set
// only by reportProgress.
struct CurlTransfer {
    HttpResponse response;
    std::stop_token stop;
    bool cancelled = false;
};

// Returns the full count so every chunk is accepted; the body grows without a size limit.
std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<CurlTransfer*>(context);
    transfer.response.body.append(data, size * count);
    return size * count;
}

std::size_t receiveHeaderLine(char* data, std::size_t size, std::size_t count, void* context) {
    auto& headers = static_cast<CurlTransfer*>(context)->response.headers;
    const std::string_view line(data, size * count);
    // libcurl passes each line with its CRLF. The blank line that ends a header block has no colon
    // and falls through unrecorded.
    if (line.starts_with("HTTP/")) {
        headers.clear();  // a new answer begins (after "100 Continue", say): keep only the last
    } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        if (!headers.empty()) headers.back().second.append(" ").append(trimmedFieldText(line));  // folded line
    } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
        headers.emplace_back(std::string(line.substr(0, colon)), std::string(trimmedFieldText(line.substr(colon + 1))));
    }
    return size * count;
}

// A nonzero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
int reportProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<CurlTransfer*>(context);
    if (!transfer.stop.stop_requested()) return 0;
    transfer.cancelled = true;
    return 1;
}

// Any code not listed becomes other.
TransportError::Case curlErrorCase(CURLcode code) noexcept {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return TransportError::Case::invalidRequest;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return TransportError::Case::cannotResolveHost;
        case CURLE_COULDNT_CONNECT: return TransportError::Case::cannotConnect;
        case CURLE_OPERATION_TIMEDOUT: return TransportError::Case::timedOut;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED: return TransportError::Case::tlsFailed;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return TransportError::Case::connectionLost;
        case CURLE_ABORTED_BY_CALLBACK: return TransportError::Case::cancelled;
        default: return TransportError::Case::other;
    }
}

// Fails the way a refused option deserves: these are programming errors or an outdated libcurl.
template <typename Value>
void setCurlOption(CURL* handle, CURLoption option, Value value) {
    if (const CURLcode code = curl_easy_setopt(handle, option, value); code != CURLE_OK) {
        throw TransportError(TransportError::Case::other, curl_easy_strerror(code));
    }
}

}  // namespace

// Idle handles are taken last in, first out, so the most recently used handle, with its open
// connections, is reused first.
class CurlTransport::HandlePool {
public:
    struct EasyDeleter {
        void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
    };
    using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

    // Idle handles kept beyond this many are closed with their connections.
    static constexpr std::size_t kMaximumIdle = 8;

    // The lock is released before curl_easy_init, so creating a handle never blocks other threads.
    EasyHandle take() {
        {
            const std::scoped_lock lock(mutex_);
            if (!idle_.empty()) {
                EasyHandle handle = std::move(idle_.back());
                idle_.pop_back();
                return handle;
            }
        }
        EasyHandle handle(curl_easy_init());
        if (!handle) throw TransportError(TransportError::Case::other, "The HTTP library could not start a transfer");
        return handle;
    }

    // When the pool is full the handle is not stored, and EasyDeleter closes it as the parameter
    // goes out of scope.
    void give(EasyHandle handle) noexcept {
        const std::scoped_lock lock(mutex_);
        if (idle_.size() < kMaximumIdle) idle_.push_back(std::move(handle));
    }

    // A handle borrowed for one transfer and returned however the transfer ends.
    class Lease {
    public:
        // Copy and move are deleted so each borrowed handle goes back exactly once, from the
        // destructor, even when perform throws.
        explicit Lease(HandlePool& pool) : pool_(pool), handle_(pool.take()) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease(Lease&&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() { pool_.give(std::move(handle_)); }

        [[nodiscard]] CURL* get() const noexcept { return handle_.get(); }

    private:
        HandlePool& pool_;
        EasyHandle handle_;
    };

private:
    std::mutex mutex_;
    std::vector<EasyHandle> idle_;
};

// pool_ is built before initialiseCurlOnce, which may throw TransportError, in which case no
// object is constructed.
CurlTransport::CurlTransport() : pool_(std::make_unique<HandlePool>()) {
    initialiseCurlOnce();
}

CurlTransport::~CurlTransport() = default;

HttpResponse CurlTransport::perform(const HttpRequest& request, std::stop_token stop) {
    // All validation happens before a handle is borrowed, so a refused request never touches the
    // pool.
    if (!isHttpToken(request.method)) refuseRequest("The method \"" + request.method + "\" cannot be sent");
    // A blank, CR, LF or NUL in the address is refused; the explicit length 4 keeps the NUL in the
    // set.
    if (request.url.find_first_of(std::string_view("\r\n\0 ", 4)) != std::string::npos) {
        refuseRequest("The address holds a blank or a line break");
    }
    const bool isHead = request.method == "HEAD";
    // Only HEAD, and GET with an empty body, send no body. Example: DELETE with an empty body
    // counts as sending one and goes through the POSTFIELDS branch with a custom method and zero
    // length.
    const bool sendsBody = !isHead && !(request.method == "GET" && request.body.empty());
    // Declared before the lease, so it is destroyed after the handle goes back to the pool. The
    // handle still points at the freed list, which is why each use starts with curl_easy_reset.
    const HeaderList headers = makeCurlHeaderList(request, sendsBody);

    const HandlePool::Lease lease(*pool_);
    CURL* const handle = lease.get();
    // Forgets the previous transfer's options but keeps its open connections and caches.
    curl_easy_reset(handle);

    // Zero-filled so errorText[0] stays NUL when libcurl writes no message.
    std::array<char, CURL_ERROR_SIZE> errorText{};
    CurlTransfer transfer{.response = {}, .stop = std::move(stop)};

    // Keeps libcurl from using signals, which a process with several threads needs.
    setCurlOption(handle, CURLOPT_NOSIGNAL, 1L);
    setCurlOption(handle, CURLOPT_ERRORBUFFER, errorText.data());
    setCurlOption(handle, CURLOPT_URL, request.url.c_str());
    setCurlOption(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed; a 3xx status comes back as the response.
    setCurlOption(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty proxy turns proxies off, including any proxy set in the environment.
    setCurlOption(handle, CURLOPT_PROXY, "");
    setCurlOption(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    setCurlOption(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty string offers every encoding libcurl supports, and the body is decoded before
    // receiveBody sees it.
    setCurlOption(handle, CURLOPT_ACCEPT_ENCODING, "");
    // libcurl treats 0 as no timeout, so the value is raised to at least 1 ms; a zero or negative
    // timeout becomes 1 ms.
    setCurlOption(handle, CURLOPT_TIMEOUT_MS,
                  static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, request.timeout.count())));
    setCurlOption(handle, CURLOPT_WRITEFUNCTION, &receiveBody);
    setCurlOption(handle, CURLOPT_WRITEDATA, &transfer);
    setCurlOption(handle, CURLOPT_HEADERFUNCTION, &receiveHeaderLine);
    setCurlOption(handle, CURLOPT_HEADERDATA, &transfer);
    // A default stop_token can never be stopped, so the progress callback is installed only when a
    // stop is possible.
    if (transfer.stop.stop_possible()) {
        setCurlOption(handle, CURLOPT_XFERINFOFUNCTION, &reportProgress);
        setCurlOption(handle, CURLOPT_XFERINFODATA, &transfer);
        setCurlOption(handle, CURLOPT_NOPROGRESS, 0L);
    }

    if (isHead) {
        setCurlOption(handle, CURLOPT_NOBODY, 1L);
    } else if (!sendsBody) {
        setCurlOption(handle, CURLOPT_HTTPGET, 1L);
    } else {
        // The body is not copied: `request` outlives the transfer.
        setCurlOption(handle, CURLOPT_POSTFIELDS, request.body.data());
        // An explicit size lets the body hold NUL bytes and allows a zero-length body.
        setCurlOption(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // POSTFIELDS makes the request a POST; CUSTOMREQUEST replaces only the method word, as for
        // PUT or PATCH.
        if (request.method != "POST") setCurlOption(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    setCurlOption(handle, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        // The handle's own message is preferred over the generic text for the code, and trailing
        // line breaks are removed.
        std::string message = errorText[0] != '\0' ? std::string(errorText.data()) : curl_easy_strerror(code);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
        // libcurl's texts name host and port; should one ever quote the address, hide its token.
        if (const std::size_t at = message.find(request.url); at != std::string::npos) {
            message.replace(at, request.url.size(), redactedURL(request.url));
        }
        // The flag set by reportProgress decides first; otherwise curlErrorCase maps the code.
        const auto errorCase = transfer.cancelled ? TransportError::Case::cancelled : curlErrorCase(code);
        throw TransportError(errorCase, message);
    }

    long status = 0;
    // status stays 0 if libcurl reports no response code.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    transfer.response.status = static_cast<int>(status);
    // The headers hold only the last response block, since receiveHeaderLine clears them at each
    // status line.
    return std::move(transfer.response);
}

}  // namespace korvessa
