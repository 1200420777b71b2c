/*
 * Writes a selected collection as a four-key JSON object and reads it back through the job JSON
 * reader.
 */
#include "Jobs/SelectedCollection.h"

#include "Jobs/JobJSON.h"

#include <nlohmann/json.hpp>

namespace korvessa {

using nlohmann::json;

json SelectedCollection::toJSON() const {
    return {{"ratingKey", ratingKey}, {"title", title}, {"itemCount", itemCount}, {"isSmart", isSmart}};
}

SelectedCollection SelectedCollection::fromJSON(const json& value) {
    const JobJSON::ObjectReader reader(value, "a selected collection");
    // Braced initialisation follows the struct's field order: key, title, item count, smart flag.
    return {reader.text("ratingKey"), reader.text("title"), reader.integer("itemCount"), reader.flag("isSmart")};
}

}  // namespace korvessa
