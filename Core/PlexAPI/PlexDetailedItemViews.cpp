/*
 * Derives read-only views from a decoded PlexDetailedItem: tag name lists, locked fields, role
 * pairs, preference values, file paths and facts about its streams. allStreams flattens every
 * Media version and every Part within it into one vector. The video, audio and subtitle views
 * filter that vector by the numeric streamType. The Dolby Vision, HDR, SDH and language answers
 * each work over one of those filtered copies, so every call rebuilds the stream list from the
 * item's current fields. Tag, field, preference and path views hand the matching member to free
 * functions of the PlexAPI namespace such as tagNames and filePaths.
 */
#include "PlexAPI/ItemViews.h"
#include "PlexAPI/PlexDetailedItem.h"

#include "Foundation/UnicodeText.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace korvessa::PlexAPI {

namespace {

using Stream = PlexDetailedItem::Stream;

// These are the streamType codes the views compare against; a stream whose type matches none of
// them appears only in allStreams.
constexpr int64_t kVideoStream = 1;
constexpr int64_t kAudioStream = 2;
constexpr int64_t kSubtitleStream = 3;

// Copies every stream and then erases the mismatches, so the result keeps the order of allStreams:
// media versions first, then parts, then streams within a part.
std::vector<Stream> streamsOfKind(const PlexDetailedItem& item, int64_t kind) {
    std::vector<Stream> streams = item.allStreams();
    std::erase_if(streams, [kind](const Stream& stream) { return stream.streamType != kind; });
    return streams;
}

// An absent flag and a flag decoded as 0 both count as unset; any other value, negatives included,
// counts as set.
bool flagSet(const std::optional<PlexIntOrString>& flag) {
    return flag && flag->value != 0;
}

// Prefers languageTag over language for each stream; a stream with neither contributes nothing.
// Example: tags "en", "fr", "en" and a stream with only language "German" yield ["German", "en",
// "fr"], since uppercase bytes sort before lowercase ones.
std::vector<std::string> distinctSortedLanguages(const std::vector<Stream>& streams) {
    std::vector<std::string> languages;
    for (const Stream& stream : streams) {
        if (stream.languageTag) {
            languages.push_back(*stream.languageTag);
        } else if (stream.language) {
            languages.push_back(*stream.language);
        }
    }
    // Byte order of UTF-8 is code point order.
    std::ranges::sort(languages);
    // std::unique drops only adjacent repeats, which is why the sort must come first; equality is
    // exact, so "en" and "EN" both survive.
    languages.erase(std::unique(languages.begin(), languages.end()), languages.end());
    return languages;
}

}  // namespace

std::set<std::string> PlexDetailedItem::lockedFieldNames() const {
    return PlexAPI::lockedFieldNames(field);
}
std::vector<std::string> PlexDetailedItem::collectionNames() const {
    return tagNames(collection);
}
std::vector<std::string> PlexDetailedItem::genreNames() const {
    return tagNames(genre);
}
std::vector<std::string> PlexDetailedItem::directorNames() const {
    return tagNames(director);
}
std::vector<std::string> PlexDetailedItem::writerNames() const {
    return tagNames(writer);
}
std::vector<std::string> PlexDetailedItem::countryNames() const {
    return tagNames(country);
}
std::vector<std::string> PlexDetailedItem::labelNames() const {
    return tagNames(label);
}
std::vector<std::string> PlexDetailedItem::styleNames() const {
    return tagNames(style);
}
std::vector<std::string> PlexDetailedItem::moodNames() const {
    return tagNames(mood);
}
std::vector<std::string> PlexDetailedItem::similarNames() const {
    return tagNames(similar);
}

// Returns an empty vector when role is absent; otherwise one entry per Role in server order,
// pairing the person's tag with the role text as they stand.
std::vector<PlexDetailedItem::RoleEntry> PlexDetailedItem::roleEntries() const {
    std::vector<RoleEntry> entries;
    if (!role) return entries;
    entries.reserve(role->size());
    for (const Role& entry : *role) entries.push_back({entry.tag, entry.role});
    return entries;
}

std::map<std::string, std::string> PlexDetailedItem::preferenceValues() const {
    // The static empty optional makes both branches of the conditional lvalues of one type; an
    // item without a preferences block is passed on as absent settings.
    static const std::optional<std::vector<PreferenceSetting>> noSettings;
    return PlexAPI::preferenceValues(preferences ? preferences->setting : noSettings);
}

// Versions without parts and parts without streams are skipped rather than treated as errors; an
// item with no media yields an empty vector.
std::vector<Stream> PlexDetailedItem::allStreams() const {
    std::vector<Stream> streams;
    if (!media) return streams;
    for (const Media& version : *media) {
        if (!version.part) continue;
        for (const Part& file : *version.part) {
            if (file.stream) streams.insert(streams.end(), file.stream->begin(), file.stream->end());
        }
    }
    return streams;
}

std::vector<Stream> PlexDetailedItem::videoStreams() const {
    return streamsOfKind(*this, kVideoStream);
}
std::vector<Stream> PlexDetailedItem::audioStreams() const {
    return streamsOfKind(*this, kAudioStream);
}
std::vector<Stream> PlexDetailedItem::subtitleStreams() const {
    return streamsOfKind(*this, kSubtitleStream);
}

bool PlexDetailedItem::hasDolbyVision() const {
    // Only video streams are checked, and one stream with DOVIPresent set is enough.
    return std::ranges::any_of(videoStreams(), [](const Stream& stream) { return flagSet(stream.DOVIPresent); });
}

bool PlexDetailedItem::isHDR() const {
    // The lowercased colorTrc must equal one of these names exactly, so "SMPTE2084" matches but
    // "smpte2084 " with a trailing space does not; a stream without colorTrc never counts.
    static constexpr std::array<std::string_view, 3> kHDRTransfers{"smpte2084", "arib-std-b67", "smpte428"};
    return std::ranges::any_of(videoStreams(), [](const Stream& stream) {
        return stream.colorTrc &&
               std::ranges::find(kHDRTransfers, UnicodeText::lowercased(*stream.colorTrc)) != kHDRTransfers.end();
    });
}

bool PlexDetailedItem::hasSDHSubtitles() const {
    // A subtitle stream counts if either flag is set; otherwise its lowercased displayTitle must
    // contain "sdh" or "cc" anywhere in the text.
    return std::ranges::any_of(subtitleStreams(), [](const Stream& stream) {
        if (flagSet(stream.hearingImpaired) || flagSet(stream.closedCaptions)) return true;
        if (!stream.displayTitle) return false;
        const std::string title = UnicodeText::lowercased(*stream.displayTitle);
        return title.find("sdh") != std::string::npos || title.find("cc") != std::string::npos;
    });
}

std::vector<std::string> PlexDetailedItem::audioLanguages() const {
    return distinctSortedLanguages(audioStreams());
}
std::vector<std::string> PlexDetailedItem::subtitleLanguages() const {
    return distinctSortedLanguages(subtitleStreams());
}

std::vector<std::string> PlexDetailedItem::filePaths() const {
    return PlexAPI::filePaths(media);
}

}  // namespace korvessa::PlexAPI
