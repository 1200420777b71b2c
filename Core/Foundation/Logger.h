#pragma once

#include <source_location>
#include <string>

namespace korvessa {

enum class LogLevel { debug, info, warning, error };

enum class LogCategory { general, api, sidecar, config, command, fileIO };

// The process's one logger (placeholder until the full logger lands).
class Logger {
public:
    static Logger& shared();

    void debug(const std::string& message, LogCategory category,
               std::source_location where = std::source_location::current());
    void info(const std::string& message, LogCategory category,
              std::source_location where = std::source_location::current());
    void warning(const std::string& message, LogCategory category,
                 std::source_location where = std::source_location::current());
    void error(const std::string& message, LogCategory category,
               std::source_location where = std::source_location::current());

private:
    Logger() = default;
    void log(LogLevel level, const std::string& message, LogCategory category, std::source_location where);
};

}  // namespace korvessa
