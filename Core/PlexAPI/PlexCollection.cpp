#include "PlexAPI/PlexCollection.h"

#include "PlexAPI/ItemViews.h"
#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexCollection::Preferences PlexCollection::Preferences::decode(const JSONObject& object) {
    return {.setting = object.optional<std::vector<Setting>>("Setting")};
}

PlexCollection PlexCollection::decode(const JSONObject& object) {
    return {
        .ratingKey = object.required<std::string>("ratingKey"),
        .key = object.required<std::string>("key"),
        .guid = object.optional<std::string>("guid"),
        .type = object.required<std::string>("type"),
        .title = object.required<std::string>("title"),
        .titleSort = object.optional<std::string>("titleSort"),
        .summary = object.optional<std::string>("summary"),
        .contentRating = object.optional<std::string>("contentRating"),
        .subtype = object.optional<std::string>("subtype"),
        .thumb = object.optional<std::string>("thumb"),
        .art = object.optional<std::string>("art"),
        .addedAt = object.optional<int64_t>("addedAt"),
        .updatedAt = object.optional<int64_t>("updatedAt"),
        .childCount = object.optional<int64_t>("childCount"),
        .smart = object.optional<PlexIntOrString>("smart"),
        .content = object.optional<std::string>("content"),
        .maxYear = object.optional<std::string>("maxYear"),
        .minYear = object.optional<std::string>("minYear"),
        .label = object.optional<std::vector<Label>>("Label"),
        .preferences = object.optional<Preferences>("Preferences"),
        .field = object.optional<std::vector<PlexDetailedItem::Field>>("Field"),
    };
}

std::vector<std::string> PlexCollection::labelNames() const {
    return tagNames(label);
}
std::set<std::string> PlexCollection::lockedFieldNames() const {
    return PlexAPI::lockedFieldNames(field);
}

std::map<std::string, std::string> PlexCollection::preferenceValues() const {
    static const std::optional<std::vector<PreferenceSetting>> noSettings;
    return PlexAPI::preferenceValues(preferences ? preferences->setting : noSettings);
}

std::map<std::string, std::string> PlexCollection::nonDefaultPreferences() const {
    std::map<std::string, std::string> values;
    if (!preferences || !preferences->setting) return values;
    for (const PreferenceSetting& setting : *preferences->setting) {
        if (!setting.value || setting.defaultValue == setting.value) continue;
        values[setting.id] = *setting.value;
    }
    return values;
}

CollectionsContainer::MediaContainer CollectionsContainer::MediaContainer::decode(const JSONObject& object) {
    return {
        .size = object.optional<int64_t>("size"),
        .metadata = object.optional<std::vector<PlexCollection>>("Metadata"),
    };
}

CollectionsContainer CollectionsContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
