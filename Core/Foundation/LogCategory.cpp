/*
 * Maps each log category to its fixed text and back. fromRaw scans kAllLogCategories and compares
 * each toRaw text, so both directions use the same strings.
 */
#include "Foundation/LogCategory.h"

namespace korvessa {

std::string_view toRaw(LogCategory category) noexcept {
    switch (category) {
        case LogCategory::general: return "general";
        case LogCategory::api: return "api";
        case LogCategory::sidecar: return "sidecar";
        case LogCategory::config: return "config";
        case LogCategory::command: return "command";
        case LogCategory::fileIO: return "fileio";
    }
    // This is reached only for a value outside the enumerators, such as one cast from an integer.
    return "general";
}

template <>
std::optional<LogCategory> fromRaw<LogCategory>(std::string_view text) {
    for (const LogCategory category : kAllLogCategories) {
        // The match is exact and case-sensitive, so "API" or "fileIO" give nullopt.
        if (toRaw(category) == text) return category;
    }
    return std::nullopt;
}

}  // namespace korvessa
