/*
 * Maps each integration level to its stored raw key and its display title. fromRaw reverses toRaw
 * by searching kAllButlerIntegrationLevels, so the two stay consistent without a second table.
 */
#include "Scheduler/ButlerIntegrationLevel.h"

namespace korvessa {

std::string_view toRaw(ButlerIntegrationLevel level) noexcept {
    switch (level) {
        case ButlerIntegrationLevel::off: return "off";
        case ButlerIntegrationLevel::aware: return "aware";
        case ButlerIntegrationLevel::respectful: return "respectful";
        case ButlerIntegrationLevel::fullControl: return "fullControl";
    }
    // A value outside the four enumerators falls back to "off", which fromRaw reads back as off.
    return "off";
}

template <>
std::optional<ButlerIntegrationLevel> fromRaw<ButlerIntegrationLevel>(std::string_view text) {
    for (const ButlerIntegrationLevel level : kAllButlerIntegrationLevels) {
        // The match is exact and case-sensitive: "fullControl" gives fullControl, while
        // "FullControl" and the empty text give nothing.
        if (toRaw(level) == text) return level;
    }
    return std::nullopt;
}

std::string_view title(ButlerIntegrationLevel level) noexcept {
    switch (level) {
        case ButlerIntegrationLevel::off: return "Off";
        case ButlerIntegrationLevel::aware: return "Aware";
        case ButlerIntegrationLevel::respectful: return "Respectful";
        case ButlerIntegrationLevel::fullControl: return "Full Control";
    }
    // Out-of-range values get the same fallback as in toRaw.
    return "Off";
}

}  // namespace korvessa
