#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa::PlexAPI {

struct QueryItem {
    std::string name;
    std::optional<std::string> value;  // absent is sent as the empty text

    bool operator==(const QueryItem&) const = default;
};

// `text` with every byte outside the RFC 3986 unreserved set (letters, digits, "-", ".", "_",
// "~") written as "%" and two upper-case hexadecimal digits.
[[nodiscard]] std::string percentEncoded(std::string_view text);

// `text` encoded as one path segment; absent for "." and "..", which would step through the
// path instead of naming something in it.
[[nodiscard]] std::optional<std::string> encodedPathSegment(std::string_view text);

// The http or https address `address` forms once its query is replaced by the items, each
// name and value percent-encoded and joined as name=value with "&" in list order; with no
// items the address stays as it is. Absent when the text is no such address.
[[nodiscard]] std::optional<std::string> makeURL(std::string_view address, const std::vector<QueryItem>& queryItems);

// Where an address leads: scheme, host and port (the scheme's default when none is written).
struct URLAuthority {
    std::string scheme;
    std::string host;
    std::string port;

    bool operator==(const URLAuthority&) const = default;
};

[[nodiscard]] std::optional<URLAuthority> authorityOf(std::string_view address);

}  // namespace korvessa::PlexAPI
