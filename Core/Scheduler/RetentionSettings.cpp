/*
 * Reads and writes the two retention settings through functions supplied by the caller in place of
 * the user-defaults store. Each setting is stored as its raw text under its own key.
 */
#include "Scheduler/RetentionSettings.h"

namespace korvessa {

namespace {

// Absent text and text that equals no case's raw text both give the fallback. Matching is exact,
// so "7 days" or "7_DAYS" does not count.
template <typename Setting>
Setting storedSetting(const UserDefaultsTextReader& defaults, std::string_view key, Setting fallback) {
    const std::optional<std::string> text = defaults(key);
    if (!text) return fallback;
    return fromRaw<Setting>(*text).value_or(fallback);
}

}  // namespace

JobHistoryRetention currentJobHistoryRetention(const UserDefaultsTextReader& defaults) {
    return storedSetting(defaults, kJobHistoryRetentionKey, kDefaultJobHistoryRetention);
}

QuilloryRetention currentQuilloryRetention(const UserDefaultsTextReader& defaults) {
    return storedSetting(defaults, kQuilloryRetentionKey, kDefaultQuilloryRetention);
}

// Reads the job history key first and then the read-news key, calling the reader once for each.
RetentionSettings RetentionSettings::current(const UserDefaultsTextReader& defaults) {
    return {currentJobHistoryRetention(defaults), currentQuilloryRetention(defaults)};
}

// The writer receives toRaw's text, which fromRaw reads back as the same setting.
void save(JobHistoryRetention retention, const UserDefaultsTextWriter& defaults) {
    defaults(kJobHistoryRetentionKey, toRaw(retention));
}

void save(QuilloryRetention retention, const UserDefaultsTextWriter& defaults) {
    defaults(kQuilloryRetentionKey, toRaw(retention));
}

}  // namespace korvessa
