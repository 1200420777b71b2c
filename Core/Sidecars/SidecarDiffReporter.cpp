/*
 * Holds the shared comparison machinery behind the per-kind diff functions: Unicode-aware
 * equality, locale-free number text, the list, cast and settings comparisons, and ChangeList.
 * Every item is made by changeItem, which stamps a fresh random id and the current time, sets
 * category metadataChange and severity info, and copies the server, library, job and source fields
 * from the context. Scalar fields are reported as old and new values. Lists and cast are reported
 * as added and removed entries, and settings as one joined description. ChangeList stores the
 * subject title, group key and context once and hands them to every comparison, appending results
 * in call order.
 */
#include "Sidecars/SidecarDiffReporter.h"

#include "Foundation/UUID.h"
#include "Foundation/UnicodeText.h"
#include "Sidecars/SidecarChangeList.h"

#include <array>
#include <charconv>
#include <chrono>
#include <unordered_set>

namespace korvessa::SidecarDiffReporter {

namespace {

// One digit after a point, whatever the user's locale says about numbers.
std::string ratingText(double value) {
    std::array<char, 64> buffer{};
    // std::to_chars never consults the locale, so 8 becomes "8.0" and 6.66 becomes "6.7".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    return std::string(buffer.data(), result.ptr);
}

std::optional<std::string> ratingValueText(const std::optional<double>& value) {
    // An absent rating gives no text, so the item carries an empty side instead of a number.
    if (!value) return std::nullopt;
    return ratingText(*value);
}

std::optional<std::string> integerValueText(const std::optional<int64_t>& value) {
    if (!value) return std::nullopt;
    return std::to_string(*value);
}

bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Two absent values are equal; absent against a present empty string is a change.
    if (!a || !b) return a.has_value() == b.has_value();
    return UnicodeText::canonicallyEqual(*a, *b);
}

std::unordered_set<std::string> composedSet(const std::vector<std::string>& texts) {
    std::unordered_set<std::string> set;
    set.reserve(texts.size());
    // Duplicates collapse, so ["Rock", "Rock"] equals ["Rock"].
    for (const std::string& text : texts) set.insert(UnicodeText::composed(text));
    return set;
}

// Entries of `from`, in order and with repeats, whose composed key is not in `other`.
template <typename Entry, typename Key>
std::vector<Entry> entriesMissingFrom(const std::vector<Entry>& from, const std::unordered_set<std::string>& other,
                                      Key key) {
    // Each entry costs one hash lookup, so the scan is linear in `from`.
    std::vector<Entry> missing;
    for (const Entry& entry : from) {
        if (!other.contains(key(entry))) missing.push_back(entry);
    }
    return missing;
}

std::optional<std::vector<std::string>> unlessEmpty(std::vector<std::string> texts) {
    // An empty side is left unset rather than stored as an empty list.
    if (texts.empty()) return std::nullopt;
    return texts;
}

std::string castKey(const CastEntry& entry) {
    // A missing role and an empty role give the same key, e.g. "Ann|", so switching between them
    // is not reported.
    return UnicodeText::composed(entry.actor) + "|" + UnicodeText::composed(entry.role.value_or(""));
}

std::string castText(const CastEntry& entry) {
    // An empty role prints the actor alone, matching a missing role.
    if (entry.role && !entry.role->empty()) return entry.actor + " as " + *entry.role;
    return entry.actor;
}

// Settings keyed by the composed form of their names, which orders them by code point.
std::map<std::string, std::pair<std::string, std::string>> composedSettings(const std::optional<Settings>& settings) {
    std::map<std::string, std::pair<std::string, std::string>> composed;
    if (settings) {
        // try_emplace keeps the first raw name whose composed form collides. Since the source map
        // is ordered by raw bytes, the byte-wise smaller name wins and the other is dropped.
        for (const auto& [name, value] : *settings) composed.try_emplace(UnicodeText::composed(name), name, value);
    }
    return composed;
}

}  // namespace

std::string changeTitle(std::string_view lead, const std::string& subject, const DiffContext& context) {
    // For example, lead "Genres", subject "Alien" and parent "Season 1" give "Genres changed for
    // 'Alien' (Season 1)".
    std::string title = std::string(lead) + " changed for '" + subject + "'";
    if (context.parentContext) title += " (" + *context.parentContext + ")";
    return title;
}

NewsItem changeItem(std::string title, NewsItemDetail detail, const std::string& subject, const std::string& groupKey,
                    const DiffContext& context) {
    NewsItem item;
    // Each call draws a new UUID and timestamp, so repeating the same diff yields distinct items.
    item.id = UUID::random().text();
    item.createdAt = std::chrono::system_clock::now();
    item.category = NewsCategory::metadataChange;
    item.severity = NewsSeverity::info;
    item.source = context.source;
    item.groupKey = groupKey;
    item.title = std::move(title);
    item.detail = std::move(detail);
    item.itemTitle = subject;
    item.serverId = context.serverId;
    item.serverName = context.serverName;
    item.libraryName = context.libraryName;
    item.jobRunId = context.jobRunId;
    return item;
}

std::string groupKeyWithEdition(const std::string& text, const DiffContext& context) {
    // An empty edition title counts as none, leaving the key unchanged.
    if (context.editionTitle && !context.editionTitle->empty())
        return text + " {edition-" + *context.editionTitle + "}";
    return text;
}

std::vector<NewsItem> diffStringList(const std::string& field, const std::vector<std::string>& old,
                                     const std::vector<std::string>& current, const std::string& title,
                                     const std::string& groupKey, const DiffContext& context) {
    const auto oldSet = composedSet(old);
    const auto newSet = composedSet(current);
    // Set equality ignores order and repeats, so only a real change of members yields an item.
    if (oldSet == newSet) return {};
    const auto composedKey = [](const std::string& text) { return UnicodeText::composed(text); };
    NewsItemDetail detail;
    detail.fieldName = field;
    // For example, old ["Drama", "Crime"] and current ["Crime", "Thriller"] give added
    // ["Thriller"] and removed ["Drama"]; current ["A", "A"] against old [] adds "A" twice.
    detail.added = unlessEmpty(entriesMissingFrom(current, oldSet, composedKey));
    detail.removed = unlessEmpty(entriesMissingFrom(old, newSet, composedKey));
    std::vector<NewsItem> items;
    items.push_back(changeItem(changeTitle(field, title, context), std::move(detail), title, groupKey, context));
    return items;
}

std::vector<NewsItem> diffCast(const std::vector<CastEntry>& old, const std::vector<CastEntry>& current,
                               const std::string& title, const std::string& groupKey, const DiffContext& context) {
    std::unordered_set<std::string> oldKeys;
    for (const CastEntry& entry : old) oldKeys.insert(castKey(entry));
    std::unordered_set<std::string> newKeys;
    for (const CastEntry& entry : current) newKeys.insert(castKey(entry));
    // The sets compare keys of actor and role, so the same pair listed twice or reordered is no
    // change.
    if (oldKeys == newKeys) return {};

    // Entries are chosen by key and only then rendered, so the display text never affects which
    // entries match.
    const auto texts = [](const std::vector<CastEntry>& entries) {
        std::vector<std::string> result;
        result.reserve(entries.size());
        for (const CastEntry& entry : entries) result.push_back(castText(entry));
        return result;
    };
    NewsItemDetail detail;
    detail.fieldName = "Cast";
    detail.added = unlessEmpty(texts(entriesMissingFrom(current, oldKeys, castKey)));
    detail.removed = unlessEmpty(texts(entriesMissingFrom(old, newKeys, castKey)));
    std::vector<NewsItem> items;
    items.push_back(changeItem(changeTitle("Cast", title, context), std::move(detail), title, groupKey, context));
    return items;
}

std::vector<NewsItem> diffAdvancedSettings(const std::optional<Settings>& old, const std::optional<Settings>& current,
                                           const std::string& title, const std::string& groupKey,
                                           const DiffContext& context) {
    const Settings none;
    // This cheap check compares raw bytes, so maps differing only in Unicode normalisation pass
    // it; the walk then finds no line and the check after the loop returns empty.
    if (old.value_or(none) == current.value_or(none)) return {};

    const auto oldSettings = composedSettings(old);
    const auto newSettings = composedSettings(current);
    std::string lines;
    const auto addLine = [&](const std::string& name, const std::optional<std::string>& before,
                             const std::optional<std::string>& after) {
        // Values that are canonically equal are skipped, so a setting only renormalised adds no
        // line.
        if (sameText(before, after)) return;
        if (!lines.empty()) lines += "; ";
        // For example, "Theme: dark -> (none)" for a removed setting, joined to the next with ";
        // ".
        lines += name + ": " + before.value_or("(none)") + " -> " + after.value_or("(none)");
    };
    // Both maps are ordered by composed name: walk them together.
    auto before = oldSettings.begin();
    auto after = newSettings.begin();
    while (before != oldSettings.end() || after != newSettings.end()) {
        // A key present only in the old map sorts first or the new map is exhausted, so it was
        // removed. With old {a, c} and new {b, c}, "a" is removed, "b" added and "c" compared.
        if (after == newSettings.end() || (before != oldSettings.end() && before->first < after->first)) {
            addLine(before->second.first, before->second.second, std::nullopt);
            ++before;
        } else if (before == oldSettings.end() || after->first < before->first) {
            addLine(after->second.first, std::nullopt, after->second.second);
            ++after;
        } else {
            // A shared key is labelled with the current raw name.
            addLine(after->second.first, before->second.second, after->second.second);
            ++before;
            ++after;
        }
    }
    // Every difference was normalisation only, so no item is made.
    if (lines.empty()) return {};

    NewsItemDetail detail;
    detail.fieldName = "Advanced Settings";
    detail.changeDescription = std::move(lines);
    std::vector<NewsItem> items;
    items.push_back(
        changeItem(changeTitle("Advanced settings", title, context), std::move(detail), title, groupKey, context));
    return items;
}

ChangeList::ChangeList(std::string subjectTitle, std::string groupKey, const DiffContext& context)
    : subjectTitle_(std::move(subjectTitle)), groupKey_(std::move(groupKey)), context_(context) {}

void ChangeList::single(std::string_view label, std::optional<std::string> old, std::optional<std::string> current) {
    NewsItemDetail detail;
    // The label serves both as the field name and as the lead of the title.
    detail.fieldName = std::string(label);
    detail.oldValue = std::move(old);
    detail.newValue = std::move(current);
    add(label, std::move(detail));
}

void ChangeList::add(std::string_view lead, NewsItemDetail detail) {
    items_.push_back(
        changeItem(changeTitle(lead, subjectTitle_, context_), std::move(detail), subjectTitle_, groupKey_, context_));
}

void ChangeList::append(std::vector<NewsItem> items) {
    // Moving keeps the incoming order after the items already collected.
    for (NewsItem& item : items) items_.push_back(std::move(item));
}

void ChangeList::text(std::string_view label, const std::string& old, const std::string& current) {
    // Canonical comparison treats a precomposed "é" and "e" with a combining accent as equal, so
    // no item results.
    if (!UnicodeText::canonicallyEqual(old, current)) single(label, old, current);
}

void ChangeList::text(std::string_view label, const std::optional<std::string>& old,
                      const std::optional<std::string>& current) {
    if (!sameText(old, current)) single(label, old, current);
}

void ChangeList::integer(std::string_view label, int64_t old, int64_t current) {
    if (old != current) single(label, std::to_string(old), std::to_string(current));
}

void ChangeList::integer(std::string_view label, const std::optional<int64_t>& old,
                         const std::optional<int64_t>& current) {
    // Absent against 0 is a change and shows as an empty side against "0".
    if (old != current) single(label, integerValueText(old), integerValueText(current));
}

void ChangeList::rating(std::string_view label, const std::optional<double>& old,
                        const std::optional<double>& current) {
    // Exact comparison, so a NaN differs even from itself.
    const bool same = old.has_value() == current.has_value() && (!old || *old == *current);
    // Values that differ can print alike, e.g. 7.01 and 7.04 both as "7.0", yet still yield an
    // item.
    if (!same) single(label, ratingValueText(old), ratingValueText(current));
}

void ChangeList::list(const std::string& label, const std::vector<std::string>& old,
                      const std::vector<std::string>& current) {
    // The stored subject, group key and context are forwarded, so a list item groups with the
    // scalar items of the same ChangeList.
    append(diffStringList(label, old, current, subjectTitle_, groupKey_, context_));
}

void ChangeList::cast(const std::vector<CastEntry>& old, const std::vector<CastEntry>& current) {
    append(diffCast(old, current, subjectTitle_, groupKey_, context_));
}

void ChangeList::settings(const std::optional<Settings>& old, const std::optional<Settings>& current) {
    append(diffAdvancedSettings(old, current, subjectTitle_, groupKey_, context_));
}

}  // namespace korvessa::SidecarDiffReporter
