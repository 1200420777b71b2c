/*
 * Reads a server's library sections and their contents: the section list, a section found by key
 * or by title ignoring case, one page of a section's items, a section's folders, items matching an
 * external guid, text search and a filter's values. Lists missing from an answer come back empty
 * instead of failing. getLibraryItems is the page fetcher that findItemsByGuid loops over, and its
 * totalReported flag decides how that loop knows it has reached the end. The section list is
 * decoded through LibraryContainer, except for folders, which sectionFolders reads from the raw
 * JSON.
 */
#include "Foundation/UnicodeText.h"
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"
#include "PlexAPI/FilterContainer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace korvessa::PlexAPI {

using namespace ClientFrame;

namespace {

// findItemsByGuid asks for pages at offsets 0, 200, 400 and so on.
constexpr int64_t kGuidSearchPageSize = 200;

std::string sectionPath(const std::string& sectionKey) {
    return "/library/sections/" + serverSegment(sectionKey);
}

// The "path" texts of the "Location" list of the section with this key in a section list
// answer; absent when the answer does not have the section list's shape.
std::optional<std::vector<std::string>> sectionFolders(const nlohmann::json& answer, const std::string& sectionKey) {
    // Any level of the wrong type makes the whole answer absent, which getLibraryLocations turns
    // into invalidResponse.
    if (!answer.is_object()) return std::nullopt;
    const auto container = answer.find("MediaContainer");
    if (container == answer.end() || !container->is_object()) return std::nullopt;
    const auto directory = container->find("Directory");
    if (directory == container->end() || !directory->is_array()) return std::nullopt;
    for (const nlohmann::json& section : *directory) {
        if (!section.is_object()) return std::nullopt;
        const auto key = section.find("key");
        // Sections whose key is missing or not a string are skipped rather than refused; the key
        // must equal sectionKey exactly.
        if (key == section.end() || !key->is_string() || key->get_ref<const std::string&>() != sectionKey) continue;
        const auto locations = section.find("Location");
        if (locations == section.end() || !locations->is_array()) return std::nullopt;
        std::vector<std::string> folders;
        for (const nlohmann::json& location : *locations) {
            if (!location.is_object()) return std::nullopt;
            const auto path = location.find("path");
            // A location without a string path is skipped, while a location that is not an object
            // spoils the whole answer.
            if (path != location.end() && path->is_string()) folders.push_back(path->get<std::string>());
        }
        return folders;
    }
    // A well-formed list without the section gives an empty folder list, which is kept apart from
    // a malformed answer.
    return std::vector<std::string>{};
}

}  // namespace

std::vector<PlexLibrary> Client::getLibraries(const PlexResource& server) const {
    const HttpResponse response = exchangeWithServer(server, "GET", "/library/sections", {}, {200});
    // An answer with no Directory list gives no sections rather than an error.
    return decodeAnswer<LibraryContainer>(response.body).mediaContainer.directory.value_or(std::vector<PlexLibrary>{});
}

std::optional<PlexLibrary> Client::getLibrary(const PlexResource& server, const std::string& sectionKey) const {
    std::vector<PlexLibrary> sections = getLibraries(server);
    // Matches the key exactly and returns the first such section.
    const auto found = std::ranges::find(sections, sectionKey, &PlexLibrary::key);
    if (found == sections.end()) return std::nullopt;
    return std::move(*found);
}

std::optional<PlexLibrary> Client::getLibraryWithTitle(const PlexResource& server, const std::string& title) const {
    std::vector<PlexLibrary> sections = getLibraries(server);
    // Both sides are lowercased, so "Movies" finds a section titled "movies"; the first match in
    // the server's order wins.
    const std::string wanted = UnicodeText::lowercased(title);
    const auto found = std::ranges::find_if(
        sections, [&](const PlexLibrary& section) { return UnicodeText::lowercased(section.title) == wanted; });
    if (found == sections.end()) return std::nullopt;
    return std::move(*found);
}

LibraryItemsPage Client::getLibraryItems(const PlexResource& server, const std::string& sectionKey,
                                         std::optional<int64_t> start, std::optional<int64_t> size, bool includeGuids,
                                         const std::optional<std::string>& userToken,
                                         std::optional<int64_t> managedUserId) const {
    std::vector<QueryItem> query;
    // Start and size are sent only when given; without them the server picks its own paging.
    if (size) query.push_back({"X-Plex-Container-Size", std::to_string(*size)});
    if (start) query.push_back({"X-Plex-Container-Start", std::to_string(*start)});
    if (includeGuids) query.push_back({"includeGuids", "1"});
    const std::string url = serverAddress(connectionURI(server), sectionPath(sectionKey) + "/all", query);
    HttpHeaders headers = frameHeaders(userToken ? *userToken : tokenFor(server));
    if (managedUserId) headers.emplace_back("X-Plex-User-ID", std::to_string(*managedUserId));
    const HttpResponse response = send(makeRequest("GET", url, std::move(headers)));
    requireStatus(response, {200});

    ItemsContainer::MediaContainer page = decodeAnswer<ItemsContainer>(response.body).mediaContainer;
    LibraryItemsPage result{.items = std::move(page.metadata).value_or(std::vector<PlexMediaItem>{})};
    result.totalReported = page.totalSize.has_value();
    // For example an answer with 37 items and no totalSize reports total 37 with totalReported
    // false, so the total can't be trusted as the section size.
    result.total = page.totalSize.value_or(static_cast<int64_t>(result.items.size()));
    return result;
}

std::vector<std::string> Client::getLibraryLocations(const PlexResource& server, const std::string& sectionKey) const {
    const HttpResponse response = exchangeWithServer(server, "GET", "/library/sections", {}, {200});
    // An unreadable answer is a failure, not a section without folders.
    std::optional<std::vector<std::string>> folders =
        sectionFolders(nlohmann::json::parse(response.body, nullptr, false), sectionKey);
    if (!folders) throw APIError::invalidResponse();
    return std::move(*folders);
}

std::vector<PlexMediaItem> Client::findItemsByGuid(const PlexResource& server, const std::string& sectionKey,
                                                   const std::string& guid) const {
    std::vector<PlexMediaItem> found;
    // The loop only ends through the return below or an exception from getLibraryItems.
    for (int64_t start = 0;; start += kGuidSearchPageSize) {
        // Each page is requested with includeGuids on.
        LibraryItemsPage page = getLibraryItems(server, sectionKey, start, kGuidSearchPageSize, true);
        // The page's fullness is measured before matching items are moved out of it.
        const bool full = static_cast<int64_t>(page.items.size()) >= kGuidSearchPageSize;
        for (PlexMediaItem& item : page.items) {
            // Items with no guid list never match; a match needs an id exactly equal to guid.
            if (item.externalGuids &&
                std::ranges::any_of(*item.externalGuids, [&](const auto& ref) { return ref.id == guid; })) {
                found.push_back(std::move(item));
            }
        }
        // Without a reported total only a short page shows the end of the section.
        const bool more = page.totalReported ? start + kGuidSearchPageSize < page.total : full;
        // An empty page also stops the loop, so a reported total larger than the items served
        // can't keep it going.
        if (!more || page.items.empty()) return found;
    }
}

std::vector<PlexMediaItem> Client::searchLibrary(const PlexResource& server, const std::string& sectionKey,
                                                 const std::string& query, std::optional<int64_t> type,
                                                 int64_t limit) const {
    // The limit is sent as the container size; the type filter is added only when given.
    std::vector<QueryItem> items{{"query", query}, {"X-Plex-Container-Size", std::to_string(limit)}};
    if (type) items.push_back({"type", std::to_string(*type)});
    const HttpResponse response = exchangeWithServer(server, "GET", sectionPath(sectionKey) + "/search", items, {200});
    return decodeAnswer<ItemsContainer>(response.body).mediaContainer.metadata.value_or(std::vector<PlexMediaItem>{});
}

std::map<std::string, std::string> Client::getFilterValues(const PlexResource& server, const std::string& sectionKey,
                                                           const std::string& filter) const {
    const std::string url = serverAddress(connectionURI(server), sectionPath(sectionKey) + "/" + serverSegment(filter));
    const HttpResponse response = sendPassingTransportErrors(makeRequest("GET", url, frameHeaders(tokenFor(server))));
    // A non-HTTP answer and any status but 200 both become invalidResponse.
    if (!isHTTPAnswer(response) || response.status != 200) throw APIError::invalidResponse();
    std::map<std::string, std::string> values;
    // This decode is outside any try, so whatever decodeBody throws leaves unchanged rather than
    // as invalidResponse.
    const FilterContainer answer = JSONDecoding::decodeBody<FilterContainer>(response.body);
    for (const FilterContainer::MC::Entry& entry :
         answer.mediaContainer.Directory.value_or(std::vector<FilterContainer::MC::Entry>{})) {
        // Entries lacking a key or a title are skipped. With a repeated key the later entry's
        // title replaces the earlier one.
        if (entry.key && entry.title) values.insert_or_assign(*entry.key, *entry.title);
    }
    return values;
}

}  // namespace korvessa::PlexAPI
