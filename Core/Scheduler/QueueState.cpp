/*
 * Converts queue states to their stored raw text and back; fromRaw matches the text exactly
 * against each of the three cases.
 */
#include "Scheduler/QueueState.h"

namespace korvessa {

std::string_view toRaw(QueueState state) noexcept {
    switch (state) {
        case QueueState::running: return "running";
        case QueueState::paused: return "paused";
        case QueueState::stopped: return "stopped";
    }
    // Reached only for a value outside the enumerators; it falls back to running.
    return "running";
}

template <>
std::optional<QueueState> fromRaw<QueueState>(std::string_view text) {
    for (const QueueState state : kAllQueueStates) {
        if (toRaw(state) == text) return state;
    }
    return std::nullopt;
}

}  // namespace korvessa
