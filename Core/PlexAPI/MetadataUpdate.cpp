/*
 * Turns a metadata edit into the query items of the server's edit request. queryItems feeds each
 * field of the update through an EditQuery. An absent field adds nothing. A present field adds a
 * "name.value" item or indexed "name[i].tag.tag" items, and then, only when a lock set is given, a
 * "name.locked" item saying whether the field is in that set. The user rating is written with
 * ratingText and never gets a lock item.
 */
#include "PlexAPI/MetadataUpdate.h"

#include <array>
#include <charconv>
#include <string_view>

namespace korvessa::PlexAPI {

namespace {

// The shortest decimal text that reads back as the same value, always with a fraction or an
// exponent, the form the server takes for ratings ("8.0", "7.5").
std::string ratingText(double rating) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rating);
    std::string text(buffer.data(), result.ptr);
    // E.g. 8 comes out of to_chars as "8" and gains ".0", while 7.5 stays "7.5". "1e+20" is kept
    // because of its e, and "inf" and "nan" are kept because of their n.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

class EditQuery {
public:
    // Only a reference to the lock set is held, so the query must not outlive the update it reads;
    // queryItems keeps it local.
    explicit EditQuery(const std::optional<std::set<std::string>>& lockedFields) : lockedFields_(lockedFields) {}

    void scalar(std::string_view lockName, const std::optional<std::string>& value) {
        if (!value) return;
        // E.g. title "Heat" adds title.value=Heat, followed by title.locked when a lock set is
        // given.
        items_.push_back({std::string(lockName) + ".value", *value});
        lock(lockName);
    }

    void tags(std::string_view lockName, const std::optional<std::vector<std::string>>& tags, bool emptyClears) {
        if (!tags) return;
        // With emptyClears, an empty list adds a single "name[].tag.tag" item with an empty value.
        // Without it, an empty list adds only the lock item.
        if (tags->empty() && emptyClears) items_.push_back({std::string(lockName) + "[].tag.tag", ""});
        for (std::size_t index = 0; index < tags->size(); ++index) {
            // E.g. genres Drama and Crime give genre[0].tag.tag=Drama and genre[1].tag.tag=Crime.
            items_.push_back({std::string(lockName) + "[" + std::to_string(index) + "].tag.tag", (*tags)[index]});
        }
        lock(lockName);
    }

    void rating(const std::optional<double>& value) {
        if (value) items_.push_back({"userRating.value", ratingText(*value)});
    }

    // Callable only on an rvalue, since it moves the items out; queryItems calls it last.
    [[nodiscard]] std::vector<QueryItem> take() && { return std::move(items_); }

private:
    void lock(std::string_view lockName) {
        if (!lockedFields_) return;
        // When a lock set is given, every present field gets an explicit 1 or 0, so any field not
        // in the set is sent as unlocked.
        items_.push_back(
            {std::string(lockName) + ".locked", lockedFields_->contains(std::string(lockName)) ? "1" : "0"});
    }

    const std::optional<std::set<std::string>>& lockedFields_;
    std::vector<QueryItem> items_;
};

}  // namespace

std::vector<QueryItem> MetadataUpdate::queryItems() const {
    // Items come out in the order of these calls, and similarArtists is sent under the name
    // "similar".
    EditQuery query(lockedFields);
    query.scalar("title", title);
    query.scalar("originalTitle", originalTitle);
    query.scalar("editionTitle", editionTitle);
    query.scalar("titleSort", sortTitle);
    query.scalar("summary", summary);
    query.scalar("tagline", tagline);
    query.scalar("contentRating", contentRating);
    query.scalar("studio", studio);
    query.scalar("originallyAvailableAt", originallyAvailableAt);
    query.rating(userRating);
    query.tags("genre", genres, false);
    query.tags("collection", collections, true);
    query.tags("label", labels, true);
    query.tags("director", directors, false);
    query.tags("writer", writers, false);
    query.tags("country", countries, false);
    query.tags("style", styles, false);
    query.tags("mood", moods, false);
    query.tags("similar", similarArtists, false);
    return std::move(query).take();
}

}  // namespace korvessa::PlexAPI
