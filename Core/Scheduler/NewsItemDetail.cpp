/*
 * Encodes a NewsItemDetail as a JSON object holding only its present fields. Decoding treats every
 * member as optional and reads the two lists as arrays of text.
 */
#include "Scheduler/NewsItemDetail.h"

#include "Scheduler/JSONObjectReader.h"

#include <nlohmann/json.hpp>

namespace korvessa {

nlohmann::json NewsItemDetail::toJSON() const {
    // Starting from an explicit empty object makes a detail with no fields encode as {} rather
    // than null.
    nlohmann::json object = nlohmann::json::object();
    if (fieldName) object["fieldName"] = *fieldName;
    if (oldValue) object["oldValue"] = *oldValue;
    if (newValue) object["newValue"] = *newValue;
    if (added) object["added"] = *added;
    if (removed) object["removed"] = *removed;
    if (errorMessage) object["errorMessage"] = *errorMessage;
    if (username) object["username"] = *username;
    if (changeDescription) object["changeDescription"] = *changeDescription;
    return object;
}

NewsItemDetail NewsItemDetail::fromJSON(const nlohmann::json& object) {
    const JSONObjectReader reader(object, "news item detail");
    // The order must follow the struct's field order; added and removed are the only list fields.
    return {reader.optionalText("fieldName"), reader.optionalText("oldValue"),
            reader.optionalText("newValue"),  reader.optionalTexts("added"),
            reader.optionalTexts("removed"),  reader.optionalText("errorMessage"),
            reader.optionalText("username"),  reader.optionalText("changeDescription")};
}

}  // namespace korvessa
