/*
 * Writes a selected playlist as a five-key JSON object and reads it back through the job JSON
 * reader.
 */
#include "Jobs/SelectedPlaylist.h"

#include "Jobs/JobJSON.h"

#include <nlohmann/json.hpp>

namespace korvessa {

using nlohmann::json;

json SelectedPlaylist::toJSON() const {
    return {{"ratingKey", ratingKey},
            {"title", title},
            {"playlistType", playlistType},
            {"itemCount", itemCount},
            {"isSmart", isSmart}};
}

SelectedPlaylist SelectedPlaylist::fromJSON(const json& value) {
    const JobJSON::ObjectReader reader(value, "a selected playlist");
    // Arguments follow the struct's field order; playlistType is kept as free text and is not
    // checked against any list.
    return {reader.text("ratingKey"), reader.text("title"), reader.text("playlistType"), reader.integer("itemCount"),
            reader.flag("isSmart")};
}

}  // namespace korvessa
