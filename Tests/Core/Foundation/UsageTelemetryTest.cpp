/*
 * Tests UsageTelemetry in two halves: pure functions that name events and tiers, choose the secret
 * and endpoint from environment settings, make install identifiers and build the JSON body; and
 * the Sender, which posts each event asynchronously to a fake HTTP service. The sending fixture
 * points the endpoint variable at the fake service, unsets the secret variable and clears the
 * enableTelemetry preference around each test. Tests call send, then waitUntilIdle to block until
 * queued work ends, before inspecting what the service received. The install identifier is kept in
 * the keychain under InstallID.
 */
#include "Foundation/AppVersion.h"
#include "Foundation/CurlTransport.h"
#include "Foundation/ISO8601.h"
#include "Foundation/KeychainManager.h"
#include "Foundation/UsageTelemetry.h"
#include "Foundation/UserDefaults.h"

#include "Support/FakeTelemetryService.h"
#include "Support/ScopedEnvironmentVariable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <set>

namespace {

namespace UsageTelemetry = korvessa::UsageTelemetry;
using korvessa::HttpRequest;
using korvessa::HttpResponse;
using korvessa::TransportError;
using korvessa::UserDefaults;
using korvessa::testing::FakeFailure;
using korvessa::testing::FakeTelemetryService;
using korvessa::testing::ScopedEnvironmentVariable;
using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;
using UsageTelemetry::Event;
using UsageTelemetry::ModelTier;

// Matches the upper-case version 4 form: the third group starts with 4 and the fourth with 8, 9, A
// or B.
bool isInstallID(const std::string& text) {
    static const std::regex kForm("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    return std::regex_match(text, kForm);
}

// --- the pure parts ---

TEST(UsageTelemetryTexts, EventsAndTiersHaveTheirExactTexts) {
    EXPECT_EQ(UsageTelemetry::toRaw(Event::ocrConversion), "ocr_conversion");
    EXPECT_EQ(UsageTelemetry::toRaw(Event::tier1Correction), "tier1_correction");
    EXPECT_EQ(UsageTelemetry::toRaw(Event::aiCorrection), "ai_correction");
    EXPECT_EQ(UsageTelemetry::toRaw(Event::aiTranslation), "ai_translation");
    EXPECT_EQ(UsageTelemetry::toRaw(Event::imageEnhancement), "image_enhancement");
    // Every event's text round-trips through fromRaw, and the lookup is case-sensitive.
    for (const Event event : UsageTelemetry::kAllEvents) {
        EXPECT_EQ(korvessa::fromRaw<Event>(UsageTelemetry::toRaw(event)), event);
    }
    EXPECT_EQ(korvessa::fromRaw<Event>("OCR_conversion"), std::nullopt);

    EXPECT_EQ(UsageTelemetry::toRaw(ModelTier::haiku), "haiku");
    EXPECT_EQ(UsageTelemetry::toRaw(ModelTier::sonnet), "sonnet");
    EXPECT_EQ(korvessa::fromRaw<ModelTier>("sonnet"), ModelTier::sonnet);
    EXPECT_EQ(korvessa::fromRaw<ModelTier>("opus"), std::nullopt);
}

TEST(UsageTelemetryTexts, TheBuiltInSecretHasTheAgreedForm) {
    // Only the secret's length and shape are pinned: lowercase words joined by hyphens, ending in
    // -v and digits.
    EXPECT_EQ(UsageTelemetry::kDefaultSecret.size(), 22U);
    EXPECT_TRUE(std::regex_match(std::string(UsageTelemetry::kDefaultSecret), std::regex("[a-z]+(-[a-z]+)*-v[0-9]+")));
    // An unset variable falls back to the built-in secret; a set one replaces it.
    const ScopedEnvironmentVariable unset("KORVESSA_TELEMETRY_SECRET", std::nullopt);
    EXPECT_EQ(UsageTelemetry::secret(), UsageTelemetry::kDefaultSecret);
    const ScopedEnvironmentVariable set("KORVESSA_TELEMETRY_SECRET", "other-secret-v2");
    EXPECT_EQ(UsageTelemetry::secret(), "other-secret-v2");
}

TEST(UsageTelemetryTexts, TheEndpointIsTheSettingFollowedByEvent) {
    {
        const ScopedEnvironmentVariable unset("KORVESSA_TELEMETRY_URL", std::nullopt);
        EXPECT_EQ(UsageTelemetry::endpointURL(), "https://telemetry.korvessa.app/event");
    }
    {
        // The path event is appended to the setting without doubling the trailing slash.
        const ScopedEnvironmentVariable set("KORVESSA_TELEMETRY_URL", "http://127.0.0.1:4567/");
        EXPECT_EQ(UsageTelemetry::endpointURL(), "http://127.0.0.1:4567/event");
    }
    // A non-HTTP scheme, a missing scheme and a scheme with no host all give no endpoint.
    for (const char* unusable : {"ftp://example.org", "telemetry.korvessa.app", "https://"}) {
        const ScopedEnvironmentVariable set("KORVESSA_TELEMETRY_URL", unusable);
        EXPECT_EQ(UsageTelemetry::endpointURL(), std::nullopt) << unusable;
    }
}

TEST(UsageTelemetryTexts, InstallIDsAreRandomUpperCaseVersion4UUIDs) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string identifier = UsageTelemetry::makeInstallID();
        EXPECT_EQ(identifier.size(), 36U);
        EXPECT_TRUE(isInstallID(identifier)) << identifier;
        seen.insert(identifier);
    }
    EXPECT_EQ(seen.size(), 100U);
}

TEST(UsageTelemetryTexts, TheEventBodyIsCompactJSONWithExactlyTheAgreedKeys) {
    // The 750 ms fraction is dropped from the timestamp, as the expected text shows.
    const korvessa::Date when = korvessa::Date(seconds(1740837909)) + milliseconds(750);  // 2025-03-01T14:05:09.750Z
    const std::string withModel =
        UsageTelemetry::eventBody(Event::aiTranslation, ModelTier::sonnet, "0F3C2A8E-1B2C-4D5E-8F90-A1B2C3D4E5F6",
                                  "1.4.2", when, "korvessa-usage-data-v1");
    EXPECT_EQ(withModel.find('\n'), std::string::npos);
    EXPECT_EQ(json::parse(withModel), json({{"install_id", "0F3C2A8E-1B2C-4D5E-8F90-A1B2C3D4E5F6"},
                                            {"event", "ai_translation"},
                                            {"app_version", "1.4.2"},
                                            {"timestamp", "2025-03-01T14:05:09Z"},
                                            {"secret", "korvessa-usage-data-v1"},
                                            {"model", "sonnet"}}));
    // Re-dumping the parsed body reproduces it exactly, so the body has no spaces and its keys
    // appear in nlohmann's default sorted order.
    EXPECT_EQ(json::parse(withModel).dump(), withModel);

    const json withoutModel =
        json::parse(UsageTelemetry::eventBody(Event::tier1Correction, std::nullopt, "ID", "", when, "s"));
    EXPECT_FALSE(withoutModel.contains("model"));
    EXPECT_EQ(withoutModel["app_version"], "unknown");
    EXPECT_EQ(withoutModel.size(), 5U);
}

// --- sending, against the fake endpoint ---

class UsageTelemetrySending : public ::testing::Test {
protected:
    // Removing the preference here and in the destructor keeps one test's opt-in from reaching the
    // next; with it removed telemetry counts as off. Copies and moves are deleted because the
    // fixture owns the fake service and the environment guards.
    UsageTelemetrySending() { UserDefaults::standard().removeObject("enableTelemetry"); }
    UsageTelemetrySending(const UsageTelemetrySending&) = delete;
    UsageTelemetrySending& operator=(const UsageTelemetrySending&) = delete;
    UsageTelemetrySending(UsageTelemetrySending&&) = delete;
    UsageTelemetrySending& operator=(UsageTelemetrySending&&) = delete;
    ~UsageTelemetrySending() override { UserDefaults::standard().removeObject("enableTelemetry"); }

    // False writes an explicit opt-out, which differs from the preference never having been set.
    static void optIn(bool on = true) { UserDefaults::standard().set("enableTelemetry", on); }

    // Each sender gets its own curl transport; timeout bounds one request and shutdownGrace the
    // wait on destruction before a request still in flight is cancelled.
    static std::unique_ptr<UsageTelemetry::Sender> makeSender(milliseconds timeout = seconds(10),
                                                              milliseconds grace = seconds(1)) {
        UsageTelemetry::Sender::Options options;
        options.timeout = timeout;
        options.shutdownGrace = grace;
        return std::make_unique<UsageTelemetry::Sender>(std::make_unique<korvessa::CurlTransport>(), options);
    }

    FakeTelemetryService service;
    // Members are built in declaration order, so the service exists and has its port before the
    // URL variable is set from baseURL.
    ScopedEnvironmentVariable url{"KORVESSA_TELEMETRY_URL", service.baseURL()};
    // The secret variable is unset so bodies carry the built-in secret.
    ScopedEnvironmentVariable secret{"KORVESSA_TELEMETRY_SECRET", std::nullopt};
};

TEST_F(UsageTelemetrySending, NothingIsSentOrCreatedWhileTelemetryWasNeverSwitchedOn) {
    (void)korvessa::KeychainManager::remove("InstallID");
    const auto sender = makeSender();
    for (const Event event : UsageTelemetry::kAllEvents) sender->send(event, ModelTier::haiku);
    // Dropped events still leave the sender idle within the limit.
    EXPECT_TRUE(sender->waitUntilIdle(seconds(5)));
    EXPECT_EQ(service.requestCount(), 0U);
    EXPECT_EQ(korvessa::KeychainManager::loadInstallID(), std::nullopt);
}

TEST_F(UsageTelemetrySending, NothingIsSentOrCreatedWhileTelemetryIsSwitchedOff) {
    (void)korvessa::KeychainManager::remove("InstallID");
    optIn(false);
    const auto sender = makeSender();
    sender->send(Event::aiCorrection, ModelTier::haiku);
    EXPECT_TRUE(sender->waitUntilIdle(seconds(5)));
    EXPECT_EQ(service.requestCount(), 0U);
    EXPECT_EQ(korvessa::KeychainManager::loadInstallID(), std::nullopt);
}

TEST_F(UsageTelemetrySending, EachEventIsOnePostOfItsJSONObject) {
    optIn();
    const auto sender = makeSender();
    const auto before = std::chrono::system_clock::now();
    sender->send(Event::aiCorrection, ModelTier::haiku);
    ASSERT_TRUE(sender->waitUntilIdle(seconds(10)));

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1U);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/event");
    EXPECT_EQ(request.query, "");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // No credentials from other parts of the app may ride along with the event.
    EXPECT_EQ(request.header("X-Plex-Token"), std::nullopt);
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
    EXPECT_EQ(request.body.find('\n'), std::string::npos);

    const json event = json::parse(request.body);
    std::set<std::string> keys;
    for (const auto& [key, value] : event.items()) {
        keys.insert(key);
        // Every value, the timestamp included, is a JSON string.
        EXPECT_TRUE(value.is_string()) << key;
    }
    EXPECT_EQ(keys, (std::set<std::string>{"install_id", "event", "app_version", "timestamp", "secret", "model"}));
    EXPECT_EQ(event["event"], "ai_correction");
    EXPECT_EQ(event["model"], "haiku");
    EXPECT_EQ(event["app_version"], korvessa::kAppShortVersion);
    EXPECT_EQ(event["secret"], UsageTelemetry::kDefaultSecret);
    EXPECT_TRUE(isInstallID(event["install_id"].get<std::string>())) << event["install_id"];

    const std::string timestamp = event["timestamp"].get<std::string>();
    EXPECT_TRUE(std::regex_match(timestamp, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)"))) << timestamp;
    const auto sentAt = korvessa::parseISO8601(timestamp);
    ASSERT_TRUE(sentAt.has_value());
    // The sent time lies between the floored start and now because the timestamp has whole
    // seconds.
    EXPECT_GE(*sentAt, std::chrono::floor<seconds>(before));
    EXPECT_LE(*sentAt, std::chrono::system_clock::now());
}

TEST_F(UsageTelemetrySending, TheModelKeyIsThereExactlyWhenATierIsGiven) {
    optIn();
    const auto sender = makeSender();
    sender->send(Event::ocrConversion, std::nullopt);  // the OCR engine did the work
    ASSERT_TRUE(sender->waitUntilIdle(seconds(10)));
    sender->send(Event::ocrConversion, ModelTier::sonnet);  // a vision model did
    ASSERT_TRUE(sender->waitUntilIdle(seconds(10)));
    sender->send(Event::tier1Correction, std::nullopt);
    ASSERT_TRUE(sender->waitUntilIdle(seconds(10)));
    sender->send(Event::aiTranslation, ModelTier::sonnet);
    ASSERT_TRUE(sender->waitUntilIdle(seconds(10)));
    sender->send(Event::imageEnhancement, std::nullopt);
    ASSERT_TRUE(sender->waitUntilIdle(seconds(10)));

    const auto events = service.events();
    ASSERT_EQ(events.size(), 5U);
    EXPECT_EQ(events[0]["event"], "ocr_conversion");
    EXPECT_FALSE(events[0].contains("model"));
    EXPECT_EQ(events[1]["event"], "ocr_conversion");
    EXPECT_EQ(events[1]["model"], "sonnet");
    EXPECT_EQ(events[2]["event"], "tier1_correction");
    EXPECT_FALSE(events[2].contains("model"));
    EXPECT_EQ(events[3]["event"], "ai_translation");
    EXPECT_EQ(events[3]["model"], "sonnet");
    EXPECT_EQ(events[4]["event"], "image_enhancement");
    EXPECT_FALSE(events[4].contains("model"));
    // A body has five keys, or six when the model key is present.
    for (const json& event : events) EXPECT_EQ(event.size(), event.contains("model") ? 6U : 5U) << event;
}

TEST_F(UsageTelemetrySending, TheFirstEventMakesTheInstallIDAndLaterOnesReuseIt) {
    (void)korvessa::KeychainManager::remove("InstallID");
    optIn();
    const auto sender = makeSender();
    sender->send(Event::tier1Correction, std::nullopt);
    ASSERT_TRUE(sender->waitUntilIdle(seconds(10)));
    sender->send(Event::imageEnhancement, std::nullopt);
    ASSERT_TRUE(sender->waitUntilIdle(seconds(10)));

    const auto events = service.events();
    ASSERT_EQ(events.size(), 2U);
    const std::string first = events[0]["install_id"];
    const std::string second = events[1]["install_id"];
    EXPECT_TRUE(isInstallID(first));
    EXPECT_TRUE(isInstallID(second));
    const std::optional<std::string> stored = korvessa::KeychainManager::loadInstallID();
    if (!stored) {
        // A store that refuses to keep the identifier (locked, or none answering) means
        // each event makes a new one; nothing more can be checked.
        GTEST_SKIP() << "the secret store did not keep the installation identifier";
    }
    // Both events carry the stored identifier, so the second reused it instead of making a new
    // one.
    EXPECT_EQ(first, *stored);
    EXPECT_EQ(second, *stored);
}

TEST_F(UsageTelemetrySending, ASecretSettingReplacesTheBuiltInOne) {
    // This guard sets the secret after the fixture's guard unset it, so the test runs with the
    // replacement.
    const ScopedEnvironmentVariable otherSecret("KORVESSA_TELEMETRY_SECRET", "test-only-secret-v9");
    optIn();
    const auto sender = makeSender();
    sender->send(Event::aiCorrection, ModelTier::haiku);
    ASSERT_TRUE(sender->waitUntilIdle(seconds(10)));
    ASSERT_EQ(service.events().size(), 1U);
    EXPECT_EQ(service.events()[0]["secret"], "test-only-secret-v9");
}

TEST_F(UsageTelemetrySending, AnErrorStatusChangesNothing) {
    optIn();
    // The failure is keyed by path, so every POST to /event answers 500 until clearFailures.
    service.failPath("/event", FakeFailure::withStatus(500, "boom"));
    const auto sender = makeSender();
    sender->send(Event::aiCorrection, ModelTier::haiku);
    ASSERT_TRUE(sender->waitUntilIdle(seconds(10)));
    EXPECT_EQ(service.requestCount(), 1U);  // tried once, not retried

    service.clearFailures();
    sender->send(Event::aiCorrection, ModelTier::haiku);
    ASSERT_TRUE(sender->waitUntilIdle(seconds(10)));
    EXPECT_EQ(service.requestCount(), 2U);
    EXPECT_EQ(service.events().size(), 1U);  // the failed path answered before the endpoint kept anything
    // A failed send leaves the opt-in setting as it was.
    EXPECT_TRUE(UserDefaults::standard().boolForKey("enableTelemetry"));
}

TEST_F(UsageTelemetrySending, SendReturnsBeforeTheAnswerAndTheTimeOutEndsTheRequest) {
    optIn();
    // The answer takes 30 seconds, so only the 2-second timeout can end the request within the
    // 10-second wait.
    service.failPath("/event", FakeFailure::slowAnswer(seconds(30)));
    const auto sender = makeSender(seconds(2));
    sender->send(Event::aiTranslation, ModelTier::haiku);
    EXPECT_FALSE(sender->waitUntilIdle(milliseconds(0)));  // still pending or in flight
    EXPECT_TRUE(sender->waitUntilIdle(seconds(10)));
    EXPECT_EQ(service.requestCount(), 1U);
}

TEST_F(UsageTelemetrySending, AnUnreachableOrUnusableEndpointIsSilent) {
    optIn();
    int port = 0;
    {
        // The server is started only to obtain a port and destroyed at once, leaving a port on
        // which nothing listens.
        const korvessa::testing::FakeHttpServer stopped;
        port = stopped.port();
    }
    const auto sender = makeSender();
    {
        const ScopedEnvironmentVariable refused("KORVESSA_TELEMETRY_URL", "http://127.0.0.1:" + std::to_string(port));
        sender->send(Event::aiCorrection, ModelTier::haiku);
        EXPECT_TRUE(sender->waitUntilIdle(seconds(5)));
    }
    {
        const ScopedEnvironmentVariable unusable("KORVESSA_TELEMETRY_URL", "not an address");
        sender->send(Event::aiCorrection, ModelTier::haiku);
        EXPECT_TRUE(sender->waitUntilIdle(seconds(5)));
    }
    // Neither send reached the fake service, and neither failure surfaced to the caller.
    EXPECT_EQ(service.requestCount(), 0U);
}

// Passes requests on and keeps how each one ended.
class ObservingTransport final : public korvessa::HttpTransport {
public:
    // The vector is held by reference and must outlive the transport; the test reads it after the
    // sender is destroyed.
    explicit ObservingTransport(std::vector<std::optional<TransportError::Case>>& outcomes) : outcomes_(outcomes) {}

protected:
    // Records nullopt on success or the TransportError case on failure, then rethrows so the
    // sender sees the same outcome.
    HttpResponse perform(const HttpRequest& request, std::stop_token stop) override {
        try {
            // The stop token is passed through so a stop requested by the sender reaches the curl
            // request.
            HttpResponse response = inner_.send(request, std::move(stop));
            outcomes_.emplace_back(std::nullopt);
            return response;
        } catch (const TransportError& error) {
            outcomes_.emplace_back(error.errorCase());
            throw;
        }
    }

private:
    korvessa::CurlTransport inner_;
    std::vector<std::optional<TransportError::Case>>& outcomes_;
};

TEST_F(UsageTelemetrySending, EndingTheSenderCancelsARequestStillInFlight) {
    optIn();
    service.failPath("/event", FakeFailure::slowAnswer(seconds(60)));
    std::vector<std::optional<TransportError::Case>> outcomes;
    UsageTelemetry::Sender::Options options;
    // The timeout outlasts the 60-second answer, so only ending the sender can stop the request.
    options.timeout = seconds(120);
    options.shutdownGrace = milliseconds(50);
    auto sender = std::make_unique<UsageTelemetry::Sender>(std::make_unique<ObservingTransport>(outcomes), options);
    sender->send(Event::aiCorrection, ModelTier::haiku);
    // Waits until the request has reached the service before destroying the sender.
    ASSERT_TRUE(service.waitForRequests(1, seconds(10)));
    // Destruction waits out the 50 ms grace and cancels; the outcome is already recorded when
    // reset returns, so reset waits for the transport to finish.
    sender.reset();
    ASSERT_EQ(outcomes.size(), 1U);
    EXPECT_EQ(outcomes[0], TransportError::Case::cancelled);
}

TEST_F(UsageTelemetrySending, ManyEventsAtOnceAllArrive) {
    optIn();
    const auto sender = makeSender();
    // Twenty sends queued back to back must all arrive.
    for (int i = 0; i < 20; ++i) sender->send(Event::tier1Correction, std::nullopt);
    ASSERT_TRUE(sender->waitUntilIdle(seconds(20)));
    EXPECT_EQ(service.events().size(), 20U);
}

TEST_F(UsageTelemetrySending, TheSharedSenderServesUsageTelemetrySend) {
    optIn();
    // The free send function with no tier goes through the shared sender, which is why the test
    // waits on Sender::shared.
    UsageTelemetry::send(Event::imageEnhancement);
    ASSERT_TRUE(UsageTelemetry::Sender::shared().waitUntilIdle(seconds(10)));
    const auto events = service.events();
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0]["event"], "image_enhancement");
    EXPECT_FALSE(events[0].contains("model"));
}

}  // namespace
