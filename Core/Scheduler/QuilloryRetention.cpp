/*
 * Gives each read-news retention its stored raw text, its display text and its cutoff date.
 * fromRaw inverts toRaw by searching kAllQuilloryRetentions. cutoffDate steps back whole calendar
 * days from the reference, so the cutoff keeps the reference's wall-clock time across
 * daylight-saving changes.
 */
#include "Scheduler/QuilloryRetention.h"

namespace korvessa {

std::string_view toRaw(QuilloryRetention retention) noexcept {
    switch (retention) {
        case QuilloryRetention::days7: return "7_days";
        case QuilloryRetention::days14: return "14_days";
        case QuilloryRetention::days30: return "30_days";
        case QuilloryRetention::days60: return "60_days";
        case QuilloryRetention::days90: return "90_days";
        case QuilloryRetention::forever: return "forever";
    }
    // For a value outside the enumerators it answers the text of the default period.
    return "30_days";
}

template <>
std::optional<QuilloryRetention> fromRaw<QuilloryRetention>(std::string_view text) {
    for (const QuilloryRetention retention : kAllQuilloryRetentions) {
        if (toRaw(retention) == text) return retention;
    }
    return std::nullopt;
}

std::string_view displayText(QuilloryRetention retention) noexcept {
    switch (retention) {
        case QuilloryRetention::days7: return "7 days";
        case QuilloryRetention::days14: return "14 days";
        case QuilloryRetention::days30: return "30 days";
        case QuilloryRetention::days60: return "60 days";
        case QuilloryRetention::days90: return "90 days";
        case QuilloryRetention::forever: return "Forever";
    }
    return "30 days";
}

std::optional<Date> cutoffDate(QuilloryRetention retention, Date reference, const LocalCalendar& calendar) {
    // The count is negated so that adding moves backward, and the result is absent when the
    // calendar cannot represent it. Example: a reference of 10 March 14:00 local with days7 gives
    // 3 March 14:00 local, even if the clocks changed in between.
    const auto daysBefore = [&](int count) { return calendar.adding(reference, LocalCalendar::Unit::day, -count); };
    switch (retention) {
        case QuilloryRetention::days7: return daysBefore(7);
        case QuilloryRetention::days14: return daysBefore(14);
        case QuilloryRetention::days30: return daysBefore(30);
        case QuilloryRetention::days60: return daysBefore(60);
        case QuilloryRetention::days90: return daysBefore(90);
        // forever has no cutoff, so one absent result stands both for it and for a date the
        // calendar cannot represent.
        case QuilloryRetention::forever: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace korvessa
