#pragma once

#include "Foundation/Date.h"
#include "Scheduler/JSONDateForm.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa {

// One log line of a job as its run keeps it.
struct SerializedLogEntry {
    Date timestamp;
    std::string level;  // "info", "success", "warning" or "error"
    std::string message;
    std::optional<std::string> item;
    std::optional<std::string> library;

    bool operator==(const SerializedLogEntry&) const = default;

    // "timestamp", "level", "message" required; "item" and "library" left out when absent.
    // Decoding throws RecordDecodingError.
    [[nodiscard]] nlohmann::json toJSON(JSONDateForm dates) const;
    [[nodiscard]] static SerializedLogEntry fromJSON(const nlohmann::json& object, JSONDateForm dates);

    // A run's log lines as the store keeps them: one compact JSON array.
    [[nodiscard]] static std::string encodeList(const std::vector<SerializedLogEntry>& entries, JSONDateForm dates);
    [[nodiscard]] static std::vector<SerializedLogEntry> decodeList(std::string_view text, JSONDateForm dates);
};

}  // namespace korvessa
