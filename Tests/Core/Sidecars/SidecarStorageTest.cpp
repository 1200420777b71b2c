/*
 * Tests where sidecar files live and how they are named. It covers refusal of bad server
 * identifiers and of ".." path parts, file name sanitizing, and lookup of a single existing
 * sidecar. It also checks writing that replaces the whole file, strict decoding rules, and
 * rating-key copies. Temporary directories keep each filesystem test separate.
 */
#include "Foundation/PlainName.h"
#include "SidecarFixtures.h"
#include "Sidecars/EpisodeSidecar.h"
#include "Sidecars/SeasonSidecar.h"
#include "Sidecars/ShowSidecar.h"
#include "Sidecars/Sidecar.h"
#include "Sidecars/SidecarError.h"
#include "Sidecars/SidecarWriter.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace korvessa;
using korvessa::testing::fixtureDate;
using korvessa::testing::goldenFile;
using korvessa::testing::readTextFile;
using korvessa::testing::TemporaryDirectory;
using korvessa::testing::writeTextFile;

// The expected path is the media file's folder, then ".korvesa", then "<serverId>/korvesa" only
// when an identifier is given, then the stem plus ".korvesa.json". Only the last extension is
// dropped ("a.b.mkv" gives "a.b"), and a name with no extension is kept whole. Movies and episodes
// share the rule.
TEST(SidecarPaths, VideoFileNamesAndFolders) {
    struct Case {
        std::string mediaFile;
        std::optional<std::string> serverId;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"/m/Film (2020)/Film (2020).mkv", "S", "/m/Film (2020)/.korvesa/S/korvesa/Film (2020).korvesa.json"},
        {"/m/Film (2020)/Film (2020).mkv", std::nullopt, "/m/Film (2020)/.korvesa/Film (2020).korvesa.json"},
        {"/m/a.b.mkv", std::nullopt, "/m/.korvesa/a.b.korvesa.json"},
        {"/m/noextension", "S", "/m/.korvesa/S/korvesa/noextension.korvesa.json"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sidecar::sidecarPath(c.mediaFile, c.serverId), c.expected) << c.mediaFile;
        EXPECT_EQ(EpisodeSidecar::sidecarPath(c.mediaFile, c.serverId), c.expected) << c.mediaFile;
    }
    // The folder is joined as given, so a trailing slash yields "//" and is not normalized.
    EXPECT_EQ(Sidecar::sidecarFolderPath("/lib/", "S"), "/lib//.korvesa/S/korvesa");

    // Season numbers are padded to two digits at least: 1 becomes "01", and 123 keeps all three
    // digits.
    for (const auto& [number, name] : std::vector<std::pair<int64_t, std::string>>{{0, "season-00.korvesa.json"},
                                                                                   {1, "season-01.korvesa.json"},
                                                                                   {12, "season-12.korvesa.json"},
                                                                                   {123, "season-123.korvesa.json"}}) {
        EXPECT_EQ(SeasonSidecar::sidecarPath("/tv/Show", number, "S"), "/tv/Show/.korvesa/S/korvesa/" + name);
    }
}

TEST(SidecarPaths, HostileServerIdentifiersAndFoldersAreRefused) {
    // The explicit length 3 keeps the embedded NUL, which a plain literal would cut off.
    for (const std::string& serverId :
         {std::string(), std::string("."), std::string(".."), std::string("a/b"), std::string("x\0y", 3)}) {
        EXPECT_THROW((void)Sidecar::sidecarFolderPath("/m", serverId), UnsafeNameError) << serverId;
        EXPECT_THROW((void)Sidecar::sidecarPath("/m/a.mkv", serverId), UnsafeNameError) << serverId;
        // The lookup reports nothing for these identifiers instead of throwing like the two path
        // builders.
        EXPECT_EQ(Sidecar::soleSidecarPath("/m/a.mkv", serverId), std::nullopt);
    }
    // Any ".." path component in the media path is refused with SidecarError, whether the path is
    // absolute or relative.
    for (const char* mediaFile : {"/m/../../etc/a.mkv", "../a.mkv", "/m/.."}) {
        EXPECT_THROW((void)Sidecar::sidecarPath(mediaFile, "S"), SidecarError) << mediaFile;
    }
    EXPECT_THROW((void)SeasonSidecar::sidecarPath("/tv/..", 1, "S"), SidecarError);
    // Dots inside names are ordinary characters.
    EXPECT_EQ(Sidecar::sidecarPath("/m/..Film../x..mkv", "S"), "/m/..Film../.korvesa/S/korvesa/x..korvesa.json");
}

// "/", "\\", ":" and "|" become "-". "?", "*", "<" and ">" are dropped. A double quote becomes a
// single quote. Spaces, dots and non-ASCII letters pass through, with no trimming.
TEST(SidecarPaths, SanitizeFileName) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"AC/DC", "AC-DC"},
        {"What?", "What"},
        {"Say \"Hi\"", "Say 'Hi'"},
        {"Act 1: Start", "Act 1- Start"},
        {":\\/", "---"},
        {"a*b<c>d|e", "abcd-e"},
        {" Ünïcode . name ", " Ünïcode . name "},
    };
    for (const auto& [title, expected] : cases) EXPECT_EQ(Sidecar::sanitizeFileName(title), expected) << title;
}

// The lookup ignores files that are not .korvesa.json and returns the one sidecar even when its
// name differs from the media file. A second sidecar makes the answer ambiguous, so it returns
// nullopt.
TEST(SidecarPaths, SoleSidecarLookup) {
    const TemporaryDirectory root;
    const std::string media = (root / "Film" / "Film.mkv").string();
    const fs::path folder = root / "Film" / ".korvesa" / "S" / "korvesa";

    EXPECT_EQ(Sidecar::soleSidecarPath(media, "S"), std::nullopt);  // no folder at all
    writeTextFile(folder / "notes.txt", "x");
    writeTextFile(folder / "Old Name.korvesa.json", "{}");
    EXPECT_EQ(Sidecar::soleSidecarPath(media, "S"), (folder / "Old Name.korvesa.json").string());
    writeTextFile(folder / "Other.korvesa.json", "{}");
    EXPECT_EQ(Sidecar::soleSidecarPath(media, "S"), std::nullopt);
}

TEST(SidecarWriter, CreatesTheFolderTreeAndReplacesWhole) {
    const TemporaryDirectory root;
    Sidecar movie;
    movie.exportedAt = fixtureDate();
    movie.plexRatingKey = "1";
    movie.type = "movie";
    movie.title = "First";
    const std::string path = Sidecar::sidecarPath((root / "m" / "Film.mkv").string(), "S");
    movie.write(path);
    EXPECT_EQ(Sidecar::read(path), movie);

    movie.title = "Second";
    // A second write to an existing path must replace the file, and the folder listing below shows
    // nothing else is left in it.
    writeSidecarJSON(movie, path);
    EXPECT_EQ(Sidecar::read(path).title, "Second");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"Film.korvesa.json"});  // no temporary file left behind
}

// A regular file stands where a folder must be created, so the write fails with filesystem_error
// and the blocking file keeps its text.
TEST(SidecarWriter, FailureLeavesTheEarlierFile) {
    const TemporaryDirectory root;
    writeTextFile(root / "blocked", "a file where a folder should be");
    EXPECT_THROW(writeSidecarText("{}", root / "blocked" / "x.korvesa.json"), fs::filesystem_error);
    EXPECT_EQ(readTextFile(root / "blocked"), "a file where a folder should be");
}

TEST(SidecarReading, FollowsTheStrictRules) {
    const std::string golden = readTextFile(goldenFile("season-00.korvesa.json"));
    // This replaces only the first occurrence of from in the golden text.
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = golden;
        text.replace(text.find(from), from.size(), to);
        return text;
    };

    // Unknown keys, another version, "/" unescaped, a null optional and a zone offset all read.
    const SeasonSidecar read = SeasonSidecar::decode(
        edited("\"schemaVersion\": \"1.0\"",
               "\"schemaVersion\": \"9.9\", \"extra\": [1], \"episodeCount\": null, \"summary\": \"a/b\""));
    EXPECT_EQ(read.schemaVersion, "9.9");
    EXPECT_EQ(read.summary, "a/b");
    EXPECT_EQ(read.episodeCount, std::nullopt);
    // 14:00 at +02:00 is the same instant as the fixture's 12:00Z, so offsets are converted rather
    // than refused.
    EXPECT_EQ(SeasonSidecar::decode(edited("12:00:00Z", "14:00:00+02:00")).exportedAt, fixtureDate());

    const std::vector<std::pair<std::string, std::string>> broken{
        {"\"title\": \"Season 0\"", "\"titel\": \"Season 0\""},  // required key missing
        {"\"title\": \"Season 0\"", "\"title\": null"},          // required key null
        {"\"seasonNumber\": 0", "\"seasonNumber\": \"0\""},      // wrong type
        {"\"seasonNumber\": 0", "\"seasonNumber\": 0.5"},        // not a whole number
        {"\"lockedFields\": []", "\"lockedFields\": [1]"},       // wrong element type
        {"2024-05-01T12:00:00Z", "May 1, 2024"},                 // another date form
        {"{", "["},                                              // not an object
    };
    // Each edit breaks a single rule, and each must throw SidecarError instead of yielding a
    // partial record.
    for (const auto& [from, to] : broken) {
        EXPECT_THROW((void)SeasonSidecar::decode(edited(from, to)), SidecarError) << to;
    }
    try {
        (void)SeasonSidecar::decode(edited("\"title\": \"Season 0\"", "\"name\": \"x\""));
        FAIL();
    } catch (const SidecarError& error) {
        // A missing required key counts as malformed, and the message names the key in quotes.
        EXPECT_EQ(error.errorCase(), SidecarError::Case::malformed);
        EXPECT_NE(error.message().find("\"title\""), std::string::npos) << error.message();
    }
}

TEST(SidecarRecords, RatingKeyCopiesKeepEverythingElse) {
    Sidecar movie = Sidecar::decode(readTextFile(goldenFile("movie.korvesa.json")));
    Sidecar rekeyed = movie.withRatingKey("999");
    EXPECT_EQ(rekeyed.plexRatingKey, "999");
    // Restoring the old key makes the copy equal to the original, which proves withRatingKey
    // changed nothing else.
    rekeyed.plexRatingKey = movie.plexRatingKey;
    EXPECT_EQ(rekeyed, movie);

    const ShowSidecar show = ShowSidecar::decode(readTextFile(goldenFile("show.korvesa.json")));
    EXPECT_EQ(show.withRatingKey("7").exportedAt, fixtureDate());
    EXPECT_EQ(show.withRatingKey("7").cast, show.cast);
}

}  // namespace
