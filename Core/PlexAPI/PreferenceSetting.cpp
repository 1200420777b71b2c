#include "PlexAPI/PreferenceSetting.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PreferenceSetting PreferenceSetting::decode(const JSONObject& object) {
    return {
        .id = object.required<std::string>("id"),
        .label = object.required<std::string>("label"),
        .summary = object.optional<std::string>("summary"),
        .type = object.required<std::string>("type"),
        .defaultValue = object.optional<std::string>("default"),
        .value = object.optional<std::string>("value"),
        .hidden = object.optional<bool>("hidden"),
        .advanced = object.optional<bool>("advanced"),
        .enumValues = object.optional<std::string>("enumValues"),
    };
}

}  // namespace korvessa::PlexAPI
