/*
 * Pins down the URL helpers: makeURL builds a request address from a base and query items,
 * encodedPathSegment escapes one path segment, and authorityOf splits out the scheme, host and
 * effective port. Each helper returns nullopt for input it refuses, and the tests list those cases
 * next to the accepted ones.
 */
#include "PlexAPI/URL.h"

#include <gtest/gtest.h>

namespace {

using korvessa::PlexAPI::authorityOf;
using korvessa::PlexAPI::encodedPathSegment;
using korvessa::PlexAPI::makeURL;
using korvessa::PlexAPI::QueryItem;
using korvessa::PlexAPI::URLAuthority;

TEST(MakeURL, EncodesEveryItemStrictlyInListOrder) {
    // Each name and value is percent-encoded, leaving only letters, digits and ~-._ as they are. A
    // nullopt value gives "empty=", a repeated name is kept twice, and items stay in list order.
    EXPECT_EQ(makeURL("http://10.0.0.2:32400/library/sections/1/refresh", {{"path", "/media/Films & Shows/A [2001]"},
                                                                           {"empty", std::nullopt},
                                                                           {"name", "caf\xC3\xA9"},
                                                                           {"a+b=c", "?#/~-._"},
                                                                           {"path", "again"}}),
              "http://10.0.0.2:32400/library/sections/1/refresh?path=%2Fmedia%2FFilms%20%26%20Shows%2FA%20%5B2001%5D"
              "&empty=&name=caf%C3%A9&a%2Bb%3Dc=%3F%23%2F~-._&path=again");
}

TEST(MakeURL, WithoutItemsKeepsTheAddressAndItsQuery) {
    EXPECT_EQ(makeURL("http://h:1/p?x=1", {}), "http://h:1/p?x=1");
    // Given items replace the base's own query instead of being appended to it.
    EXPECT_EQ(makeURL("http://h:1/p?x=1", {{"y", "2"}}), "http://h:1/p?y=2");
    EXPECT_EQ(makeURL("https://plex.example/api/v2/user", {}), "https://plex.example/api/v2/user");
}

TEST(MakeURL, RefusesWhatIsNoWebAddress) {
    // Refused: empty text, other schemes, a space in the path, a port above 65535, and a scheme
    // with no host.
    for (const char* text :
         {"", "not an address", "ftp://h/p", "file:///etc/passwd", "http://h:1/a b", "http://h:99999/p", "http://"}) {
        EXPECT_EQ(makeURL(text, {}), std::nullopt) << text;
    }
    // The length 12 includes the embedded NUL, which makes the address invalid.
    EXPECT_EQ(makeURL(std::string_view("http://a\0@b/", 12), {}), std::nullopt);
}

TEST(EncodedPathSegment, KeepsOneSegmentOneSegment) {
    EXPECT_EQ(encodedPathSegment("12"), "12");
    // '/', '?', '#' and '@' are escaped, so the text cannot leave its segment; dots are left as
    // they are.
    EXPECT_EQ(encodedPathSegment("a/../b?c#d@e"), "a%2F..%2Fb%3Fc%23d%40e");
    // "." and ".." alone are refused because they would step within the path even unescaped; "..."
    // is an ordinary name.
    EXPECT_EQ(encodedPathSegment(".."), std::nullopt);
    EXPECT_EQ(encodedPathSegment("."), std::nullopt);
    EXPECT_EQ(encodedPathSegment("..."), "...");
}

TEST(AuthorityOf, NamesSchemeHostAndEffectivePort) {
    EXPECT_EQ(authorityOf("http://10.0.0.2:32400/identity"), (URLAuthority{"http", "10.0.0.2", "32400"}));
    // Without a port, the scheme's default is filled in: 443 for https.
    EXPECT_EQ(authorityOf("https://plex.example/api"), (URLAuthority{"https", "plex.example", "443"}));
    // User info before '@' is dropped, and the host is the part after it.
    EXPECT_EQ(authorityOf("http://user@evil.example:81/x"), (URLAuthority{"http", "evil.example", "81"}));
    EXPECT_EQ(authorityOf("gopher://h/"), std::nullopt);
}

}  // namespace
