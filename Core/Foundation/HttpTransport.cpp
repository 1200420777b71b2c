/*
 * Shared helpers behind the HTTP transport interface: case-insensitive field-name comparison,
 * header lookup on a response, the TransportError constructor, and redactedURL. redactedURL
 * rebuilds an address item by item, so only token values in its query change. Query item names are
 * percent-decoded before the comparison, so an encoded spelling of the token name is caught too.
 */
#include "Foundation/HttpTransport.h"

#include <algorithm>
#include <cctype>

namespace korvessa {

namespace {

int hexDigitValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding good enough to recognise a name; a broken escape stays as written.
std::string percentDecodedName(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Decodes only when two characters follow the '%'. For example, "X%2DPlex-Token" becomes
        // "X-Plex-Token", while "%zz", or a "%2" at the end, stays as written.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexDigitValue(text[i + 1]);
            const int low = hexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

}  // namespace

bool httpFieldNamesEqual(std::string_view a, std::string_view b) noexcept {
    // ranges::equal also compares lengths. Bytes pass through unsigned char because tolower is
    // undefined for negative values other than EOF.
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& [fieldName, value] : headers) {
        // The first matching field wins; any later fields with the same name are ignored.
        if (httpFieldNamesEqual(fieldName, name)) return value;
    }
    return std::nullopt;
}

TransportError::TransportError(Case errorCase, std::string message)
    : KorvessaError(std::move(message)), case_(errorCase) {}

std::string redactedURL(std::string_view url) {
    // A '#' ends the query. Without one, fragment equals the size, and the final append adds
    // nothing.
    const std::size_t fragment = std::min(url.find('#'), url.size());
    // Only a '?' before the fragment counts; an address with none comes back unchanged.
    const std::size_t question = url.substr(0, fragment).find('?');
    if (question == std::string_view::npos) return std::string(url);

    std::string result(url.substr(0, question + 1));
    const std::string_view query = url.substr(question + 1, fragment - question - 1);
    std::size_t start = 0;
    for (;;) {
        // Splits on '&'. An empty query, or "&&", yields empty items that are copied as they are,
        // so the separators survive.
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view item = query.substr(start, end - start);
        // Only an item with '=' can be redacted; a bare name carries no value.
        const std::size_t equals = item.find('=');
        if (equals != std::string_view::npos &&
            httpFieldNamesEqual(percentDecodedName(item.substr(0, equals)), "X-Plex-Token")) {
            // The name keeps its original spelling, so "a=1&x-plex-token=abc" becomes
            // "a=1&x-plex-token=<redacted>".
            result.append(item.substr(0, equals + 1)).append("<redacted>");
        } else {
            result.append(item);
        }
        if (end == query.size()) break;
        result.push_back('&');
        start = end + 1;
    }
    // The fragment, with its '#', is copied unchanged.
    result.append(url.substr(fragment));
    return result;
}

}  // namespace korvessa
