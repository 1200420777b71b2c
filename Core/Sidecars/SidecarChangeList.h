#pragma once

#include "Scheduler/NewsItem.h"
#include "Sidecars/SidecarDiffReporter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa::SidecarDiffReporter {

// The items of one comparison, in the order its fields are compared; every item carries the
// comparison's subject title and group key and the context's server, library and run.
class ChangeList {
public:
    ChangeList(std::string subjectTitle, std::string groupKey, const DiffContext& context);

    // Single values: one item when old and new differ, with both value texts.
    void text(std::string_view label, const std::string& old, const std::string& current);
    void text(std::string_view label, const std::optional<std::string>& old, const std::optional<std::string>& current);
    void integer(std::string_view label, int64_t old, int64_t current);
    void integer(std::string_view label, const std::optional<int64_t>& old, const std::optional<int64_t>& current);
    void rating(std::string_view label, const std::optional<double>& old, const std::optional<double>& current);

    void list(const std::string& label, const std::vector<std::string>& old, const std::vector<std::string>& current);
    void cast(const std::vector<CastEntry>& old, const std::vector<CastEntry>& current);
    void settings(const std::optional<Settings>& old, const std::optional<Settings>& current);

    // An item with a title of its own, "<lead> changed for '<subject>'".
    void add(std::string_view lead, NewsItemDetail detail);

    [[nodiscard]] std::vector<NewsItem> take() && { return std::move(items_); }

private:
    void single(std::string_view label, std::optional<std::string> old, std::optional<std::string> current);
    void append(std::vector<NewsItem> items);

    std::string subjectTitle_;
    std::string groupKey_;
    const DiffContext& context_;
    std::vector<NewsItem> items_;
};

// "<lead> changed for '<subject>'", then " (<parent>)" when the context has a parent context.
[[nodiscard]] std::string changeTitle(std::string_view lead, const std::string& subject, const DiffContext& context);

// A change item for one difference, with a fresh identifier and the time now.
[[nodiscard]] NewsItem changeItem(std::string title, NewsItemDetail detail, const std::string& subject,
                                  const std::string& groupKey, const DiffContext& context);

// The cast of a movie or show sidecar as the cast comparison takes it.
template <typename Member>
[[nodiscard]] std::vector<CastEntry> castEntries(const std::vector<Member>& cast) {
    std::vector<CastEntry> entries;
    entries.reserve(cast.size());
    for (const Member& member : cast) entries.push_back({member.actor, member.role});
    return entries;
}

// The GUID when present (an empty one too), else the rating key.
[[nodiscard]] inline std::string guidOrRatingKey(const std::optional<std::string>& guid, const std::string& ratingKey) {
    return guid.value_or(ratingKey);
}

}  // namespace korvessa::SidecarDiffReporter
