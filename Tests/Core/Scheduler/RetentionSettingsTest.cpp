/*
 * Checks how the job-history and Quillory read-item retention choices are read from and written to
 * a user-defaults store, how their raw and display texts are ordered, and how each choice becomes
 * a cut-off date. A map-backed fake supplies the reader and writer callables that the settings
 * functions take, so each test can see exactly what was stored. Reading falls back to a default
 * for any stored text that is not an exact raw text. The cut-off tests run in several named time
 * zones.
 */
#include "Scheduler/RetentionSettings.h"

#include "Core/Scheduler/SchedulerTestSupport.h"
#include "Foundation/ISO8601.h"

#include <gtest/gtest.h>

#include <map>

namespace korvessa {
namespace {

using korvessa::testing::instant;

// An in-memory stand-in for the user-defaults store.
struct DefaultsFake {
    // The transparent comparator std::less<> lets find take a string_view key without first
    // building a std::string.
    std::map<std::string, std::string, std::less<>> values;

    UserDefaultsTextReader reader() {
        // The reader captures this, so the fake must outlive every reader it hands out.
        return [this](std::string_view key) -> std::optional<std::string> {
            const auto found = values.find(key);
            // A missing key gives nullopt, and the settings code then returns the default, as the
            // empty-store check below shows.
            if (found == values.end()) return std::nullopt;
            return found->second;
        };
    }
    UserDefaultsTextWriter writer() {
        return [this](std::string_view key, std::string_view value) {
            // insert_or_assign overwrites any earlier value, so saving twice keeps only the latest
            // text for each key.
            values.insert_or_assign(std::string(key), std::string(value));
        };
    }
};

TEST(RetentionSettingsTest, StoredTextsThatAreNotRawTextsGiveTheDefault) {
    DefaultsFake defaults;
    // An empty store gives the defaults: 90 days of job history and 30 days of read Quillory
    // items.
    EXPECT_EQ(RetentionSettings::current(defaults.reader()),
              (RetentionSettings{JobHistoryRetention::days90, QuilloryRetention::days30}));

    // Matching is exact: the display text "90 days" and the upper-case "6_MONTHS" both fall back
    // to days90, while "6_months" and "forever" are recognised.
    const std::vector<std::pair<std::string, JobHistoryRetention>> history{{"90 days", JobHistoryRetention::days90},
                                                                           {"6_months", JobHistoryRetention::months6},
                                                                           {"6_MONTHS", JobHistoryRetention::days90},
                                                                           {"forever", JobHistoryRetention::forever}};
    for (const auto& [stored, expected] : history) {
        // Each pass overwrites the same key, so only one history value is ever stored.
        defaults.values["TempiroEngine.jobHistoryRetention"] = stored;
        EXPECT_EQ(currentJobHistoryRetention(defaults.reader()), expected) << stored;
    }
    defaults.values["Quillory.readItemRetention"] = "forever";
    EXPECT_EQ(currentQuilloryRetention(defaults.reader()), QuilloryRetention::forever);
    // The store holds only the history key and the Quillory key that the test set itself, so a
    // size of 2 shows that reading stored no defaults.
    EXPECT_EQ(defaults.values.size(), 2u);  // reading wrote nothing back
}

TEST(RetentionSettingsTest, SavingStoresTheRawTextUnderTheSettingsOwnKey) {
    DefaultsFake defaults;
    // Each save gets its own writer, and both writers write into the fake's one map.
    save(JobHistoryRetention::year1, defaults.writer());
    save(QuilloryRetention::days30, defaults.writer());
    EXPECT_EQ(defaults.values.at("TempiroEngine.jobHistoryRetention"), "1_year");
    EXPECT_EQ(defaults.values.at("Quillory.readItemRetention"), "30_days");
    // Reading back what was saved checks that save and current use the same keys and texts.
    EXPECT_EQ(RetentionSettings::current(defaults.reader()),
              (RetentionSettings{JobHistoryRetention::year1, QuilloryRetention::days30}));
}

TEST(RetentionSettingsTest, TextsInPickerOrder) {
    std::vector<std::string> history;
    for (const auto retention : kAllJobHistoryRetentions) {
        // Each entry joins the raw and display texts with a bar, so one vector comparison checks
        // both texts and their order.
        history.push_back(std::string(toRaw(retention)) + "|" + std::string(displayText(retention)));
    }
    EXPECT_EQ(history, (std::vector<std::string>{"30_days|30 days", "60_days|60 days", "90_days|90 days",
                                                 "6_months|6 months", "1_year|1 year", "forever|Forever"}));
    std::vector<std::string> news;
    // Quillory choices start at 7 days and are checked by raw text only.
    for (const auto retention : kAllQuilloryRetentions) news.emplace_back(toRaw(retention));
    EXPECT_EQ(news, (std::vector<std::string>{"7_days", "14_days", "30_days", "60_days", "90_days", "forever"}));
}

TEST(RetentionSettingsTest, CutoffDatesKeepTheClockTimeAndPinToTheMonthEnd) {
    // A row sets exactly one of history or news, and the loop uses whichever is present.
    struct Case {
        const char* zone;
        const char* reference;
        std::optional<JobHistoryRetention> history;
        std::optional<QuilloryRetention> news;
        const char* expected;  // nullptr: no cut-off
    };
    // Worked cases: six months before 31 August 2024 is pinned to 29 February, the last day of
    // that month. One year before 29 February 2024 is 28 February 2023. Thirty days back from 31
    // August is 1 August, and seven days back is 24 August. Local 12:00 is kept every time, so the
    // New York and Berlin rows, which cross a daylight-saving change, expect a different UTC
    // offset on the cut-off. The forever rows expect no date at all.
    const std::vector<Case> cases{
        {"UTC", "2024-08-31T12:00:00Z", JobHistoryRetention::months6, {}, "2024-02-29T12:00:00Z"},
        {"UTC", "2024-08-31T12:00:00Z", JobHistoryRetention::year1, {}, "2023-08-31T12:00:00Z"},
        {"UTC", "2024-08-31T12:00:00Z", JobHistoryRetention::days30, {}, "2024-08-01T12:00:00Z"},
        {"UTC", "2024-02-29T12:00:00Z", JobHistoryRetention::year1, {}, "2023-02-28T12:00:00Z"},
        {"UTC", "2024-08-31T12:00:00Z", JobHistoryRetention::forever, {}, nullptr},
        {"UTC", "2024-08-31T12:00:00Z", {}, QuilloryRetention::forever, nullptr},
        {"UTC", "2024-08-31T12:00:00Z", {}, QuilloryRetention::days7, "2024-08-24T12:00:00Z"},
        {"America/New_York",
         "2024-08-31T12:00:00-04:00",
         JobHistoryRetention::months6,
         {},
         "2024-02-29T12:00:00-05:00"},
        {"Europe/Berlin", "2024-04-15T12:00:00+02:00", {}, QuilloryRetention::days30, "2024-03-16T12:00:00+01:00"},
    };
    for (const Case& row : cases) {
        // SCOPED_TRACE labels any failure with the zone and the reference moment, so the failing
        // row can be found.
        SCOPED_TRACE(std::string(row.zone) + " " + row.reference);
        // The calendar's zone decides where local clock time and month ends fall for the date
        // arithmetic.
        const LocalCalendar calendar(row.zone);
        // The history branch runs when history is set; otherwise news is dereferenced, so every
        // row must carry one of the two.
        const std::optional<Date> cutoff = row.history ? cutoffDate(*row.history, instant(row.reference), calendar)
                                                       : cutoffDate(*row.news, instant(row.reference), calendar);
        if (row.expected == nullptr) {
            EXPECT_FALSE(cutoff);
        } else {
            ASSERT_TRUE(cutoff);
            // Both moments are compared as ISO-8601 text.
            EXPECT_EQ(formatISO8601(*cutoff), formatISO8601(instant(row.expected)));
        }
    }
}

}  // namespace
}  // namespace korvessa
