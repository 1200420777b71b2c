/*
 * Keeps a list of fake media items (movies, shows with seasons and episodes, artists with albums,
 * photos, collections and playlists) and renders them as the media server's JSON. The hierarchy is
 * stored two ways: ordinary items point up through parentKey, while collections and playlists list
 * their members by rating key. childrenOf picks the right one, and listingJSON uses it for parent,
 * grandparent and count fields. detailJSON builds on listingJSON. applyEdit applies an edit
 * request's decoded query items to one item, all at once or not at all.
 */
#include "Support/FakeMediaItems.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <regex>

namespace korvessa::testing {

namespace {

using nlohmann::json;

// The lock name of each tag list and the key the server lists it under.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTagLists{{
    {"genre", "Genre"},
    {"director", "Director"},
    {"writer", "Writer"},
    {"country", "Country"},
    {"collection", "Collection"},
    {"label", "Label"},
    {"style", "Style"},
    {"mood", "Mood"},
    {"similar", "Similar"},
    {"tag", "Tag"},
}};

// The free-text fields an edit may set through "<field>.value". Any other field except title and
// userRating is rejected.
constexpr std::array<std::string_view, 8> kEditableTexts{
    "titleSort", "originalTitle", "editionTitle", "summary",
    "tagline",   "contentRating", "studio",       "originallyAvailableAt"};

// Maps a lock name from an edit ("genre") to the key the tags are stored and listed under
// ("Genre"); unknown names give nullopt, which makes the edit fail.
std::optional<std::string> tagListKey(std::string_view lockName) {
    for (const auto& [name, key] : kTagLists) {
        if (name == lockName) return std::string(key);
    }
    return std::nullopt;
}

bool isContainer(const FakeMediaItem& item) {
    return item.type == "collection" || item.type == "playlist";
}

// Items that have children link to their children's listing. A photo with no parent counts as a
// container of photos, while a photo inside one links to its own metadata.
std::string itemKey(const FakeMediaItem& item) {
    if (item.type == "collection") return "/library/collections/" + item.ratingKey + "/children";
    if (item.type == "playlist") return "/playlists/" + item.ratingKey + "/items";
    if (item.type == "show" || item.type == "season" || item.type == "artist" || item.type == "album" ||
        (item.type == "photo" && item.parentKey.empty())) {
        return "/library/metadata/" + item.ratingKey + "/children";
    }
    return "/library/metadata/" + item.ratingKey;
}

// `id` is supplied by mediaJSON so that stream ids do not repeat within an item.
json streamJSON(const FakeStream& stream, int64_t id) {
    json value = {{"id", id}, {"streamType", stream.streamType}, {"codec", stream.codec}};
    if (!stream.languageTag.empty()) value["languageTag"] = stream.languageTag;
    if (!stream.language.empty()) value["language"] = stream.language;
    if (!stream.displayTitle.empty()) value["displayTitle"] = stream.displayTitle;
    if (!stream.colorTrc.empty()) value["colorTrc"] = stream.colorTrc;
    if (stream.dolbyVision) {
        value["DOVIPresent"] = true;
        value["DOVIProfile"] = 8;
    }
    // Video streams (type 1) always carry the same frame rate.
    if (stream.streamType == 1) value["frameRate"] = 23.976;
    if (stream.streamType == 3) {
        // hearingImpaired goes out as the string "1" or "0", while forced goes out as the number 1
        // and only when set.
        value["hearingImpaired"] = stream.hearingImpaired ? "1" : "0";  // the server sends either form
        if (stream.forced) value["forced"] = 1;
    }
    return value;
}

// Ids count up from the rating key times 100. For ratingKey "12" with one version, one part and
// two streams: streams 1201 and 1202, part 1203 (key "/library/parts/1203/file"), media 1204.
// std::stoll throws when the rating key is not a number.
json mediaJSON(const FakeMediaItem& item) {
    json media = json::array();
    int64_t id = std::stoll(item.ratingKey) * 100;
    for (const FakeMediaVersion& version : item.media) {
        json parts = json::array();
        for (const FakeMediaPart& part : version.parts) {
            json streams = json::array();
            for (const FakeStream& stream : part.streams) streams.push_back(streamJSON(stream, ++id));
            parts.push_back({{"id", ++id},
                             {"key", "/library/parts/" + std::to_string(id) + "/file"},
                             {"duration", version.duration},
                             {"file", part.file},
                             {"size", part.size},
                             {"container", version.container},
                             {"Stream", streams}});
        }
        json entry = {{"id", ++id}, {"duration", version.duration}, {"container", version.container}, {"Part", parts}};
        if (!version.videoResolution.empty()) entry["videoResolution"] = version.videoResolution;
        media.push_back(std::move(entry));
    }
    return media;
}

json tagsJSON(const std::vector<std::string>& tags) {
    json list = json::array();
    for (const std::string& tag : tags) list.push_back({{"tag", tag}});
    return list;
}

}  // namespace

// Linear search by rating key; null when absent. The pointer stays valid only until `items` next
// grows or shrinks.
FakeMediaItem* FakeMediaItems::find(const std::string& ratingKey) {
    const auto found = std::ranges::find(items, ratingKey, &FakeMediaItem::ratingKey);
    return found == items.end() ? nullptr : &*found;
}

const FakeMediaItem* FakeMediaItems::find(const std::string& ratingKey) const {
    const auto found = std::ranges::find(items, ratingKey, &FakeMediaItem::ratingKey);
    return found == items.end() ? nullptr : &*found;
}

// One more than the highest numeric rating key, so keys ["3", "10"] give "11" and an empty list
// gives "1". Every rating key must parse as an integer or std::stoll throws.
std::string FakeMediaItems::nextRatingKey() const {
    int64_t highest = 0;
    for (const FakeMediaItem& item : items) highest = std::max<int64_t>(highest, std::stoll(item.ratingKey));
    return std::to_string(highest + 1);
}

FakeMediaItem& FakeMediaItems::add(FakeMediaItem item) {
    items.push_back(std::move(item));
    return items.back();
}

// Also removes the key from every collection's and playlist's members, which keeps their
// childCount and leafCount in step with what childrenOf returns.
bool FakeMediaItems::remove(const std::string& ratingKey) {
    const auto removed = std::erase_if(items, [&](const FakeMediaItem& item) { return item.ratingKey == ratingKey; });
    for (FakeMediaItem& item : items) std::erase(item.members, ratingKey);
    return removed > 0;
}

// Top-level items only: an episode never matches even when its section and type do.
std::vector<const FakeMediaItem*> FakeMediaItems::ofSection(const std::string& sectionKey,
                                                            const std::string& type) const {
    std::vector<const FakeMediaItem*> found;
    for (const FakeMediaItem& item : items) {
        if (item.sectionKey == sectionKey && item.type == type && item.parentKey.empty()) found.push_back(&item);
    }
    return found;
}

// Container members come back in member order, and keys that no longer resolve are skipped. Any
// other key returns the items whose parentKey equals it, in list order.
std::vector<const FakeMediaItem*> FakeMediaItems::childrenOf(const std::string& ratingKey) const {
    std::vector<const FakeMediaItem*> found;
    const FakeMediaItem* parent = find(ratingKey);
    if (parent != nullptr && isContainer(*parent)) {
        for (const std::string& member : parent->members) {
            if (const FakeMediaItem* item = find(member)) found.push_back(item);
        }
        return found;
    }
    for (const FakeMediaItem& item : items) {
        if (item.parentKey == ratingKey) found.push_back(&item);
    }
    return found;
}

// Goes exactly two levels down, as from a show to its episodes or an artist to its tracks; deeper
// levels are not included.
std::vector<const FakeMediaItem*> FakeMediaItems::leavesOf(const std::string& ratingKey) const {
    std::vector<const FakeMediaItem*> leaves;
    for (const FakeMediaItem* child : childrenOf(ratingKey)) {
        const std::vector<const FakeMediaItem*> below = childrenOf(child->ratingKey);
        leaves.insert(leaves.end(), below.begin(), below.end());
    }
    return leaves;
}

// Adds roles, locations, and on request the settings and an empty Extras block, to the listing
// fields. Collections and playlists never get Extras.
json FakeMediaItems::detailJSON(const FakeMediaItem& item, bool includePreferences, bool includeGuids,
                                bool includeExtras) const {
    json value = listingJSON(item, includeGuids);
    if (!item.roles.empty()) {
        json roles = json::array();
        for (const auto& [actor, part] : item.roles) roles.push_back({{"tag", actor}, {"role", part}});
        value["Role"] = roles;
    }
    if (!item.locations.empty()) {
        json locations = json::array();
        for (const std::string& path : item.locations) locations.push_back({{"path", path}});
        value["Location"] = locations;
    }
    if (includePreferences) {
        json settings = json::array();
        for (const FakeSetting& setting : item.preferences) {
            // The setting's label also fills "summary".
            settings.push_back({{"id", setting.id},
                                {"label", setting.label},
                                {"summary", setting.label},
                                {"type", setting.type},
                                {"default", setting.defaultValue},
                                {"value", setting.value},
                                {"hidden", false},
                                {"advanced", true}});
        }
        value["Preferences"] = {{"Setting", settings}};
    }
    if (includeExtras && !isContainer(item)) value["Extras"] = {{"size", 0}};
    return value;
}

// Fixed fields come first. Then every text, number, real and tag list of the item is copied over
// them, so an entry keyed "title" replaces the title. thumb is set afterwards and so cannot be
// replaced.
json FakeMediaItems::listingJSON(const FakeMediaItem& item, bool includeGuids) const {
    json value = {{"ratingKey", item.ratingKey}, {"key", itemKey(item)}, {"type", item.type}, {"title", item.title}};
    // A synthetic guid is used only when the item has guids and no explicit "guid" text.
    if (!item.guids.empty() && !item.texts.contains("guid"))
        value["guid"] = "plex://" + item.type + "/" + item.ratingKey;
    for (const auto& [key, text] : item.texts) value[key] = text;
    for (const auto& [key, number] : item.numbers) value[key] = number;
    for (const auto& [key, number] : item.reals) value[key] = number;
    for (const auto& [key, tags] : item.tags) value[key] = tagsJSON(tags);
    // The thumb path changes with updatedAt, which falls back to a fixed default when the item has
    // none.
    const int64_t updatedAt = item.numbers.contains("updatedAt") ? item.numbers.at("updatedAt") : 1'700'000'000;
    value["thumb"] = "/library/metadata/" + item.ratingKey + "/thumb/" + std::to_string(updatedAt);
    // An empty parentKey normally finds no item, so top-level items get no parent or grandparent
    // fields.
    if (const FakeMediaItem* parent = find(item.parentKey)) {
        value["parentRatingKey"] = parent->ratingKey;
        value["parentTitle"] = parent->title;
        if (parent->numbers.contains("index")) value["parentIndex"] = parent->numbers.at("index");
        if (const FakeMediaItem* grandparent = find(parent->parentKey)) {
            value["grandparentRatingKey"] = grandparent->ratingKey;
            value["grandparentTitle"] = grandparent->title;
        }
    }
    if (isContainer(item)) {
        // Both counts equal the member count, including members that no longer resolve.
        value["childCount"] = static_cast<int64_t>(item.members.size());
        value["leafCount"] = static_cast<int64_t>(item.members.size());
    } else if (item.type == "show" || item.type == "artist") {
        // For a show with 2 seasons of 3 episodes each: childCount 2, leafCount 6.
        value["childCount"] = static_cast<int64_t>(childrenOf(item.ratingKey).size());
        value["leafCount"] = static_cast<int64_t>(leavesOf(item.ratingKey).size());
    } else if (item.type == "season" || item.type == "album" || (item.type == "photo" && item.parentKey.empty())) {
        value["leafCount"] = static_cast<int64_t>(childrenOf(item.ratingKey).size());
    }
    if (item.type == "collection") value["smart"] = item.smart ? "1" : "0";
    if (item.type == "playlist") value["smart"] = item.smart;
    if (!item.media.empty()) value["Media"] = mediaJSON(item);
    if (!item.lockedFields.empty()) {
        json fields = json::array();
        for (const std::string& name : item.lockedFields) fields.push_back({{"name", name}, {"locked", true}});
        value["Field"] = fields;
    }
    if (includeGuids && !item.guids.empty()) {
        json guids = json::array();
        for (const std::string& id : item.guids) guids.push_back({{"id", id}});
        value["Guid"] = guids;
    }
    return value;
}

// Edits a copy and assigns it back only at the end, so any rejected query item leaves `item`
// unchanged and returns false. A tag list named in the edit is replaced as a whole, in index
// order. For example, "genre[1].tag.tag=B&genre[0].tag.tag=A" gives Genre ["A","B"], and
// "genre[].tag.tag=" alone removes Genre.
bool applyEdit(FakeMediaItem& item, const std::vector<std::pair<std::string, std::string>>& queryItems) {
    static const std::regex tagItem(R"(^([A-Za-z]+)\[(\d*)\]\.tag\.tag$)");
    FakeMediaItem edited = item;
    std::map<std::string, std::map<int64_t, std::string>> newTags;  // list key to index to tag
    for (const auto& [name, value] : queryItems) {
        std::smatch match;
        if (name.ends_with(".value")) {
            const std::string field = name.substr(0, name.size() - 6);
            if (field == "title") {
                edited.title = value;
            } else if (field == "userRating") {
                char* end = nullptr;
                const double rating = std::strtod(value.c_str(), &end);
                // The whole value must parse as a number: "" and "7x" are both rejected.
                if (value.empty() || end != value.c_str() + value.size()) return false;
                edited.reals["userRating"] = rating;
            } else if (std::ranges::find(kEditableTexts, field) != kEditableTexts.end()) {
                edited.texts[field] = value;
            } else {
                return false;
            }
        } else if (name.ends_with(".locked")) {
            const std::string field = name.substr(0, name.size() - 7);
            // Any value other than "1" unlocks the field.
            if (value == "1") {
                edited.lockedFields.insert(field);
            } else {
                edited.lockedFields.erase(field);
            }
        } else if (std::regex_match(name, match, tagItem)) {
            const std::optional<std::string> list = tagListKey(match[1].str());
            if (!list) return false;
            // Creates the list's entry even when no tag is added, so naming a list with only empty
            // values clears it.
            std::map<int64_t, std::string>& tags = newTags[*list];
            // An empty index or empty value adds nothing; a repeated index keeps the last value.
            if (match[2].length() > 0 && !value.empty()) tags[std::stoll(match[2].str())] = value;
        } else {
            return false;
        }
    }
    for (const auto& [list, tags] : newTags) {
        std::vector<std::string>& replaced = edited.tags[list];
        replaced.clear();
        for (const auto& [index, tag] : tags) replaced.push_back(tag);
        // A list left empty is dropped, so it no longer appears in listings.
        if (replaced.empty()) edited.tags.erase(list);
    }
    item = std::move(edited);
    return true;
}

}  // namespace korvessa::testing
