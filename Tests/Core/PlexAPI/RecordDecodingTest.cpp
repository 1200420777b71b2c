/*
 * Tests JSON decoding of the account, server and library records and the lenient value types.
 * decodingFault returns the path and case of the JSONError a decode throws, or nothing on success.
 * Required keys, wrong types, nulls and broken text give distinct cases, with dotted paths and [n]
 * indices into lists. Some fields are deliberately lenient: tuner, enabled, int-or-string and
 * string-or-number values yield a value or nothing instead of failing.
 */
#include "PlexAPI/ButlerStatusResponse.h"
#include "PlexAPI/JSONDecoding.h"
#include "PlexAPI/LibraryPreferences.h"
#include "PlexAPI/PlexError.h"
#include "PlexAPI/PlexFriend.h"
#include "PlexAPI/PlexHomeUser.h"
#include "PlexAPI/PlexIntOrString.h"
#include "PlexAPI/PlexResource.h"
#include "PlexAPI/PlexSharedServer.h"
#include "PlexAPI/PlexStringOrNumber.h"
#include "PlexAPI/PlexUser.h"

#include <gtest/gtest.h>

namespace {

namespace PlexAPI = korvessa::PlexAPI;
using PlexAPI::JSONError;
using PlexAPI::JSONDecoding::decodeBody;

// Decodes `body` as T and returns the error's path and case, or nothing when it decodes.
template <typename T>
std::optional<std::pair<std::string, JSONError::Case>> decodingFault(std::string_view body) {
    try {
        (void)decodeBody<T>(body);
        return std::nullopt;
    } catch (const JSONError& error) {
        return std::pair{error.path(), error.errorCase()};
    }
}

// The unknown "extra" key and the connection's "port" are not decoded.
constexpr std::string_view kResource = R"({"name":"Den","product":"Plex Media Server","device":"PC",
    "clientIdentifier":"abc","provides":"server","owned":true,"accessToken":"tok",
    "connections":[{"uri":"http://10.0.0.2:32400","local":true,"protocol":"http","port":32400}],"extra":1})";

// The second resource has no product or platformVersion, which decode to empty strings. Its null
// accessToken becomes an empty optional. useSecureConnection is not read from JSON and stays
// false.
TEST(RecordDecoding, ResourceReadsItsFieldsAndDefaultsTheProductTexts) {
    const auto resources = decodeBody<std::vector<PlexAPI::PlexResource>>(
        std::string("[") + std::string(kResource) +
        R"(,{"name":"TV","device":"TV","clientIdentifier":"t","provides":"player","owned":false,
            "accessToken":null,"connections":[]}])");
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0].name, "Den");
    EXPECT_EQ(resources[0].product, "Plex Media Server");
    EXPECT_EQ(resources[0].accessToken, "tok");
    EXPECT_EQ(resources[0].connections,
              (std::vector<PlexAPI::PlexResource::Connection>{{"http://10.0.0.2:32400", true, "http"}}));
    EXPECT_FALSE(resources[0].useSecureConnection);
    EXPECT_EQ(resources[1].product, "");
    EXPECT_EQ(resources[1].platformVersion, "");
    EXPECT_EQ(resources[1].accessToken, std::nullopt);
    EXPECT_TRUE(resources[1].connections.empty());
}

TEST(RecordDecoding, ReportsWhereAndWhyADocumentFails) {
    using Case = JSONError::Case;
    using Resources = std::vector<PlexAPI::PlexResource>;
    const std::string ok(kResource);
    // Removes a member's text up to and including the next comma. Removing "device" drops
    // "\"device\":\"PC\"," and leaves valid JSON, so it suits members that are followed by a
    // comma.
    const auto without = [&](const std::string& member) {
        std::string text = ok;
        const std::size_t at = text.find("\"" + member + "\"");
        const std::size_t end = text.find(',', at);
        text.erase(at, end - at + 1);
        return "[" + text + "]";
    };
    EXPECT_EQ(decodingFault<Resources>("[" + ok + "]"), std::nullopt);
    EXPECT_EQ(decodingFault<Resources>(without("device")), (std::pair{std::string("[0].device"), Case::missingKey}));
    EXPECT_EQ(decodingFault<Resources>(without("owned")), (std::pair{std::string("[0].owned"), Case::missingKey}));
    // The second element lacks most keys, yet the fault reported is its numeric name, so name is
    // checked before those keys.
    EXPECT_EQ(decodingFault<Resources>("[" + ok + R"(,{"name":1})" + "]"),
              (std::pair{std::string("[1].name"), Case::wrongType}));
    EXPECT_EQ(decodingFault<Resources>(R"([{"name":"a","device":"d","clientIdentifier":"c","provides":"server",
        "owned":true,"connections":[{"uri":"http://a","local":"yes"}]}])"),
              (std::pair{std::string("[0].connections[0].local"), Case::wrongType}));
    // An explicit null is reported as nullValue, not as missingKey or wrongType.
    EXPECT_EQ(decodingFault<Resources>(R"([{"name":"a","device":"d","clientIdentifier":"c","provides":"server",
        "owned":true,"connections":null}])"),
              (std::pair{std::string("[0].connections"), Case::nullValue}));
    // Broken JSON and a non-array root are reported with an empty path.
    EXPECT_EQ(decodingFault<Resources>("[" + ok), (std::pair{std::string(), Case::malformedData}));
    EXPECT_EQ(decodingFault<Resources>("{}"), (std::pair{std::string(), Case::wrongType}));
    EXPECT_EQ(decodingFault<PlexAPI::PlexUser>(R"({"id":1,"uuid":"u","username":"n","title":"t"})"),
              (std::pair{std::string("email"), Case::missingKey}));
    // 1.5 for an integer id is a wrongType fault, not a truncation.
    EXPECT_EQ(decodingFault<PlexAPI::PlexUser>(R"({"id":1.5,"uuid":"u","username":"n","title":"t","email":"e"})"),
              (std::pair{std::string("id"), Case::wrongType}));
}

// allowTuners takes an integer or a Boolean (true as 1, false as 0), and any other type gives
// nothing without failing. The other sharing settings are strict: allowSync must be a Boolean, and
// a null filter is an empty optional. A friend needs only an id, so the list fault is reported at
// [1].id.
TEST(RecordDecoding, FriendSharingSettingsAreStrictExceptForTuners) {
    const auto friendFrom = [](const std::string& settings) {
        return decodeBody<PlexAPI::PlexFriend>(R"({"id":7,"username":"ann","sharingSettings":)" + settings + "}");
    };
    EXPECT_EQ(friendFrom(R"({"allowTuners":2})").sharingSettings->allowTuners, 2);
    EXPECT_EQ(friendFrom(R"({"allowTuners":true})").sharingSettings->allowTuners, 1);
    EXPECT_EQ(friendFrom(R"({"allowTuners":false})").sharingSettings->allowTuners, 0);
    EXPECT_EQ(friendFrom(R"({"allowTuners":"3"})").sharingSettings->allowTuners, std::nullopt);
    const auto settings =
        friendFrom(R"({"allowSync":true,"filterAll":"label=kids","filterMusic":null})").sharingSettings;
    EXPECT_EQ(settings->allowSync, true);
    EXPECT_EQ(settings->filterAll, "label=kids");
    EXPECT_EQ(settings->filterMusic, std::nullopt);
    EXPECT_EQ(decodingFault<PlexAPI::PlexFriend>(R"({"id":7,"sharingSettings":{"allowSync":1}})"),
              (std::pair{std::string("sharingSettings.allowSync"), JSONError::Case::wrongType}));
    EXPECT_EQ(decodingFault<std::vector<PlexAPI::PlexFriend>>(R"([{"id":1},{"username":"x"}])"),
              (std::pair{std::string("[1].id"), JSONError::Case::missingKey}));
}

TEST(RecordDecoding, FriendDisplayNamePrefersUsernameThenFriendlyNameThenTitle) {
    // friendlyName is used whenever present, even when empty, so presence, not content, decides.
    // With no name keys at all, the result is "Unknown".
    EXPECT_EQ(decodeBody<PlexAPI::PlexFriend>(R"({"id":1,"friendlyName":"","title":"T"})").displayName(), "");
    EXPECT_EQ(decodeBody<PlexAPI::PlexFriend>(R"({"id":1,"title":"T"})").displayName(), "T");
    EXPECT_EQ(decodeBody<PlexAPI::PlexFriend>(R"({"id":1,"username":"u","title":"T"})").displayName(), "u");
    EXPECT_EQ(decodeBody<PlexAPI::PlexFriend>(R"({"id":1})").displayName(), "Unknown");
}

TEST(RecordDecoding, HomeUserReadsTheProtectedFlag) {
    const auto user = decodeBody<PlexAPI::PlexHomeUser>(
        R"({"id":3,"uuid":"u3","restricted":true,"restrictionProfile":"little_kid","protected":false})");
    EXPECT_EQ(user.uuid, "u3");
    EXPECT_EQ(user.restrictionProfile, "little_kid");
    // The JSON key "protected" fills the field isProtected.
    EXPECT_EQ(user.isProtected, false);
}

// enabled is lenient: true or a non-zero integer reads as true, 0 as false. A string, a fraction
// or an absent key gives nothing. interval must be an integer, name is required, and the
// ButlerTasks key is matched case-sensitively.
TEST(RecordDecoding, ButlerTaskFlagsAreLenientAndTheRestStrict) {
    const auto tasks = [](const std::string& list) {
        return decodeBody<PlexAPI::ButlerStatusResponse>(R"({"ButlerTasks":{"ButlerTask":)" + list + "}}")
            .butlerTasks.butlerTask.value();
    };
    const auto decoded = tasks(R"([{"name":"A","enabled":true,"interval":3},{"name":"B","enabled":5},
        {"name":"C","enabled":0,"scheduleRandomized":false},{"name":"D","enabled":"1"},{"name":"E","enabled":1.5},
        {"name":"F"}])");
    const std::vector<std::optional<bool>> enabled = {true, true, false, std::nullopt, std::nullopt, std::nullopt};
    ASSERT_EQ(decoded.size(), enabled.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) EXPECT_EQ(decoded[i].enabled, enabled[i]) << decoded[i].name;
    EXPECT_EQ(decoded[0].interval, 3);
    EXPECT_EQ(decoded[2].scheduleRandomized, false);
    EXPECT_EQ(decoded[5].interval, std::nullopt);

    using Response = PlexAPI::ButlerStatusResponse;
    EXPECT_FALSE(decodeBody<Response>(R"({"ButlerTasks":{}})").butlerTasks.butlerTask.has_value());
    EXPECT_EQ(decodingFault<Response>(R"({"ButlerTasks":{"ButlerTask":[{"name":"A","interval":"7"}]}})"),
              (std::pair{std::string("ButlerTasks.ButlerTask[0].interval"), JSONError::Case::wrongType}));
    EXPECT_EQ(decodingFault<Response>(R"({"ButlerTasks":{"ButlerTask":[{"enabled":true}]}})"),
              (std::pair{std::string("ButlerTasks.ButlerTask[0].name"), JSONError::Case::missingKey}));
    EXPECT_EQ(decodingFault<Response>(R"({"butlerTasks":{}})"),
              (std::pair{std::string("ButlerTasks"), JSONError::Case::missingKey}));
}

TEST(RecordDecoding, LibrarySettingValuesMustBeText) {
    using Container = PlexAPI::LibraryPrefsContainer;
    // The JSON key "default" fills defaultValue. Every value is text, so "1" and "0" stay strings.
    const auto settings = decodeBody<Container>(R"({"MediaContainer":{"Setting":[
        {"id":"enableCinemaTrailers","label":"Trailers","type":"bool","default":"1","value":"0","hidden":false}]}})")
                              .mediaContainer.setting.value();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].id, "enableCinemaTrailers");
    EXPECT_EQ(settings[0].label, "Trailers");
    EXPECT_EQ(settings[0].type, "bool");
    EXPECT_EQ(settings[0].defaultValue, "1");
    EXPECT_EQ(settings[0].value, "0");
    EXPECT_EQ(settings[0].hidden, false);
    EXPECT_EQ(settings[0].summary, std::nullopt);
    EXPECT_FALSE(decodeBody<Container>(R"({"MediaContainer":{}})").mediaContainer.setting.has_value());
    EXPECT_EQ(decodingFault<Container>(R"({"MediaContainer":{"Setting":[{"id":"a","label":"b","type":"c",
        "value":true}]}})"),
              (std::pair{std::string("MediaContainer.Setting[0].value"), JSONError::Case::wrongType}));
    // With both label and value absent, the missing required label is what is reported.
    EXPECT_EQ(decodingFault<Container>(R"({"MediaContainer":{"Setting":[{"id":"a","type":"c"}]}})"),
              (std::pair{std::string("MediaContainer.Setting[0].label"), JSONError::Case::missingKey}));
}

// SharedSection fields in order are id, key, two absent optionals, and shared. In the fault case,
// the missing top-level id is reported rather than the empty second section.
TEST(RecordDecoding, SharedServerFromJSONNeedsOnlyItsIds) {
    const auto server = decodeBody<PlexAPI::PlexSharedServer>(
        R"({"id":5,"invitedId":9,"sections":[{"id":1,"key":"2","shared":true}]})");
    EXPECT_EQ(server.invitedId, 9);
    EXPECT_EQ(server.sections,
              (std::vector<PlexAPI::PlexSharedServer::SharedSection>{{1, "2", std::nullopt, std::nullopt, true}}));
    EXPECT_EQ(decodingFault<PlexAPI::PlexSharedServer>(R"({"sections":[{"id":1},{}]})"),
              (std::pair{std::string("id"), JSONError::Case::missingKey}));
}

TEST(RecordDecoding, AccountErrorBodyKeepsItsDetails) {
    // An empty error object decodes to a default ErrorDetail, and a body with no errors key leaves
    // the list empty.
    const auto error = decodeBody<PlexAPI::PlexError>(R"({"errors":[{"code":1001,"message":"Not signed in"},{}]})");
    EXPECT_EQ(error.errors, (std::vector<PlexAPI::PlexError::ErrorDetail>{{1001, "Not signed in"}, {}}));
    EXPECT_FALSE(decodeBody<PlexAPI::PlexError>("{}").errors.has_value());
}

// Accepts a JSON integer, an integral float such as 3.0, or a string of optional sign and digits.
// Anything else gives 0 instead of failing: spaces, fractions, trailing letters, values past the
// 64-bit range, Booleans, objects and arrays.
TEST(LenientValues, IntOrStringNeverFails) {
    const std::vector<std::pair<std::string, int64_t>> cases = {
        {"1", 1},          {R"("1")", 1},    {R"("+7")", 7},
        {R"("-12")", -12}, {R"("")", 0},     {R"(" 1")", 0},
        {R"("1.5")", 0},   {R"("12ab")", 0}, {R"("99999999999999999999")", 0},
        {"true", 0},       {"2.5", 0},       {"3.0", 3},
        {"{}", 0},         {"[1]", 0},
    };
    for (const auto& [json, value] : cases) EXPECT_EQ(decodeBody<PlexAPI::PlexIntOrString>(json).value, value) << json;
}

// Strings are kept as they are and integral numbers lose their ".0". false and null give "". The
// largest unsigned 64-bit value comes back as 18446744073709551616, so numbers are formatted
// through double precision.
TEST(LenientValues, StringOrNumberNeverFails) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("23.976")", "23.976"},
        {"24", "24"},
        {"25.0", "25"},
        {"2.5", "2.5"},
        {"-0.5", "-0.5"},
        {"false", ""},
        {"null", ""},
        {"1e300", "1e+300"},
        {"18446744073709551615", "18446744073709551616"},
    };
    for (const auto& [json, value] : cases)
        EXPECT_EQ(decodeBody<PlexAPI::PlexStringOrNumber>(json).value, value) << json;
}

}  // namespace
