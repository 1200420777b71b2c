/*
 * Percent-encodes text, and builds or inspects http and https addresses with libcurl's URL API.
 * parsedWebAddress is the shared gate: makeURL checks both its input and the text it assembles,
 * and authorityOf reads scheme, host and port from the handle it returns. Handles and strings that
 * libcurl allocates are freed by unique_ptr deleters on every return path.
 */
#include "PlexAPI/URL.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace korvessa::PlexAPI {

namespace {

struct URLHandleDeleter {
    void operator()(CURLU* handle) const noexcept { curl_url_cleanup(handle); }
};
using URLHandle = std::unique_ptr<CURLU, URLHandleDeleter>;

struct CurlTextDeleter {
    void operator()(char* text) const noexcept { curl_free(text); }
};

// Returns a copy of the requested part, or nothing when libcurl reports an error for that part;
// the libcurl buffer is freed when owned goes out of scope, after the copy is made.
std::optional<std::string> urlPart(CURLU* handle, CURLUPart which, unsigned int flags = 0) {
    char* text = nullptr;
    if (curl_url_get(handle, which, &text, flags) != CURLUE_OK) return std::nullopt;
    const std::unique_ptr<char, CurlTextDeleter> owned(text);
    return std::string(text);
}

// The address parsed the way the transport will parse it, when it is http or https.
URLHandle parsedWebAddress(std::string_view address) {
    // An embedded NUL would cut the c_str() copy short, so libcurl would check different text than
    // the caller gave; such input is refused.
    if (address.find('\0') != std::string_view::npos) return nullptr;
    URLHandle handle(curl_url());
    // A failed libcurl allocation is reported as bad_alloc rather than as an invalid address.
    if (!handle) throw std::bad_alloc();
    if (curl_url_set(handle.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK) return nullptr;
    const std::optional<std::string> scheme = urlPart(handle.get(), CURLUPART_SCHEME);
    // A missing scheme gives nullopt, which equals neither text, so it is refused too.
    if (scheme != "http" && scheme != "https") return nullptr;
    return handle;
}

}  // namespace

std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // The cast makes bytes at or above 0x80 compare and shift as 128 to 255 rather than as
        // negative values.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            // High nibble, then low: a space (0x20) becomes "%20" and byte 0xE9 becomes "%E9".
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::optional<std::string> encodedPathSegment(std::string_view text) {
    // Only these exact texts are refused; "..." passes, and "a/.." passes with its slash encoded
    // as "%2F".
    if (text == "." || text == "..") return std::nullopt;
    return percentEncoded(text);
}

std::optional<std::string> makeURL(std::string_view address, const std::vector<QueryItem>& queryItems) {
    if (!parsedWebAddress(address)) return std::nullopt;
    // With no items the address comes back unchanged, with any existing query kept.
    if (queryItems.empty()) return std::string(address);
    std::string query;
    for (const QueryItem& item : queryItems) {
        if (!query.empty()) query += '&';
        // An absent value and an empty one both produce "name=".
        query += percentEncoded(item.name) + '=' + percentEncoded(item.value.value_or(""));
    }
    // The text is assembled here rather than by the URL parser, which would rewrite the
    // escapes in lower case; the transport sends the text exactly as given.
    const std::size_t fragment = std::min(address.find('#'), address.size());
    // For text ending in "/p?x=1#f", queryStart is at "?" and fragment is at "#", so the old "x=1"
    // is dropped and the result ends in "/p?" + query + "#f"; with no "#" both positions clip to
    // the size.
    const std::size_t queryStart = std::min(address.find('?'), fragment);
    std::string url = std::string(address.substr(0, queryStart)) + '?' + query + std::string(address.substr(fragment));
    // The joined text is parsed again, so only a result that libcurl accepts as http or https is
    // returned.
    if (!parsedWebAddress(url)) return std::nullopt;
    return url;
}

std::optional<URLAuthority> authorityOf(std::string_view address) {
    const URLHandle handle = parsedWebAddress(address);
    if (!handle) return std::nullopt;
    std::optional<std::string> scheme = urlPart(handle.get(), CURLUPART_SCHEME);
    std::optional<std::string> host = urlPart(handle.get(), CURLUPART_HOST);
    // CURLU_DEFAULT_PORT fills in the scheme's default, so an https address with no written port
    // gives "443".
    std::optional<std::string> port = urlPart(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return std::nullopt;
    return URLAuthority{.scheme = std::move(*scheme), .host = std::move(*host), .port = std::move(*port)};
}

}  // namespace korvessa::PlexAPI
