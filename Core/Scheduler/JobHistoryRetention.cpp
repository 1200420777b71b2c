/*
 * Converts job-history retention choices to and from their stored raw texts and display labels. It
 * also turns a choice into a cutoff date before the reference date. cutoffDate subtracts calendar
 * units through LocalCalendar, so the month and year periods follow calendar lengths instead of
 * fixed day counts.
 */
#include "Scheduler/JobHistoryRetention.h"

namespace korvessa {

std::string_view toRaw(JobHistoryRetention retention) noexcept {
    switch (retention) {
        case JobHistoryRetention::days30: return "30_days";
        case JobHistoryRetention::days60: return "60_days";
        case JobHistoryRetention::days90: return "90_days";
        case JobHistoryRetention::months6: return "6_months";
        case JobHistoryRetention::year1: return "1_year";
        case JobHistoryRetention::forever: return "forever";
    }
    // Reached only for a value outside the enumerators; it falls back to the text of the default,
    // days90.
    return "90_days";
}

template <>
std::optional<JobHistoryRetention> fromRaw<JobHistoryRetention>(std::string_view text) {
    // Only retentions listed in kAllJobHistoryRetentions can be decoded. Matching is exact, so the
    // display text "30 days" gives nullopt.
    for (const JobHistoryRetention retention : kAllJobHistoryRetentions) {
        if (toRaw(retention) == text) return retention;
    }
    return std::nullopt;
}

std::string_view displayText(JobHistoryRetention retention) noexcept {
    switch (retention) {
        case JobHistoryRetention::days30: return "30 days";
        case JobHistoryRetention::days60: return "60 days";
        case JobHistoryRetention::days90: return "90 days";
        case JobHistoryRetention::months6: return "6 months";
        case JobHistoryRetention::year1: return "1 year";
        case JobHistoryRetention::forever: return "Forever";
    }
    return "90 days";
}

std::optional<Date> cutoffDate(JobHistoryRetention retention, Date reference, const LocalCalendar& calendar) {
    using Unit = LocalCalendar::Unit;
    switch (retention) {
        case JobHistoryRetention::days30: return calendar.adding(reference, Unit::day, -30);
        case JobHistoryRetention::days60: return calendar.adding(reference, Unit::day, -60);
        case JobHistoryRetention::days90: return calendar.adding(reference, Unit::day, -90);
        case JobHistoryRetention::months6: return calendar.adding(reference, Unit::month, -6);
        case JobHistoryRetention::year1: return calendar.adding(reference, Unit::year, -1);
        // Absent means the period has no end, so there is no cutoff.
        case JobHistoryRetention::forever: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace korvessa
