/*
 * Decodes collection listings and single collections, and derives views from a decoded
 * PlexCollection. Label and Field entries reuse PlexDetailedItem's Tag and Field records, and the
 * settings reuse PreferenceSetting. Because of that reuse, label names, locked field names and
 * preference values come from the shared helpers tagNames, PlexAPI::lockedFieldNames and
 * PlexAPI::preferenceValues. Only nonDefaultPreferences has its own logic here.
 */
#include "PlexAPI/PlexCollection.h"

#include "PlexAPI/ItemViews.h"
#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexCollection::Preferences PlexCollection::Preferences::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.setting = optional<std::vector<Setting>>(value, "Setting")};
}

PlexCollection PlexCollection::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // Only ratingKey, key, type and title are read with required. maxYear and minYear are kept as
    // text, not numbers.
    return {
        .ratingKey = required<std::string>(value, "ratingKey"),
        .key = required<std::string>(value, "key"),
        .guid = optional<std::string>(value, "guid"),
        .type = required<std::string>(value, "type"),
        .title = required<std::string>(value, "title"),
        .titleSort = optional<std::string>(value, "titleSort"),
        .summary = optional<std::string>(value, "summary"),
        .contentRating = optional<std::string>(value, "contentRating"),
        .subtype = optional<std::string>(value, "subtype"),
        .thumb = optional<std::string>(value, "thumb"),
        .art = optional<std::string>(value, "art"),
        .addedAt = optional<int64_t>(value, "addedAt"),
        .updatedAt = optional<int64_t>(value, "updatedAt"),
        .childCount = optional<int64_t>(value, "childCount"),
        .smart = optional<PlexIntOrString>(value, "smart"),
        .content = optional<std::string>(value, "content"),
        .maxYear = optional<std::string>(value, "maxYear"),
        .minYear = optional<std::string>(value, "minYear"),
        .label = optional<std::vector<Label>>(value, "Label"),
        .preferences = optional<Preferences>(value, "Preferences"),
        .field = optional<std::vector<PlexDetailedItem::Field>>(value, "Field"),
    };
}

std::vector<std::string> PlexCollection::labelNames() const {
    return tagNames(label);
}
std::set<std::string> PlexCollection::lockedFieldNames() const {
    // The PlexAPI:: qualifier is needed. Unqualified, the name would find this member function
    // itself and hide the namespace helper.
    return PlexAPI::lockedFieldNames(field);
}

std::map<std::string, std::string> PlexCollection::preferenceValues() const {
    // The static empty list lets both branches of the conditional be const lvalues of the same
    // type, so an absent preferences block is handled like an absent setting list.
    static const std::optional<std::vector<PreferenceSetting>> noSettings;
    // Qualified for the same reason as lockedFieldNames: the member name would otherwise hide the
    // helper.
    return PlexAPI::preferenceValues(preferences ? preferences->setting : noSettings);
}

std::map<std::string, std::string> PlexCollection::nonDefaultPreferences() const {
    std::map<std::string, std::string> values;
    // No preferences block, or no setting list inside it, gives an empty map.
    if (!preferences || !preferences->setting) return values;
    for (const PreferenceSetting& setting : *preferences->setting) {
        // A setting without a value is skipped. The test compares optionals, so an absent default
        // never equals a present value and such a setting is kept. Value "1" with default "0" is
        // kept; value "1" with default "1" is dropped.
        if (!setting.value || setting.defaultValue == setting.value) continue;
        // A repeated id keeps the last value, since a later entry overwrites the map entry.
        values[setting.id] = *setting.value;
    }
    return values;
}

CollectionsContainer::MediaContainer CollectionsContainer::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .size = optional<int64_t>(value, "size"),
        .metadata = optional<std::vector<PlexCollection>>(value, "Metadata"),
    };
}

CollectionsContainer CollectionsContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
