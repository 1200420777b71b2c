/*
 * Gives each log level its bracketed tag and its upper-case name. minimumLogLevel parses the
 * KORVESSA_LOG_LEVEL text into a minimum level, and anything it does not recognise gives info.
 */
#include "Foundation/LogLevel.h"

namespace korvessa {

std::string_view tag(LogLevel level) noexcept {
    switch (level) {
        case LogLevel::debug: return "[D]";
        case LogLevel::info: return "[I]";
        case LogLevel::warning: return "[W]";
        case LogLevel::error: return "[E]";
    }
    // This is reached only for a value outside the four enumerators.
    return "[?]";
}

std::string_view upperCaseName(LogLevel level) noexcept {
    switch (level) {
        case LogLevel::debug: return "DEBUG";
        case LogLevel::info: return "INFO";
        case LogLevel::warning: return "WARNING";
        case LogLevel::error: return "ERROR";
    }
    return "UNKNOWN";
}

LogLevel minimumLogLevel(std::string_view value) noexcept {
    // ASCII lower-casing suffices: no other character lower-cases to a letter of the four names.
    const auto is = [value](std::string_view name) {
        if (value.size() != name.size()) return false;
        for (std::size_t index = 0; index < value.size(); ++index) {
            char character = value[index];
            // Only 'A' to 'Z' are shifted; other bytes, including those of multibyte UTF-8, are
            // compared unchanged.
            if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
            if (character != name[index]) return false;
        }
        return true;
    };
    if (is("debug")) return LogLevel::debug;
    if (is("info")) return LogLevel::info;
    if (is("warning")) return LogLevel::warning;
    if (is("error")) return LogLevel::error;
    // For example, "Warning" gives warning, while "WARN", " debug" and "" all give info.
    return LogLevel::info;
}

}  // namespace korvessa
