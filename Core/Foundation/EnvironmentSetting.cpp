/*
 * Reads one environment variable with std::getenv and falls back to the given default when the
 * variable is unset or empty.
 */
#include "Foundation/EnvironmentSetting.h"

#include <cstdlib>

namespace korvessa {

std::string environmentSetting(const char* variable, std::string_view defaultValue) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(defaultValue);
}

}  // namespace korvessa
