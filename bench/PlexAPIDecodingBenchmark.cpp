// Decodes the two answers a library snapshot reads most: one 50,000-item section listing with
// external identifiers, and 10,000 item details with media, parts and streams.
#include "PlexAPI/JSONDecoding.h"
#include "PlexAPI/PlexDetailedItem.h"
#include "PlexAPI/PlexMediaItem.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
namespace PlexAPI = korvessa::PlexAPI;

// Builds one section-listing body: a serialized MediaContainer holding `count` movie entries, each
// with three external identifiers under Guid. The benchmark calls it once, before its timed loop,
// so serialization is never part of the measured decode.
std::string sectionListing(int count) {
    json items = json::array();
    for (int i = 0; i < count; ++i) {
        // Keys are offset by 10,000 so each entry gets a distinct ratingKey; i = 7 gives "10007"
        // and key "/library/metadata/10007". For the 50,000 entries used below, keys run from
        // 10000 to 59999.
        const std::string key = std::to_string(10'000 + i);
        // year cycles over 75 values (i % 75) and studio over 40 names, so field values repeat
        // across the listing while keys, titles and identifiers stay unique per entry.
        items.push_back({{"ratingKey", key},
                         {"key", "/library/metadata/" + key},
                         {"guid", "plex://movie/5d7768" + key},
                         {"type", "movie"},
                         {"title", "Movie Title Number " + std::to_string(i)},
                         {"summary", "A summary of a few words that the server sends with every listed item."},
                         {"year", 1950 + i % 75},
                         {"thumb", "/library/metadata/" + key + "/thumb/1700000000"},
                         {"addedAt", 1'600'000'000 + i},
                         {"updatedAt", 1'700'000'000 + i},
                         {"contentRating", "PG-13"},
                         {"studio", "Studio " + std::to_string(i % 40)},
                         {"originallyAvailableAt", "2001-05-17"},
                         {"Guid",
                          {{{"id", "imdb://tt" + std::to_string(1'000'000 + i)}},
                           {{"id", "tmdb://" + std::to_string(500 + i)}},
                           {{"id", "tvdb://" + std::to_string(90'000 + i)}}}}});
    }
    // size and totalSize both equal count and offset is 0, so the body reads as a single page that
    // holds the whole section.
    return json{{"MediaContainer", {{"size", count}, {"totalSize", count}, {"offset", 0}, {"Metadata", items}}}}.dump();
}

// Builds the detail body for item i: one movie with tag lists, ten roles, two locked fields, and
// one Media holding one Part with eight streams (one of streamType 1, three of type 2, four of
// type 3).
std::string itemDetail(int i) {
    const std::string key = std::to_string(10'000 + i);
    json streams = json::array();
    streams.push_back({{"id", 1},
                       {"streamType", 1},
                       {"codec", "hevc"},
                       {"displayTitle", "4K DoVi/HDR10"},
                       {"bitDepth", 10},
                       {"width", 3840},
                       {"height", 2160},
                       {"colorTrc", "smpte2084"},
                       {"colorPrimaries", "bt2020"},
                       {"DOVIPresent", true},
                       {"DOVIProfile", 8},
                       {"frameRate", 23.976},
                       {"scanType", "progressive"}});
    // The three type-2 streams differ only in languageTag and all share id 2.
    for (const char* language : {"en", "de", "fr"}) {
        streams.push_back({{"id", 2},
                           {"streamType", 2},
                           {"codec", "eac3"},
                           {"languageTag", language},
                           {"language", "Language"},
                           {"languageCode", "eng"},
                           {"channels", 6},
                           {"bitrate", 768},
                           {"audioChannelLayout", "5.1(side)"},
                           {"samplingRate", 48000}});
    }
    // The four type-3 streams share id 3. Here forced is sent as the string "0" while
    // hearingImpaired is the number 0.
    for (const char* language : {"en", "de", "fr", "es"}) {
        streams.push_back({{"id", 3},
                           {"streamType", 3},
                           {"codec", "srt"},
                           {"languageTag", language},
                           {"displayTitle", "SRT"},
                           {"forced", "0"},
                           {"hearingImpaired", 0}});
    }
    json tags = json::array({{{"tag", "Drama"}}, {{"tag", "Science Fiction"}}, {{"tag", "Thriller"}}});
    json roles = json::array();
    for (int r = 0; r < 10; ++r) roles.push_back({{"tag", "Actor " + std::to_string(r)}, {"role", "Role"}});
    // locked appears once as the boolean true and once as the integer 1, so both forms go through
    // decoding.
    json fields = json::array({{{"name", "title"}, {"locked", true}}, {{"name", "titleSort"}, {"locked", 1}}});
    // summary is 400 repeated characters. The Part size of 30,000,000,000 needs more than 32 bits.
    json item = {{"ratingKey", key},
                 {"key", "/library/metadata/" + key},
                 {"guid", "plex://movie/" + key},
                 {"type", "movie"},
                 {"title", "Movie " + key},
                 {"titleSort", "Movie " + key},
                 {"summary", std::string(400, 's')},
                 {"year", 2016},
                 {"rating", 9.4},
                 {"audienceRating", 8.7},
                 {"duration", 6'960'000},
                 {"Genre", tags},
                 {"Director", {{{"tag", "Director"}}}},
                 {"Writer", {{{"tag", "Writer"}}}},
                 {"Country", {{{"tag", "Canada"}}}},
                 {"Label", tags},
                 {"Role", roles},
                 {"Field", fields},
                 {"Guid", {{{"id", "imdb://tt2543164"}}, {{"id", "tmdb://329865"}}}},
                 {"Location", {{{"path", "/movies/" + key}}}},
                 {"Media",
                  {{{"id", 1},
                    {"duration", 6'960'000},
                    {"bitrate", 24000},
                    {"width", 3840},
                    {"height", 2160},
                    {"aspectRatio", 1.78},
                    {"videoCodec", "hevc"},
                    {"videoResolution", "4k"},
                    {"container", "mkv"},
                    {"Part",
                     {{{"id", 11},
                       {"key", "/library/parts/11/file.mkv"},
                       {"file", "/movies/" + key + "/" + key + ".mkv"},
                       {"size", 30'000'000'000},
                       {"container", "mkv"},
                       {"Stream", streams}}}}}}}};
    // The item is wrapped as a one-element Metadata array with size 1, so each body decodes to a
    // container of exactly one item.
    return json{{"MediaContainer", {{"size", 1}, {"Metadata", {item}}}}}.dump();
}

// The process's peak resident memory so far, in MiB (the kernel reports KiB).
double peakMemoryMiB() {
    // Value-initialized, so ru_maxrss reads 0 rather than garbage if getrusage does not fill it.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Worked example: a ru_maxrss of 512,000 gives 512,000 / 1024 = 500 MiB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_DecodeSectionListing(benchmark::State& state) {
    const std::string body = sectionListing(50'000);
    for (auto _ : state) {
        // Each iteration decodes the entire 50,000-entry body into an ItemsContainer. metadata is
        // dereferenced without a check, so the decoded listing is expected to carry it.
        const auto listing = PlexAPI::JSONDecoding::decodeBody<PlexAPI::ItemsContainer>(body);
        // Reading the decoded item count through DoNotOptimize keeps the compiler from discarding
        // the decode as unused work.
        benchmark::DoNotOptimize(listing.mediaContainer.metadata->size());
    }
    // One full body is decoded per iteration, so the bytes reported are iterations times the body
    // length, giving a bytes-per-second throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
    // kIsRate divides the total by elapsed time. With 50,000 entries per iteration, this reports
    // decoded items per second.
    state.counters["items/s"] =
        benchmark::Counter(50'000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The peak is process-wide and never falls, so it also covers the prepared body and anything
    // earlier benchmarks in the same process allocated.
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_DecodeSectionListing)->Unit(benchmark::kMillisecond);

void BM_DecodeItemDetails(benchmark::State& state) {
    // All 10,000 bodies are built before timing starts. Reserving up front keeps push_back from
    // reallocating and moving the strings while the vector fills.
    std::vector<std::string> bodies;
    bodies.reserve(10'000);
    // Running sum of every body's length, used below so bytes processed reflects one complete pass
    // over all bodies.
    int64_t bytes = 0;
    for (int i = 0; i < 10'000; ++i) {
        bodies.push_back(itemDetail(i));
        bytes += static_cast<int64_t>(bodies.back().size());
    }
    // One iteration decodes all 10,000 bodies in turn, so the reported time is for the whole set,
    // not for a single document.
    for (auto _ : state) {
        for (const std::string& body : bodies) {
            const auto detail = PlexAPI::JSONDecoding::decodeBody<PlexAPI::DetailedItemContainer>(body);
            // front() takes the single item that each body holds.
            benchmark::DoNotOptimize(detail.mediaContainer.metadata->front().ratingKey.size());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    // Counts 10,000 documents per iteration, reported as a per-second rate.
    state.counters["documents/s"] =
        benchmark::Counter(10'000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_DecodeItemDetails)->Unit(benchmark::kMillisecond);

}  // namespace
