#pragma once

#include "Foundation/Date.h"
#include "Scheduler/JSONDateForm.h"
#include "Scheduler/QueueState.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace korvessa {

// A named lane in which one job runs at a time, serving a set of media servers. The server
// lists come from the store's queue-to-server table and are not edited through the record.
struct TempiroQueue {
    std::string id;  // upper-case UUID text
    std::string name;
    Date createdAt;
    std::int64_t sortOrder = 0;  // lists order by it, then by name
    bool isDefault = false;      // the one queue for every server without a queue of its own
    QueueState state = QueueState::running;
    std::vector<std::string> serverIds;    // machine identifiers
    std::vector<std::string> serverNames;  // in the order of serverIds

    bool operator==(const TempiroQueue&) const = default;

    // All eight keys, written and required. Decoding throws RecordDecodingError.
    [[nodiscard]] nlohmann::json toJSON(JSONDateForm dates) const;
    [[nodiscard]] static TempiroQueue fromJSON(const nlohmann::json& object, JSONDateForm dates);
};

}  // namespace korvessa
