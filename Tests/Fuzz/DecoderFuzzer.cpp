// One entry point for every reader of outside answers: the first byte picks the reader, the
// rest is the answer. A reader may refuse its input only with its own error; anything else
// (a crash, another exception, a broken promise about the result) is a fault.

#include "PlexAPI/ButlerPreferences.h"
#include "PlexAPI/ButlerStatusResponse.h"
#include "PlexAPI/CreateManagedUserXMLParser.h"
#include "PlexAPI/JSONDecoding.h"
#include "PlexAPI/LibraryPreferences.h"
#include "PlexAPI/PlexError.h"
#include "PlexAPI/PlexFriend.h"
#include "PlexAPI/PlexHomeUser.h"
#include "PlexAPI/PlexIntOrString.h"
#include "PlexAPI/PlexResource.h"
#include "PlexAPI/PlexServerVersion.h"
#include "PlexAPI/PlexSharedServer.h"
#include "PlexAPI/PlexStringOrNumber.h"
#include "PlexAPI/PlexUser.h"
#include "PlexAPI/SharedServersXMLParser.h"
#include "PlexAPI/URL.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

namespace PlexAPI = korvessa::PlexAPI;

// Aborts when a promise about a decoded result is broken, so the fuzzer records a crash. Unlike
// assert, it stays active in release builds.
void require(bool promise) {
    if (!promise) std::abort();
}

// Decodes the body as T and maps only the decoder's own JSONError to nullopt. Any other exception
// escapes to the fuzzer as a fault.
template <typename T>
std::optional<T> decoded(std::string_view body) {
    try {
        return PlexAPI::JSONDecoding::decodeBody<T>(body);
    } catch (const PlexAPI::JSONError&) {
        return std::nullopt;
    }
}

void readResources(std::string_view body) {
    const auto resources = decoded<std::vector<PlexAPI::PlexResource>>(body);
    if (!resources) return;
    for (const PlexAPI::PlexResource& resource : *resources) {
        const auto connection = resource.preferredConnection();
        // A resource must have a preferred connection exactly when it lists any connection. The
        // URL built from that connection is exercised but not checked.
        require(connection.has_value() == !resource.connections.empty());
        if (connection) (void)PlexAPI::makeURL(connection->uri + "/identity", {{"key", connection->uri}});
    }
}

void readAddress(std::string_view text) {
    // The same text serves as both address and query value, so arbitrary input reaches both
    // positions.
    const std::optional<std::string> url = PlexAPI::makeURL(text, {{"path", std::string(text)}});
    // A query never moves an address to another host.
    if (url) require(PlexAPI::authorityOf(*url) == PlexAPI::authorityOf(text));
    // A segment stays one segment.
    if (const auto segment = PlexAPI::encodedPathSegment(text)) require(segment->find_first_of("/?#") == std::string::npos);
}

void readButlerPreferences(std::string_view body) {
    (void)PlexAPI::readButlerSchedule(body);
    if (const auto preferences = PlexAPI::readButlerPreferences(body))
        require(preferences->taskPreferences.size() == PlexAPI::butlerTaskPreferenceIds.size());
}

void readLenientValues(std::string_view body) {
    // Parses without throwing; text that is not JSON is discarded and skipped, because these two
    // readers take an already parsed value.
    const nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded()) return;
    (void)PlexAPI::PlexIntOrString::fromJSON(value);
    (void)PlexAPI::PlexStringOrNumber::fromJSON(value);
}

}  // namespace

// The library and item answers (ItemAnswerReaders.cpp), selector bytes 14 to 27.
void readItemAnswer(unsigned selector, std::string_view input);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no selector byte. After this check, size - 1 cannot wrap around.
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The first byte modulo 28 picks a reader: 0 to 13 are handled here, and 14 to 27 go to
    // readItemAnswer as 0 to 13. For example, byte 45 gives 17, which becomes item reader 3.
    switch (data[0] % 28) {
        case 0: readResources(input); break;
        case 1: (void)decoded<PlexAPI::PlexUser>(input); break;
        case 2: (void)decoded<PlexAPI::PlexError>(input); break;
        case 3: (void)decoded<std::vector<PlexAPI::PlexFriend>>(input); break;
        case 4: (void)decoded<PlexAPI::PlexHomeUsersContainer>(input); break;
        case 5: (void)decoded<PlexAPI::ButlerStatusResponse>(input); break;
        case 6: (void)decoded<PlexAPI::LibraryPrefsContainer>(input); break;
        case 7: (void)decoded<PlexAPI::PlexSharedServer>(input); break;
        case 8: (void)PlexAPI::SharedServersXMLParser(std::string(input)).parse(); break;
        case 9: (void)PlexAPI::CreateManagedUserXMLParser(std::string(input)).parse(); break;
        case 10: readButlerPreferences(input); break;
        case 11: (void)PlexAPI::PlexServerVersion::parse(input); break;
        case 12: readLenientValues(input); break;
        case 13: readAddress(input); break;
        default: readItemAnswer(data[0] % 28 - 14, input); break;
    }
    return 0;
}
