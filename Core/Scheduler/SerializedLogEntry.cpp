/*
 * Encodes one job log line as a JSON object and a run's lines as a single JSON array text, then
 * decodes them back. decodeList parses the text, requires an array and decodes each element with
 * fromJSON, so one malformed line makes the whole list fail.
 */
#include "Scheduler/SerializedLogEntry.h"

#include "Scheduler/JSONObjectReader.h"

#include <nlohmann/json.hpp>

namespace korvessa {

nlohmann::json SerializedLogEntry::toJSON(JSONDateForm dates) const {
    nlohmann::json object = {{"timestamp", encodeJSONDate(timestamp, dates)}, {"level", level}, {"message", message}};
    if (item) object["item"] = *item;
    if (library) object["library"] = *library;
    return object;
}

SerializedLogEntry SerializedLogEntry::fromJSON(const nlohmann::json& object, JSONDateForm dates) {
    const JSONObjectReader reader(object, "log line", dates);
    return {reader.date("timestamp"), reader.text("level"), reader.text("message"), reader.optionalText("item"),
            reader.optionalText("library")};
}

// An empty vector encodes as "[]".
std::string SerializedLogEntry::encodeList(const std::vector<SerializedLogEntry>& entries, JSONDateForm dates) {
    nlohmann::json list = nlohmann::json::array();
    for (const SerializedLogEntry& entry : entries) list.push_back(entry.toJSON(dates));
    // An indent of -1 writes no newlines or spaces. The replace handler substitutes invalid UTF-8
    // in a message instead of throwing, so the list still encodes when a message holds bad bytes.
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<SerializedLogEntry> SerializedLogEntry::decodeList(std::string_view text, JSONDateForm dates) {
    const nlohmann::json list = parseRecordJSON(text, "log lines");
    // Valid JSON that is not an array, such as an object or a number, is reported as the wrong
    // type, with an empty key.
    if (!list.is_array()) throw RecordDecodingError(RecordDecodingError::Case::wrongType, "log lines", "");
    std::vector<SerializedLogEntry> entries;
    entries.reserve(list.size());
    for (const nlohmann::json& entry : list) entries.push_back(fromJSON(entry, dates));
    return entries;
}

}  // namespace korvessa
