#pragma once

#include "Foundation/Date.h"
#include "Foundation/RawValue.h"
#include "Scheduler/LocalCalendar.h"

#include <array>
#include <optional>
#include <string_view>

namespace korvessa {

// How long news items stay in the scheduler database after the user has read them.
enum class QuilloryRetention { days7, days14, days30, days60, days90, forever };

// In the order the settings picker lists them.
inline constexpr std::array<QuilloryRetention, 6> kAllQuilloryRetentions{
    QuilloryRetention::days7,  QuilloryRetention::days14, QuilloryRetention::days30,
    QuilloryRetention::days60, QuilloryRetention::days90, QuilloryRetention::forever};

inline constexpr QuilloryRetention kDefaultQuilloryRetention = QuilloryRetention::days30;
inline constexpr std::string_view kQuilloryRetentionKey = "Quillory.readItemRetention";

[[nodiscard]] std::string_view toRaw(QuilloryRetention retention) noexcept;  // "7_days", ...

template <>
[[nodiscard]] std::optional<QuilloryRetention> fromRaw<QuilloryRetention>(std::string_view text);

[[nodiscard]] std::string_view displayText(QuilloryRetention retention) noexcept;  // "7 days", ...

// The reference date minus the period in `calendar`, or absent for `forever`.
[[nodiscard]] std::optional<Date> cutoffDate(QuilloryRetention retention, Date reference,
                                             const LocalCalendar& calendar = LocalCalendar::system());

}  // namespace korvessa
