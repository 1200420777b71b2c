/*
 * Pins down how PlexAPI JSON decoding treats loosely typed fields, missing and null values, and
 * malformed documents. PlexIntOrString and PlexStringOrNumber are checked directly through
 * fromJSON on parsed values. The other tests feed whole bodies to decodeDocument or
 * decodingFailure, then inspect the decoded containers or the DecodingError's case, path and
 * message. The tables fix the contract: for every listed input the lenient wrappers fall back to 0
 * or an empty text, while required fields and the MediaContainer envelope make the whole document
 * fail.
 */
#include "DecodingTestSupport.h"

#include "PlexAPI/PlexCollection.h"
#include "PlexAPI/PlexDetailedItem.h"
#include "PlexAPI/PlexMediaItem.h"
#include "PlexAPI/PlexPlaylist.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using korvessa::PlexIntOrString;
using korvessa::PlexStringOrNumber;
using korvessa::PlexAPI::decodeDocument;
using korvessa::PlexAPI::DecodingError;
using korvessa::testing::decodingFailure;
using nlohmann::json;

TEST(PlexIntOrString, ReadsNumbersAndDecimalTextsAndNeverFails) {
    // Only a JSON integer, a whole-valued float, or a string holding an optional single sign
    // followed by digits is read. Anything else yields 0: leading spaces, a lone or doubled sign,
    // booleans, containers, fractions and values outside int64. For example 3.0 gives 3 while 2.5
    // gives 0, and "-9223372036854775808" still fits as INT64_MIN.
    const std::vector<std::pair<std::string, int64_t>> cases{
        {"1", 1},
        {R"("1")", 1},
        {R"("+7")", 7},
        {R"("-12")", -12},
        {R"("")", 0},
        {R"(" 1")", 0},
        {R"("1.5")", 0},
        {R"("12ab")", 0},
        {R"("+")", 0},
        {R"("+-5")", 0},
        {"true", 0},
        {"2.5", 0},
        {"3.0", 3},
        {"{}", 0},
        {"[1]", 0},
        {R"("99999999999999999999")", 0},
        {R"("-9223372036854775808")", INT64_MIN},
        {"18446744073709551615", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(PlexIntOrString::fromJSON(json::parse(text)).value, expected) << text;
    }
}

TEST(PlexStringOrNumber, KeepsTextsAndSpellsNumbers) {
    // Strings are kept verbatim, and numbers are spelled out. An integral float loses its fraction
    // (25.0 gives "25"), a large float takes exponent form (1e20 gives "1e+20"), and the unsigned
    // 64-bit maximum is written in full. Booleans, null and arrays give an empty text.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"("23.976")", "23.976"},
        {"24", "24"},
        {"25.0", "25"},
        {"2.5", "2.5"},
        {"-0.5", "-0.5"},
        {"false", ""},
        {"null", ""},
        {"[]", ""},
        {"1e20", "1e+20"},
        {"18446744073709551615", "18446744073709551615"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(PlexStringOrNumber::fromJSON(json::parse(text)).value, expected) << text;
    }
}

TEST(LenientFields, MissingOrNullLeavesThemAbsentWhichIsNotZero) {
    // Builds a detailed item whose single stream carries only the given field, so each case
    // isolates one key.
    const auto stream = [](const std::string& flag) {
        const auto item = decodeDocument<korvessa::PlexAPI::DetailedItemContainer>(
            R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","key":"/k","type":"movie","title":"T",
                "Media":[{"Part":[{"Stream":[{)" +
            flag + R"(}]}]}]}]}})");
        return item.mediaContainer.metadata->front().media->front().part->front().stream->front();
    };
    // An absent or null hearingImpaired leaves the optional empty, but any present value fills it,
    // even unreadable text or a boolean, and those unreadable values read as 0.
    EXPECT_FALSE(stream(R"("streamType":3)").hearingImpaired);
    EXPECT_FALSE(stream(R"("hearingImpaired":null)").hearingImpaired);
    EXPECT_EQ(stream(R"("hearingImpaired":"1")").hearingImpaired->value, 1);
    EXPECT_EQ(stream(R"("hearingImpaired":"yes")").hearingImpaired->value, 0);
    EXPECT_EQ(stream(R"("hearingImpaired":true)").hearingImpaired->value, 0);
    // frameRate keeps a number as its spelling and any text exactly as sent.
    EXPECT_EQ(stream(R"("frameRate":24)").frameRate->value, "24");
    EXPECT_EQ(stream(R"("frameRate":"PAL")").frameRate->value, "PAL");
}

TEST(DecodingErrors, DescribeTheFaultAndWhereItIs) {
    using Case = DecodingError::Case;
    // Each case pairs a PlaylistsContainer body with the expected error case, the dotted path
    // where decoding stopped, and the exact message.
    const struct {
        std::string body;
        Case errorCase;
        std::string path;
        std::string message;
    } cases[] = {
        {R"({"MediaContainer":{"Metadata":[{"ratingKey":"1"}]}})", Case::keyNotFound,
         "MediaContainer.Metadata.Index 0.title", "Missing key: title"},
        {R"({"MediaContainer":{"Metadata":[{"ratingKey":1,"title":"A"}]}})", Case::typeMismatch,
         "MediaContainer.Metadata.Index 0.ratingKey",
         "Type mismatch for String at MediaContainer.Metadata.Index 0.ratingKey"},
        {R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","title":"A"},{"ratingKey":"2","title":null}]}})",
         Case::valueNotFound, "MediaContainer.Metadata.Index 1.title",
         "Value not found for String at MediaContainer.Metadata.Index 1.title"},
        {R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","title":"A","duration":1.5}]}})", Case::typeMismatch,
         "MediaContainer.Metadata.Index 0.duration",
         "Type mismatch for Int at MediaContainer.Metadata.Index 0.duration"},
        {R"({"MediaContainer":{"Metadata":{}}})", Case::typeMismatch, "MediaContainer.Metadata",
         "Type mismatch for Array at MediaContainer.Metadata"},
        {"<html>", Case::dataCorrupted, "", "Data corrupted at "},
        {"\"\xff\"", Case::dataCorrupted, "", "Data corrupted at "},
    };
    // In these paths array elements appear as "Index N", and type and value errors name the
    // expected type; a body that is not JSON reports dataCorrupted with an empty path.
    for (const auto& expected : cases) {
        const DecodingError error = decodingFailure<korvessa::PlexAPI::PlaylistsContainer>(expected.body);
        EXPECT_EQ(error.errorCase(), expected.errorCase) << expected.body;
        EXPECT_EQ(error.path(), expected.path) << expected.body;
        EXPECT_EQ(error.message(), expected.message) << expected.body;
    }
}

TEST(MediaContainerEnvelope, IsRequiredAndEverythingInsideIsOptional) {
    using korvessa::PlexAPI::ItemsContainer;
    // Every inner field is optional, so an empty container, a null Metadata, and unknown keys are
    // all accepted with metadata left absent; key matching is case-sensitive, so lowercase
    // "metadata" is ignored rather than decoded.
    for (const std::string body :
         {R"({"MediaContainer":{}})", R"({"MediaContainer":{"size":0}})", R"({"MediaContainer":{"Metadata":null}})",
          R"({"MediaContainer":{"metadata":[{"bad":1}],"other":true}})"}) {
        const ItemsContainer container = decodeDocument<ItemsContainer>(body);
        EXPECT_FALSE(container.mediaContainer.metadata) << body;
    }
    // The envelope itself is required: a missing one gives keyNotFound, a non-object root gives
    // typeMismatch, and null gives valueNotFound.
    EXPECT_EQ(decodingFailure<ItemsContainer>("{}").errorCase(), DecodingError::Case::keyNotFound);
    EXPECT_EQ(decodingFailure<ItemsContainer>("[]").errorCase(), DecodingError::Case::typeMismatch);
    EXPECT_EQ(decodingFailure<ItemsContainer>(R"({"MediaContainer":null})").errorCase(),
              DecodingError::Case::valueNotFound);
}

TEST(MediaContainerEnvelope, OneBadElementFailsTheWholeList) {
    using korvessa::PlexAPI::ItemsContainer;
    // The second element lacks title; decoding does not skip it but fails the whole list at index
    // 1.
    const DecodingError error = decodingFailure<ItemsContainer>(R"({"MediaContainer":{"Metadata":[
        {"ratingKey":"1","key":"/1","type":"movie","title":"A"},
        {"ratingKey":"2","key":"/2","type":"movie"},
        {"ratingKey":"3","key":"/3","type":"movie","title":"C"}]}})");
    EXPECT_EQ(error.path(), "MediaContainer.Metadata.Index 1.title");
}

TEST(MediaContainerEnvelope, TextsStayExactlyAsSent) {
    const auto item = decodeDocument<korvessa::PlexAPI::ItemsContainer>(
        R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","key":"/1","type":"movie","title":" Ünïcode ","summary":""}]}})");
    const auto& first = item.mediaContainer.metadata->front();
    EXPECT_EQ(first.title, " Ünïcode ");
    EXPECT_EQ(first.summary, "");
}

TEST(LenientBoolean, TriesBooleanThenWholeNumberElseLeavesItOut) {
    // The collection field list uses the required form: anything unreadable is "not locked".
    const auto locked = [](const std::string& value) {
        // Builds a collection with one Field entry and adds a locked key only when value is
        // non-empty, so the empty case checks an absent key.
        const auto collection = decodeDocument<korvessa::PlexAPI::CollectionsContainer>(
            R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","key":"/1","type":"collection","title":"C",
                "Field":[{"name":"title")" +
            (value.empty() ? "" : R"(,"locked":)" + value) + "}]}]}}");
        return collection.mediaContainer.metadata->front().field->front().locked;
    };
    // A boolean is taken as is, and a whole number is true when non-zero, as 7 shows; a string,
    // null, a fraction or an absent key all read as false.
    const std::vector<std::pair<std::string, bool>> cases{{"true", true},   {"1", true},    {"7", true},
                                                          {"false", false}, {"0", false},   {R"("1")", false},
                                                          {"null", false},  {"1.5", false}, {"", false}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(locked(value), expected) << value;
}

}  // namespace
