#include "Foundation/Logger.h"

#include <cstdio>

namespace korvessa {

Logger& Logger::shared() {
    static Logger logger;
    return logger;
}

void Logger::debug(const std::string& m, LogCategory c, std::source_location w) { log(LogLevel::debug, m, c, w); }
void Logger::info(const std::string& m, LogCategory c, std::source_location w) { log(LogLevel::info, m, c, w); }
void Logger::warning(const std::string& m, LogCategory c, std::source_location w) { log(LogLevel::warning, m, c, w); }
void Logger::error(const std::string& m, LogCategory c, std::source_location w) { log(LogLevel::error, m, c, w); }

void Logger::log(LogLevel level, const std::string& message, LogCategory, std::source_location) {
    if (level == LogLevel::debug) return;
    std::fprintf(stdout, "%s\n", message.c_str());
}

}  // namespace korvessa
