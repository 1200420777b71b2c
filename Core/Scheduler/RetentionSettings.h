#pragma once

#include "Scheduler/JobHistoryRetention.h"
#include "Scheduler/QuilloryRetention.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvessa {

// The narrow view of the user-defaults store that the retention settings need: the text
// stored under a key (absent when none is), and storing a text under a key.
using UserDefaultsTextReader = std::function<std::optional<std::string>(std::string_view key)>;
using UserDefaultsTextWriter = std::function<void(std::string_view key, std::string_view value)>;

// Both retention settings, as the store's clean-up takes them.
struct RetentionSettings {
    JobHistoryRetention jobHistory = kDefaultJobHistoryRetention;
    QuilloryRetention readNews = kDefaultQuilloryRetention;

    bool operator==(const RetentionSettings&) const = default;

    // Each setting from its key; no text, or a text that is not exactly one raw text, gives
    // the setting's default. Never writes the default back.
    [[nodiscard]] static RetentionSettings current(const UserDefaultsTextReader& defaults);
};

[[nodiscard]] JobHistoryRetention currentJobHistoryRetention(const UserDefaultsTextReader& defaults);
[[nodiscard]] QuilloryRetention currentQuilloryRetention(const UserDefaultsTextReader& defaults);

// Stores the setting's raw text under its key, replacing what was there.
void save(JobHistoryRetention retention, const UserDefaultsTextWriter& defaults);
void save(QuilloryRetention retention, const UserDefaultsTextWriter& defaults);

}  // namespace korvessa
