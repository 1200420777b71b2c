#pragma once

#include "Foundation/Date.h"
#include "Foundation/LogCategory.h"
#include "Foundation/LogLevel.h"

#include <string>

namespace korvessa {

// One log line as the level methods hand it to the outputs.
struct LogEntry {
    Date timestamp;
    LogLevel level = LogLevel::info;
    LogCategory category = LogCategory::general;
    std::string message;
    std::string file;      // the caller's source file path, as the call site supplies it
    std::string function;  // the caller's function name, as the call site supplies it
    int line = 0;

    // "<timestamp> <tag> [<category>] <message>"
    [[nodiscard]] std::string formattedLine() const;
    // "<timestamp> <tag> [<category>] <file name>:<line> <function> - <message>"
    [[nodiscard]] std::string verboseFormattedLine() const;
};

// The last path component of a source file path; a path without "/" shows whole.
[[nodiscard]] std::string lastPathComponent(const std::string& path);

}  // namespace korvessa
