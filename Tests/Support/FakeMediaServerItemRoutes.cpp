/*
 * Registers the routes for a fake media server's sections, items, collections and playlists. Each
 * goes through serve, so it is token-checked and runs under the server's lock on the shared
 * FakeMediaLibrary. Read routes build JSON with library.items' listingJSON and detailJSON, and
 * list routes wrap their results with metadataContainer. Write routes change items in place, so
 * the next read reflects the edit. Small helpers parse query parameters: numberParameter accepts
 * only plain digit strings, flagged only the exact text "1", and typeOfNumber maps the server's
 * numeric type codes to item type names.
 */
#include "Support/FakeMediaServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace korvessa::testing {

namespace {

using nlohmann::json;

// Longest request target that the item edit route accepts before answering 414.
constexpr std::size_t kLongestTarget = 8192;

// Always answers 200; error replies go through sendStatus instead.
void sendJSON(httplib::Response& response, const json& body) {
    response.status = 200;
    response.set_content(body.dump(), "application/json");
}

void sendStatus(httplib::Response& response, int status) {
    response.status = status;
    response.set_content("", "text/plain");
}

// A container of `entries`; like the server, an empty one has no "Metadata" key at all.
json metadataContainer(json entries) {
    // "size" counts the entries, so an empty list renders as {"MediaContainer":{"size":0}}.
    json container = {{"size", entries.size()}};
    if (!entries.empty()) container["Metadata"] = std::move(entries);
    return {{"MediaContainer", std::move(container)}};
}

// Only the exact text "1" turns a flag on; "true", "yes" or an absent item leave it off.
bool flagged(const RecordedRequest& request, const char* name) {
    return request.queryValue(name) == "1";
}

// Accepts only a non-empty run of ASCII digits, so "-1", "+5" or "10 " give nullopt and the caller
// falls back to its default.
std::optional<int64_t> numberParameter(const RecordedRequest& request, const char* name) {
    const std::optional<std::string> text = request.queryValue(name);
    if (!text || text->empty() || !std::ranges::all_of(*text, [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    return std::stoll(*text);
}

std::string lowercase(std::string text) {
    // Casting through unsigned char keeps tolower's argument in range for bytes above 127.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The server's numeric item types, as searches and listings filter by them.
std::optional<std::string> typeOfNumber(std::string_view number) {
    // Codes not in this map, such as "5", give nullopt.
    static const std::map<std::string, std::string, std::less<>> types{
        {"1", "movie"},  {"2", "show"},  {"3", "season"}, {"4", "episode"},
        {"8", "artist"}, {"9", "album"}, {"10", "track"}, {"13", "photo"}};
    const auto found = types.find(number);
    return found == types.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// What a section's "/all" lists by default.
std::string topLevelType(const std::string& sectionType) {
    return sectionType;
}

// The values a section's filter offers: tag lists by their tags, a few fields by their texts.
std::optional<std::vector<std::string>> filterValues(const FakeMediaItems& items, const std::string& sectionKey,
                                                     const std::string& filter) {
    // A filter named here reads the item's tag list under the mapped key, so "genre" reads
    // tags["Genre"]; "year", "studio" and "contentRating" read item fields instead, and any other
    // name gives nullopt.
    static const std::map<std::string, std::string> tagLists{
        {"genre", "Genre"},       {"label", "Label"},     {"collection", "Collection"},
        {"director", "Director"}, {"country", "Country"}, {"mood", "Mood"},
        {"style", "Style"}};
    // The set merges duplicates across items and sorts the values, so the result is in ascending
    // text order; years are compared as text too.
    std::set<std::string> values;
    const auto tagList = tagLists.find(filter);
    if (tagList == tagLists.end() && filter != "year" && filter != "studio" && filter != "contentRating") {
        return std::nullopt;
    }
    for (const FakeMediaItem& item : items.items) {
        if (item.sectionKey != sectionKey) continue;
        if (tagList != tagLists.end()) {
            if (const auto tags = item.tags.find(tagList->second); tags != item.tags.end()) {
                values.insert(tags->second.begin(), tags->second.end());
            }
        } else if (filter == "year") {
            if (const auto year = item.numbers.find("year"); year != item.numbers.end()) {
                // Years are stored as numbers and turned into text here, so 1999 becomes "1999".
                values.insert(std::to_string(year->second));
            }
        } else if (const auto text = item.texts.find(filter); text != item.texts.end()) {
            values.insert(text->second);
        }
    }
    return std::vector<std::string>(values.begin(), values.end());
}

}  // namespace

// Called from registerRoutes during construction; each handler here runs with the server's mutex
// held by serve.
void FakeMediaServer::registerItemRoutes() {
    // Sections and their listings.
    serve("GET", "/library/sections",
          [](const auto&, const auto&, FakeMediaLibrary& library, httplib::Response& response) {
              json sections = json::array();
              for (const FakeLibrarySection& section : library.sections) {
                  json locations = json::array();
                  for (std::size_t index = 0; index < section.locations.size(); ++index) {
                      // Location ids are 1-based positions in the section's locations list, so a
                      // second location gets id 2.
                      locations.push_back({{"id", index + 1}, {"path", section.locations[index]}});
                  }
                  sections.push_back({{"key", section.key},
                                      {"type", section.type},
                                      {"title", section.title},
                                      {"agent", section.agent},
                                      {"scanner", section.scanner},
                                      {"language", section.language},
                                      {"uuid", "5e1f" + section.key + "-fake-uuid"},
                                      {"refreshing", false},
                                      {"allowSync", true},
                                      {"Location", locations}});
              }
              sendJSON(response, {{"MediaContainer", {{"size", sections.size()}, {"Directory", sections}}}});
          });
    serve("GET", "/library/sections/([^/]+)/all",
          [](const RecordedRequest& request, const auto& captures, FakeMediaLibrary& library,
             httplib::Response& response) {
              const FakeLibrarySection* section = library.section(captures[0]);
              if (section == nullptr) return sendStatus(response, 404);
              // These are pointers into library.items.items; they stay valid because the lock is
              // held and nothing in this handler adds or removes items before they are rendered.
              std::vector<const FakeMediaItem*> listed;
              // With "type", only items of exactly that type in this section are listed, narrowed
              // to those whose parentKey equals "artist.id" when it is given; an unknown type code
              // answers 400.
              if (const auto type = request.queryValue("type")) {
                  const std::optional<std::string> wanted = typeOfNumber(*type);
                  if (!wanted) return sendStatus(response, 400);
                  const std::optional<std::string> artist = request.queryValue("artist.id");
                  for (const FakeMediaItem& item : library.items.items) {
                      if (item.sectionKey == section->key && item.type == *wanted &&
                          (!artist || item.parentKey == *artist)) {
                          listed.push_back(&item);
                      }
                  }
              } else {
                  // Without "type", the listing is whatever ofSection returns for the section's
                  // own type.
                  listed = library.items.ofSection(section->key, topLevelType(section->type));
              }
              const auto total = static_cast<int64_t>(listed.size());
              // Paging clamps both ends. With 10 items, start 8 and no size give size min(10, 2) =
              // 2, so indices 8 and 9 are listed. Start 15 clamps to 10 and size to 0, giving an
              // empty page. numberParameter admits no minus sign, so neither value is negative.
              const int64_t start = std::min(numberParameter(request, "X-Plex-Container-Start").value_or(0), total);
              const int64_t size =
                  std::min(numberParameter(request, "X-Plex-Container-Size").value_or(total), total - start);
              json entries = json::array();
              for (int64_t index = start; index < start + size; ++index) {
                  entries.push_back(library.items.listingJSON(*listed[index], flagged(request, "includeGuids")));
              }
              json answer = metadataContainer(std::move(entries));
              // offset reports the clamped start, not the requested one.
              answer["MediaContainer"]["offset"] = start;
              // totalSize appears only when reportsTotalSize is set; otherwise the key is absent
              // from the container.
              if (library.reportsTotalSize) answer["MediaContainer"]["totalSize"] = total;
              sendJSON(response, answer);
          });
    serve("GET", "/library/sections/([^/]+)/search",
          [](const RecordedRequest& request, const auto& captures, FakeMediaLibrary& library,
             httplib::Response& response) {
              if (library.section(captures[0]) == nullptr) return sendStatus(response, 404);
              // Matching is a case-insensitive substring test on the title, so an empty query
              // matches every title.
              const std::string query = lowercase(request.queryValue("query").value_or(""));
              const int64_t limit = numberParameter(request, "X-Plex-Container-Size").value_or(50);
              std::optional<std::string> type;
              // An unrecognised type code leaves `type` empty, which means no type filter rather
              // than the 400 that "/all" gives.
              if (const auto number = request.queryValue("type")) type = typeOfNumber(*number);
              json entries = json::array();
              for (const FakeMediaItem& item : library.items.items) {
                  // The limit is checked before each item, so at most `limit` entries are returned
                  // and a limit of 0 returns none; collections are never search results.
                  if (std::cmp_greater_equal(entries.size(), limit)) break;
                  if (item.sectionKey != captures[0] || item.type == "collection") continue;
                  if (type && item.type != *type) continue;
                  if (lowercase(item.title).find(query) == std::string::npos) continue;
                  entries.push_back(library.items.listingJSON(item, false));
              }
              sendJSON(response, metadataContainer(std::move(entries)));
          });
    serve("GET", "/library/sections/([^/]+)/collections",
          [](const auto&, const auto& captures, FakeMediaLibrary& library, httplib::Response& response) {
              if (library.section(captures[0]) == nullptr) return sendStatus(response, 404);
              json entries = json::array();
              for (const FakeMediaItem* collection : library.items.ofSection(captures[0], "collection")) {
                  entries.push_back(library.items.listingJSON(*collection, false));
              }
              sendJSON(response, metadataContainer(std::move(entries)));
          });
    // The second capture names a filter, and filterValues answers 404 for any name it does not
    // know.
    serve("GET", "/library/sections/([^/]+)/([^/]+)",
          [](const auto&, const auto& captures, FakeMediaLibrary& library, httplib::Response& response) {
              if (library.section(captures[0]) == nullptr) return sendStatus(response, 404);
              const auto values = filterValues(library.items, captures[0], captures[1]);
              if (!values) return sendStatus(response, 404);
              json directory = json::array();
              // tagFilter is false exactly for the three field filters that filterValues reads
              // outside its tag map.
              const bool tagFilter = captures[1] != "year" && captures[1] != "studio" && captures[1] != "contentRating";
              for (std::size_t index = 0; index < values->size(); ++index) {
                  // Tag values get keys counting from 1000 in sorted order, so genres
                  // {"Comedy","Drama"} get keys "1000" and "1001" and the fastKey
                  // ".../all?genre=1000". Field values use their own text as the key, for example
                  // "1999" for a year.
                  const std::string key = tagFilter ? std::to_string(1000 + index) : (*values)[index];
                  directory.push_back(
                      {{"key", key},
                       {"title", (*values)[index]},
                       {"fastKey", "/library/sections/" + captures[0] + "/all?" + captures[1] + "=" + key}});
              }
              sendJSON(response, {{"MediaContainer", {{"size", directory.size()}, {"Directory", directory}}}});
          });

    // Items.
    serve("GET", "/library/metadata/([^/]+)",
          [](const RecordedRequest& request, const auto& captures, FakeMediaLibrary& library,
             httplib::Response& response) {
              const FakeMediaItem* item = library.items.find(captures[0]);
              if (item == nullptr) return sendStatus(response, 404);
              // The item is wrapped in a one-entry container, and each include flag reaches
              // detailJSON as true only when its query item is exactly "1".
              sendJSON(response, metadataContainer(json::array({library.items.detailJSON(
                                     *item, flagged(request, "includePreferences"), flagged(request, "includeGuids"),
                                     flagged(request, "includeExtras"))})));
          });
    serve("GET", "/library/metadata/([^/]+)/children",
          [](const RecordedRequest& request, const auto& captures, FakeMediaLibrary& library,
             httplib::Response& response) {
              if (library.items.find(captures[0]) == nullptr) return sendStatus(response, 404);
              json entries = json::array();
              // Lists what childrenOf returns for the key and passes includeGuids through, unlike
              // allLeaves, which never includes guids.
              for (const FakeMediaItem* child : library.items.childrenOf(captures[0])) {
                  entries.push_back(library.items.listingJSON(*child, flagged(request, "includeGuids")));
              }
              sendJSON(response, metadataContainer(std::move(entries)));
          });
    serve("GET", "/library/metadata/([^/]+)/allLeaves",
          [](const auto&, const auto& captures, FakeMediaLibrary& library, httplib::Response& response) {
              if (library.items.find(captures[0]) == nullptr) return sendStatus(response, 404);
              json entries = json::array();
              for (const FakeMediaItem* leaf : library.items.leavesOf(captures[0])) {
                  entries.push_back(library.items.listingJSON(*leaf, false));
              }
              sendJSON(response, metadataContainer(std::move(entries)));
          });
    serve("PUT", "/library/metadata/([^/]+)",
          [](const RecordedRequest& request, const auto& captures, FakeMediaLibrary& library,
             httplib::Response& response) {
              // Like servers and proxies in front of them, it refuses addresses past 8 KiB.
              if (request.target.size() > kLongestTarget) return sendStatus(response, 414);
              // The length check runs before the lookup, so an overlong address answers 414 even
              // for an unknown key.
              FakeMediaItem* item = library.items.find(captures[0]);
              if (item == nullptr) return sendStatus(response, 404);
              // applyEdit receives every query item; when it reports failure the reply is 400 and
              // updatedAt is left as it was.
              if (!applyEdit(*item, request.queryItems)) return sendStatus(response, 400);
              // Each accepted edit raises updatedAt by one, so a later read sees a different
              // value.
              ++item->numbers["updatedAt"];
              sendStatus(response, 200);
          });
    serve("PUT", "/library/metadata/([^/]+)/refresh",
          [](const auto&, const auto& captures, FakeMediaLibrary& library, httplib::Response& response) {
              if (library.items.find(captures[0]) == nullptr) return sendStatus(response, 404);
              // The item itself is unchanged; the refresh only logs "refreshMetadata <key>".
              library.upkeepLog.push_back("refreshMetadata " + captures[0]);
              sendStatus(response, 200);
          });
    serve("PUT", "/library/metadata/([^/]+)/prefs",
          [](const RecordedRequest& request, const auto& captures, FakeMediaLibrary& library,
             httplib::Response& response) {
              FakeMediaItem* item = library.items.find(captures[0]);
              if (item == nullptr) return sendStatus(response, 404);
              // Edits go to a copy that replaces the item's preferences only after every query
              // item has matched, so one unknown id leaves all of them as they were.
              std::vector<FakeSetting> preferences = item->preferences;
              for (const auto& [id, value] : request.queryItems) {
                  const auto setting = std::ranges::find(preferences, id, &FakeSetting::id);
                  // The server refuses a preference the item does not have.
                  if (setting == preferences.end()) return sendStatus(response, 400);
                  // The value "-1" resets the setting to its default rather than storing "-1".
                  setting->value = value == "-1" ? setting->defaultValue : value;
              }
              item->preferences = std::move(preferences);
              sendStatus(response, 200);
          });
    serve("POST", "/library/metadata/([^/]+)/(posters|arts|clearLogos|squareArts)",
          [](const RecordedRequest& request, const auto& captures, FakeMediaLibrary& library,
             httplib::Response& response) {
              FakeMediaItem* item = library.items.find(captures[0]);
              if (item == nullptr) return sendStatus(response, 404);
              // The raw request body is stored under the image kind from the second capture; an
              // empty body answers 400 and changes nothing.
              if (request.body.empty()) return sendStatus(response, 400);
              item->images[captures[1]] = request.body;
              ++item->numbers["updatedAt"];
              sendStatus(response, 200);
          });

    // Collections.
    serve("PUT", "/library/collections/([^/]+)/items/([^/]+)/move",
          [](const RecordedRequest& request, const auto& captures, FakeMediaLibrary& library,
             httplib::Response& response) {
              FakeMediaItem* collection = library.items.find(captures[0]);
              // A key that exists but is not a collection answers 404, the same as an unknown key.
              if (collection == nullptr || collection->type != "collection") return sendStatus(response, 404);
              std::vector<std::string>& members = collection->members;
              const std::optional<std::string> after = request.queryValue("after");
              // Both the moved item and any "after" item must be members, and "after" may not be
              // the item itself, because once that item is erased there would be nothing to insert
              // after.
              if (std::ranges::find(members, captures[1]) == members.end() ||
                  (after && (*after == captures[1] || std::ranges::find(members, *after) == members.end()))) {
                  return sendStatus(response, 404);
              }
              // The item is erased, then inserted again: for members [a,b,c], moving c after a
              // gives [a,b], then [a,c,b]. Without "after", the item moves to the front.
              std::erase(members, captures[1]);
              const auto position = after ? std::next(std::ranges::find(members, *after)) : members.begin();
              members.insert(position, captures[1]);
              sendStatus(response, 200);
          });
    serve("DELETE", "/library/collections/([^/]+)",
          [](const auto&, const auto& captures, FakeMediaLibrary& library, httplib::Response& response) {
              const FakeMediaItem* collection = library.items.find(captures[0]);
              // Only collections can be removed here; any other item type answers 404 and is kept.
              if (collection == nullptr || collection->type != "collection") return sendStatus(response, 404);
              library.items.remove(captures[0]);
              sendStatus(response, 200);
          });

    // Playlists.
    serve("GET", "/playlists", [](const auto&, const auto&, FakeMediaLibrary& library, httplib::Response& response) {
        json entries = json::array();
        // Playlists are listed from every item in the library, whatever section they belong to.
        for (const FakeMediaItem& item : library.items.items) {
            if (item.type == "playlist") entries.push_back(library.items.listingJSON(item, false));
        }
        sendJSON(response, metadataContainer(std::move(entries)));
    });
    serve("GET", "/playlists/([^/]+)/items",
          [](const auto&, const auto& captures, FakeMediaLibrary& library, httplib::Response& response) {
              const FakeMediaItem* playlist = library.items.find(captures[0]);
              if (playlist == nullptr || playlist->type != "playlist") return sendStatus(response, 404);
              json entries = json::array();
              for (const FakeMediaItem* member : library.items.childrenOf(captures[0])) {
                  entries.push_back(library.items.listingJSON(*member, false));
              }
              sendJSON(response, metadataContainer(std::move(entries)));
          });
    serve("POST", "/playlists",
          [](const RecordedRequest& request, const auto&, FakeMediaLibrary& library, httplib::Response& response) {
              const std::string type = request.queryValue("type").value_or("");
              const std::string title = request.queryValue("title").value_or("");
              // A title is required, and the type must be "audio", "video" or "photo"; otherwise
              // the reply is 400 and nothing is created.
              if (title.empty() || (type != "audio" && type != "video" && type != "photo")) {
                  return sendStatus(response, 400);
              }
              // The key comes from nextRatingKey, and the playlist starts with fixed addedAt and
              // updatedAt values, no members and "smart" set only when that flag is "1".
              FakeMediaItem playlist{.ratingKey = library.items.nextRatingKey(),
                                     .type = "playlist",
                                     .title = title,
                                     .texts = {{"playlistType", type}},
                                     .numbers = {{"addedAt", 1'750'000'000}, {"updatedAt", 1'750'000'000}},
                                     .smart = flagged(request, "smart")};
              if (const auto summary = request.queryValue("summary")) playlist.texts["summary"] = *summary;
              // The reply renders the entry that add returns, not the moved-from local.
              const FakeMediaItem& created = library.items.add(std::move(playlist));
              sendJSON(response, metadataContainer(json::array({library.items.listingJSON(created, false)})));
          });
    serve("PUT", "/playlists/([^/]+)/items",
          [this](const RecordedRequest& request, const auto& captures, FakeMediaLibrary& library,
                 httplib::Response& response) {
              FakeMediaItem* playlist = library.items.find(captures[0]);
              if (playlist == nullptr || playlist->type != "playlist") return sendStatus(response, 404);
              const std::string prefix =
                  "server://" + machineIdentifier_ + "/com.plexapp.plugins.library/library/metadata/";
              const std::string uri = request.queryValue("uri").value_or("");
              const FakeMediaItem* item =
                  uri.starts_with(prefix) ? library.items.find(uri.substr(prefix.size())) : nullptr;
              // Unknown items, playlists and collections cannot be added and answer 400; push_back
              // does not check for duplicates, so an item may be added more than once.
              if (item == nullptr || item->type == "playlist" || item->type == "collection") {
                  return sendStatus(response, 400);
              }
              playlist->members.push_back(item->ratingKey);
              // The reply renders the playlist itself after the append.
              sendJSON(response, metadataContainer(json::array({library.items.listingJSON(*playlist, false)})));
          });
}

}  // namespace korvessa::testing
