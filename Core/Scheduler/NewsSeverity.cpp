/*
 * Converts news severities to their stored raw text and back, with fromRaw matching a text against
 * toRaw of each of the three cases.
 */
#include "Scheduler/NewsSeverity.h"

namespace korvessa {

std::string_view toRaw(NewsSeverity severity) noexcept {
    switch (severity) {
        case NewsSeverity::info: return "info";
        case NewsSeverity::warning: return "warning";
        case NewsSeverity::error: return "error";
    }
    // Reached only for a value outside the enumerators; it falls back to the info text.
    return "info";
}

template <>
std::optional<NewsSeverity> fromRaw<NewsSeverity>(std::string_view text) {
    for (const NewsSeverity severity : kAllNewsSeverities) {
        if (toRaw(severity) == text) return severity;
    }
    return std::nullopt;
}

}  // namespace korvessa
