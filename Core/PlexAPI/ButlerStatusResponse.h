#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// One of the server's own maintenance tasks as its butler reports it.
struct ButlerTaskStatus {
    std::string name;  // the name under which the task is started
    std::optional<int64_t> interval;
    // Lenient: a Boolean or an integer (non-zero is true); anything else leaves them absent.
    std::optional<bool> scheduleRandomized;
    std::optional<bool> enabled;

    bool operator==(const ButlerTaskStatus&) const = default;

    [[nodiscard]] static ButlerTaskStatus fromJSON(const nlohmann::json& value);
};

// The butler status answer: {"ButlerTasks": {"ButlerTask": [...]}}.
struct ButlerStatusResponse {
    struct ButlerTasksContainer {
        std::optional<std::vector<ButlerTaskStatus>> butlerTask;

        [[nodiscard]] static ButlerTasksContainer fromJSON(const nlohmann::json& value);
    };

    ButlerTasksContainer butlerTasks;

    [[nodiscard]] static ButlerStatusResponse fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
