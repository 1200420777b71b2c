#pragma once

#include "Foundation/Date.h"
#include "Foundation/RawValue.h"
#include "Scheduler/LocalCalendar.h"

#include <array>
#include <optional>
#include <string_view>

namespace korvessa {

// How long finished job runs stay in the scheduler database.
enum class JobHistoryRetention { days30, days60, days90, months6, year1, forever };

// In the order the settings picker lists them.
inline constexpr std::array<JobHistoryRetention, 6> kAllJobHistoryRetentions{
    JobHistoryRetention::days30,  JobHistoryRetention::days60, JobHistoryRetention::days90,
    JobHistoryRetention::months6, JobHistoryRetention::year1,  JobHistoryRetention::forever};

inline constexpr JobHistoryRetention kDefaultJobHistoryRetention = JobHistoryRetention::days90;
inline constexpr std::string_view kJobHistoryRetentionKey = "TempiroEngine.jobHistoryRetention";

[[nodiscard]] std::string_view toRaw(JobHistoryRetention retention) noexcept;  // "30_days", ...

template <>
[[nodiscard]] std::optional<JobHistoryRetention> fromRaw<JobHistoryRetention>(std::string_view text);

[[nodiscard]] std::string_view displayText(JobHistoryRetention retention) noexcept;  // "30 days", ...

// The reference date minus the period in `calendar`, or absent for `forever`.
[[nodiscard]] std::optional<Date> cutoffDate(JobHistoryRetention retention, Date reference,
                                             const LocalCalendar& calendar = LocalCalendar::system());

}  // namespace korvessa
