#pragma once

#include "Foundation/Date.h"
#include "Foundation/RawValue.h"
#include "Foundation/UUID.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace korvessa {

// One log line of a job. Lines are only ever appended; each has its own identity.
struct JobLogEntry {
    enum class Level { info, success, warning, error };

    UUID id;
    Date timestamp;
    Level level = Level::info;
    std::string message;
    std::optional<std::string> item;     // the library item the line is about
    std::optional<std::string> library;  // the library the line is about

    // A new line with a fresh identity, made now.
    [[nodiscard]] static JobLogEntry make(Level level, std::string message, std::optional<std::string> item = {},
                                          std::optional<std::string> library = {});

    bool operator==(const JobLogEntry&) const = default;
};

inline constexpr std::array<JobLogEntry::Level, 4> kAllJobLogLevels{
    JobLogEntry::Level::info, JobLogEntry::Level::success, JobLogEntry::Level::warning, JobLogEntry::Level::error};

// "info", "success", "warning" or "error": the form run records keep.
[[nodiscard]] std::string_view toRaw(JobLogEntry::Level level) noexcept;

template <>
[[nodiscard]] std::optional<JobLogEntry::Level> fromRaw<JobLogEntry::Level>(std::string_view text);

}  // namespace korvessa
