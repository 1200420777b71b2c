#pragma once

#include "Foundation/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace korvessa {

// Whether a queue takes work. Stored as "running", "paused" or "stopped".
enum class QueueState {
    running,  // jobs submitted to the queue start; the agent runs its due scheduled jobs
    paused,   // no new job starts; a running one goes on to its end
    stopped,  // no new job starts, and the running one is cancelled
};

inline constexpr std::array<QueueState, 3> kAllQueueStates{QueueState::running, QueueState::paused,
                                                           QueueState::stopped};

[[nodiscard]] std::string_view toRaw(QueueState state) noexcept;

template <>
[[nodiscard]] std::optional<QueueState> fromRaw<QueueState>(std::string_view text);

}  // namespace korvessa
