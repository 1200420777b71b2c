/*
 * Checks the text forms and helpers of the job enumerations. A shared helper takes a table of enum
 * values paired with raw texts. It checks that each pair round-trips exactly through toRaw and
 * fromRaw, and that a capitalised, space-padded or empty text names no case. Further tests check
 * JobState display names, ordering and which states count as finished. The last test checks that
 * LibraryInfo::libraryType ignores case but falls back to other for any text that is not a whole
 * known word.
 */
#include "Jobs/CompoundJob.h"
#include "Jobs/JobLogEntry.h"
#include "Jobs/JobState.h"
#include "Jobs/LibraryInfo.h"
#include "Jobs/SelectedItem.h"
#include "Jobs/UserArchive/UserType.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

namespace {

using korvessa::CompoundJobState;
using korvessa::FailurePolicy;
using korvessa::fromRaw;
using korvessa::JobLogEntry;
using korvessa::JobState;
using korvessa::JobStepState;
using korvessa::LibraryInfo;
using korvessa::SelectedItem;
using korvessa::UserType;

// Every case's raw text round-trips, and texts that differ only in case or spacing name none.
template <typename Enum>
void expectRawTexts(const std::vector<std::pair<Enum, std::string_view>>& table) {
    // The value is printed on failure, so a broken row in a long table can be told apart from the
    // others.
    for (const auto& [value, raw] : table) {
        EXPECT_EQ(korvessa::toRaw(value), raw);
        EXPECT_EQ(fromRaw<Enum>(raw), value) << raw;
        // Only the first letter is raised, so the table rules are that every raw text is non-empty
        // and starts with a lowercase ASCII letter; for example, 'p' - 'a' + 'A' gives 'P',
        // turning "pending" into "Pending".
        std::string capitalised(raw);
        capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
        // fromRaw is case-sensitive: the capitalised form must give no value.
        EXPECT_EQ(fromRaw<Enum>(capitalised), std::nullopt) << capitalised;
        // No trimming is done, so one trailing space is enough to make the text unknown.
        EXPECT_EQ(fromRaw<Enum>(std::string(raw) + " "), std::nullopt) << raw;
    }
    // The empty text is checked once per enum rather than once per row.
    EXPECT_EQ(fromRaw<Enum>(""), std::nullopt);
}

// The same text, such as "movie" or "pending", occurs in several enums without clashing, because
// fromRaw is looked up per enum type.
TEST(JobEnumerations, RawTextsRoundTripExactly) {
    expectRawTexts<JobState>({{JobState::pending, "pending"},
                              {JobState::queued, "queued"},
                              {JobState::running, "running"},
                              {JobState::completed, "completed"},
                              {JobState::failed, "failed"},
                              {JobState::cancelled, "cancelled"}});
    expectRawTexts<JobLogEntry::Level>({{JobLogEntry::Level::info, "info"},
                                        {JobLogEntry::Level::success, "success"},
                                        {JobLogEntry::Level::warning, "warning"},
                                        {JobLogEntry::Level::error, "error"}});
    expectRawTexts<LibraryInfo::LibraryType>({{LibraryInfo::LibraryType::movie, "movie"},
                                              {LibraryInfo::LibraryType::show, "show"},
                                              {LibraryInfo::LibraryType::artist, "artist"},
                                              {LibraryInfo::LibraryType::photo, "photo"},
                                              {LibraryInfo::LibraryType::other, "other"}});
    expectRawTexts<SelectedItem::ItemType>({{SelectedItem::ItemType::movie, "movie"},
                                            {SelectedItem::ItemType::show, "show"},
                                            {SelectedItem::ItemType::season, "season"},
                                            {SelectedItem::ItemType::episode, "episode"},
                                            {SelectedItem::ItemType::artist, "artist"},
                                            {SelectedItem::ItemType::album, "album"},
                                            {SelectedItem::ItemType::track, "track"}});
    expectRawTexts<UserType>(
        {{UserType::shared, "shared"}, {UserType::managed, "managed"}, {UserType::owner, "owner"}});
    // This enum's multi-word case keeps camel case in its raw text, "partiallyCompleted".
    expectRawTexts<CompoundJobState>({{CompoundJobState::pending, "pending"},
                                      {CompoundJobState::running, "running"},
                                      {CompoundJobState::completed, "completed"},
                                      {CompoundJobState::partiallyCompleted, "partiallyCompleted"},
                                      {CompoundJobState::failed, "failed"},
                                      {CompoundJobState::cancelled, "cancelled"}});
    expectRawTexts<JobStepState>({{JobStepState::pending, "pending"},
                                  {JobStepState::running, "running"},
                                  {JobStepState::completed, "completed"},
                                  {JobStepState::failed, "failed"},
                                  {JobStepState::skipped, "skipped"}});
    expectRawTexts<FailurePolicy>(
        {{FailurePolicy::stopOnFailure, "stopOnFailure"}, {FailurePolicy::continueOnFailure, "continueOnFailure"}});
    // The snake-case spelling of that case is rejected, so only the camel-case text is accepted.
    EXPECT_EQ(fromRaw<CompoundJobState>("partially_completed"), std::nullopt);
}

// The table is in declaration order: indices 0–2 (pending, queued, running) are unfinished, and
// 3–5 (completed, failed, cancelled) are finished.
TEST(JobEnumerations, JobStatesAreOrderedAndOnlyTheLastThreeAreFinished) {
    const std::vector<std::pair<JobState, std::string_view>> titles{
        {JobState::pending, "Pending"},     {JobState::queued, "Queued"}, {JobState::running, "Running"},
        {JobState::completed, "Completed"}, {JobState::failed, "Failed"}, {JobState::cancelled, "Cancelled"}};
    for (std::size_t index = 0; index < titles.size(); ++index) {
        const auto [state, title] = titles[index];
        EXPECT_EQ(korvessa::displayName(state), title);
        EXPECT_EQ(korvessa::isFinished(state), index >= 3) << title;
        if (index > 0) {
            // Each state must compare less than the one before it in the table, so the enum's own
            // order is pending < queued < running < completed < failed < cancelled.
            EXPECT_LT(titles[index - 1].first, state) << title;
        }
    }
}

// Unlike fromRaw, libraryType ignores case ("SHOW" gives show), yet it still needs a whole-word
// match. "movies", "mov" and " show" fall back to other, as do an unknown word like "clip" and the
// empty text.
TEST(JobEnumerations, SectionTypesMatchWithoutRegardToCase) {
    using Type = LibraryInfo::LibraryType;
    const std::vector<std::pair<std::string_view, Type>> cases{
        {"movie", Type::movie},  {"Movie", Type::movie}, {"SHOW", Type::show},  {"artist", Type::artist},
        {"photo", Type::photo},  {"other", Type::other}, {"clip", Type::other}, {"", Type::other},
        {"movies", Type::other}, {"mov", Type::other},   {" show", Type::other}};
    for (const auto& [text, type] : cases) {
        EXPECT_EQ(LibraryInfo::libraryType(text), type) << text;
    }
}

}  // namespace
