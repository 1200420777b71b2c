/*
 * Converts a TempiroQueue to and from a JSON object holding all eight fields, with the state as
 * its raw text and createdAt in the given JSONDateForm.
 */
#include "Scheduler/TempiroQueue.h"

#include "Scheduler/JSONObjectReader.h"

#include <nlohmann/json.hpp>

namespace korvessa {

nlohmann::json TempiroQueue::toJSON(JSONDateForm dates) const {
    return {{"id", id},
            {"name", name},
            {"createdAt", encodeJSONDate(createdAt, dates)},
            {"sortOrder", sortOrder},
            {"isDefault", isDefault},
            {"state", toRaw(state)},
            {"serverIds", serverIds},
            {"serverNames", serverNames}};
}

// Braced initialization follows member order, so the reader calls must stay in the order of the
// struct's fields.
TempiroQueue TempiroQueue::fromJSON(const nlohmann::json& object, JSONDateForm dates) {
    const JSONObjectReader reader(object, "queue", dates);
    return {reader.text("id"),           reader.text("name"),        reader.date("createdAt"),
            reader.integer("sortOrder"), reader.flag("isDefault"),   reader.raw<QueueState>("state"),
            reader.texts("serverIds"),   reader.texts("serverNames")};
}

}  // namespace korvessa
