/*
 * Formats a LogEntry into its plain line and its verbose line. Both lines share one prefix of
 * timestamp, level tag and bracketed category. The verbose line adds the caller's file name, line
 * number and function before the message.
 */
#include "Foundation/LogEntry.h"

#include "Foundation/LogTimestamp.h"

namespace korvessa {

namespace {

std::string linePrefix(const LogEntry& entry) {
    std::string prefix = formatLogTimestamp(entry.timestamp);
    prefix += ' ';
    prefix += tag(entry.level);
    prefix += " [";
    prefix += toRaw(entry.category);
    prefix += "] ";
    return prefix;
}

}  // namespace

std::string lastPathComponent(const std::string& path) {
    // As a file URL's last component: trailing separators do not count, "/" stays "/".
    std::string_view trimmed(path);
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
    if (trimmed == "/") return std::string(trimmed);
    const std::size_t separator = trimmed.rfind('/');
    // "/src/a/Logger.cpp" gives "Logger.cpp", "src/" gives "src", and "Logger.cpp" with no
    // separator comes back whole.
    return std::string(separator == std::string_view::npos ? trimmed : trimmed.substr(separator + 1));
}

std::string LogEntry::formattedLine() const {
    return linePrefix(*this) + message;
}

std::string LogEntry::verboseFormattedLine() const {
    std::string text = linePrefix(*this);
    text += lastPathComponent(file);
    text += ':';
    text += std::to_string(line);
    text += ' ';
    text += function;
    text += " - ";
    text += message;
    return text;
}

}  // namespace korvessa
