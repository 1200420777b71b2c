/*
 * Checks how response bodies decode into the typed container records. It covers where a failure is
 * reported, which missing, null or wrong-typed values fail, and how lenient fields coerce. Bodies
 * are JSON literals passed straight to decodeBody with no server involved, and decodingFailure
 * captures the JSONError so its case and dotted path can be compared.
 */
#include "DecodingTestSupport.h"

#include "PlexAPI/PlexCollection.h"
#include "PlexAPI/PlexDetailedItem.h"
#include "PlexAPI/PlexMediaItem.h"
#include "PlexAPI/PlexPlaylist.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using korvessa::PlexAPI::JSONError;
using korvessa::PlexAPI::JSONDecoding::decodeBody;
using korvessa::testing::decodingFailure;
using nlohmann::json;

// Paths are dotted keys with bracketed list indexes. A fractional duration counts as wrongType, so
// integer fields reject 1.5. Bodies that are not JSON, including a quoted raw 0xff byte, report
// malformedData with an empty path.
TEST(EnvelopeDecoding, FaultsNameTheirPathAndKind) {
    using Case = JSONError::Case;
    const struct {
        std::string body;
        Case errorCase;
        std::string path;
    } cases[] = {
        {R"({"MediaContainer":{"Metadata":[{"ratingKey":"1"}]}})", Case::missingKey,
         "MediaContainer.Metadata[0].title"},
        {R"({"MediaContainer":{"Metadata":[{"ratingKey":1,"title":"A"}]}})", Case::wrongType,
         "MediaContainer.Metadata[0].ratingKey"},
        {R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","title":"A"},{"ratingKey":"2","title":null}]}})",
         Case::nullValue, "MediaContainer.Metadata[1].title"},
        {R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","title":"A","duration":1.5}]}})", Case::wrongType,
         "MediaContainer.Metadata[0].duration"},
        {R"({"MediaContainer":{"Metadata":{}}})", Case::wrongType, "MediaContainer.Metadata"},
        {"<html>", Case::malformedData, ""},
        {"\"\xff\"", Case::malformedData, ""},
    };
    for (const auto& expected : cases) {
        const JSONError error = decodingFailure<korvessa::PlexAPI::PlaylistsContainer>(expected.body);
        EXPECT_EQ(error.errorCase(), expected.errorCase) << expected.body;
        EXPECT_EQ(error.path(), expected.path) << expected.body;
    }
}

// Only MediaContainer itself is required, and Metadata may be missing or null. Key names are
// matched exactly, so a lowercase metadata key is ignored along with its bad contents, and unknown
// keys are skipped.
TEST(EnvelopeDecoding, MediaContainerIsRequiredAndEverythingInsideIsOptional) {
    using korvessa::PlexAPI::ItemsContainer;
    for (const std::string body :
         {R"({"MediaContainer":{}})", R"({"MediaContainer":{"size":0}})", R"({"MediaContainer":{"Metadata":null}})",
          R"({"MediaContainer":{"metadata":[{"bad":1}],"other":true}})"}) {
        const ItemsContainer container = decodeBody<ItemsContainer>(body);
        EXPECT_FALSE(container.mediaContainer.metadata) << body;
    }
    // The three top-level faults map to separate cases: no MediaContainer, a document that is not
    // an object, and a null container.
    EXPECT_EQ(decodingFailure<ItemsContainer>("{}").errorCase(), JSONError::Case::missingKey);
    EXPECT_EQ(decodingFailure<ItemsContainer>("[]").errorCase(), JSONError::Case::wrongType);
    EXPECT_EQ(decodingFailure<ItemsContainer>(R"({"MediaContainer":null})").errorCase(), JSONError::Case::nullValue);
}

// Bad elements are not skipped: the second element lacking title fails the whole list and names
// index 1.
TEST(EnvelopeDecoding, OneBadElementFailsTheWholeList) {
    using korvessa::PlexAPI::ItemsContainer;
    const JSONError error = decodingFailure<ItemsContainer>(R"({"MediaContainer":{"Metadata":[
        {"ratingKey":"1","key":"/1","type":"movie","title":"A"},
        {"ratingKey":"2","key":"/2","type":"movie"},
        {"ratingKey":"3","key":"/3","type":"movie","title":"C"}]}})");
    EXPECT_EQ(error.path(), "MediaContainer.Metadata[1].title");
}

// Text is neither trimmed nor normalized, so outer spaces, non-ASCII letters and an empty summary
// come back unchanged.
TEST(EnvelopeDecoding, TextsStayExactlyAsSent) {
    const auto item = decodeBody<korvessa::PlexAPI::ItemsContainer>(
        R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","key":"/1","type":"movie","title":" Ünïcode ","summary":""}]}})");
    const auto& first = item.mediaContainer.metadata->front();
    EXPECT_EQ(first.title, " Ünïcode ");
    EXPECT_EQ(first.summary, "");
}

// Builds a detailed item whose only stream carries the given key-value text, then walks Media,
// Part and Stream to that stream.
TEST(EnvelopeDecoding, LenientStreamFieldsAreAbsentOnlyWhenMissingOrNull) {
    const auto stream = [](const std::string& flag) {
        const auto item = decodeBody<korvessa::PlexAPI::DetailedItemContainer>(
            R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","key":"/k","type":"movie","title":"T",
                "Media":[{"Part":[{"Stream":[{)" +
            flag + R"(}]}]}]}]}})");
        return item.mediaContainer.metadata->front().media->front().part->front().stream->front();
    };
    EXPECT_FALSE(stream(R"("streamType":3)").hearingImpaired);
    EXPECT_FALSE(stream(R"("hearingImpaired":null)").hearingImpaired);
    // A number or a numeric string sets the flag's value. A non-numeric string or a boolean still
    // gives a present flag, but with value 0.
    EXPECT_EQ(stream(R"("hearingImpaired":"1")").hearingImpaired->value, 1);
    EXPECT_EQ(stream(R"("hearingImpaired":"yes")").hearingImpaired->value, 0);
    EXPECT_EQ(stream(R"("hearingImpaired":true)").hearingImpaired->value, 0);
    EXPECT_EQ(stream(R"("forced":1)").forced->value, 1);
    // frameRate keeps a number as its text and a string as sent.
    EXPECT_EQ(stream(R"("frameRate":24)").frameRate->value, "24");
    EXPECT_EQ(stream(R"("frameRate":"PAL")").frameRate->value, "PAL");
}

// A lock counts only when it is true or a nonzero JSON integer. A numeric string, a fraction,
// null, false, 0 or an absent key leave the field unlocked. The empty case builds the Field with
// no locked key at all.
TEST(EnvelopeDecoding, FieldLockIsABooleanOrAWholeNumberElseUnlocked) {
    const auto locked = [](const std::string& value) {
        const auto collection = decodeBody<korvessa::PlexAPI::CollectionsContainer>(
            R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","key":"/1","type":"collection","title":"C",
                "Field":[{"name":"title")" +
            (value.empty() ? "" : R"(,"locked":)" + value) + "}]}]}}");
        return collection.mediaContainer.metadata->front().field->front().locked;
    };
    const std::vector<std::pair<std::string, bool>> cases{{"true", true},   {"1", true},    {"7", true},
                                                          {"false", false}, {"0", false},   {R"("1")", false},
                                                          {"null", false},  {"1.5", false}, {"", false}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(locked(value), expected) << value;
}

}  // namespace
