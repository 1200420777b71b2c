#pragma once

#include "Foundation/Date.h"
#include "Foundation/RawValue.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace korvessa {
class HttpTransport;
}

// Opt-in usage events: when the user default "enableTelemetry" is true, the use of five
// features is reported to the product's endpoint, one small JSON object per use, without
// waiting, retrying or telling anybody about a failure. The background agent sends none.
namespace korvessa::UsageTelemetry {

enum class Event { ocrConversion, tier1Correction, aiCorrection, aiTranslation, imageEnhancement };
inline constexpr std::array<Event, 5> kAllEvents{Event::ocrConversion, Event::tier1Correction, Event::aiCorrection,
                                                 Event::aiTranslation, Event::imageEnhancement};
[[nodiscard]] std::string_view toRaw(Event event) noexcept;  // "ocr_conversion", ...

// The language-model tier that did the work, for the events that use one.
enum class ModelTier { haiku, sonnet };
[[nodiscard]] std::string_view toRaw(ModelTier tier) noexcept;  // "haiku", "sonnet"

// The built-in value of the "secret" field, shared with the endpoint.
inline constexpr std::string_view kDefaultSecret = "korvessa-usage-data-v1";

// The endpoint: the setting KORVESSA_TELEMETRY_URL (built in: https://telemetry.korvessa.app)
// followed by "/event"; absent when the setting is not an http or https address.
[[nodiscard]] std::optional<std::string> endpointURL();
// The setting KORVESSA_TELEMETRY_SECRET, built in: kDefaultSecret.
[[nodiscard]] std::string secret();

// A random (version 4) UUID in upper-case text form, 36 characters; throws
// std::runtime_error when the system has no random bytes to give.
[[nodiscard]] std::string makeInstallID();

// The event object, compact: "install_id", "event", "app_version", "timestamp" (UTC, whole
// seconds, "Z"), "secret", and "model" only when a tier is given. An empty version is sent
// as "unknown".
[[nodiscard]] std::string eventBody(Event event, std::optional<ModelTier> model, const std::string& installID,
                                    const std::string& appVersion, Date timestamp, const std::string& secret);

// Sends events on worker threads of its own. send() checks the opt-in on the caller's thread
// and returns at once; a worker then loads (or makes and stores) the installation
// identifier through KeychainManager and posts the event. Everything that can go wrong is
// swallowed. The destructor gives requests in flight a short grace, then cancels what is
// left and joins its workers, so the process can end cleanly. All members may be called
// from any thread.
class Sender {
public:
    struct Options {
        std::chrono::milliseconds timeout{std::chrono::seconds(10)};  // per request
        std::size_t workerCount = 2;
        std::size_t maximumPending = 100;  // events beyond this are dropped
        std::chrono::milliseconds shutdownGrace{std::chrono::seconds(1)};
    };

    // Sends through its own CurlTransport.
    Sender();
    Sender(std::unique_ptr<HttpTransport> transport, Options options);
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    Sender(Sender&&) = delete;
    Sender& operator=(Sender&&) = delete;
    ~Sender();

    // The instance UsageTelemetry::send uses, made on first use, ended with the process.
    [[nodiscard]] static Sender& shared();

    void send(Event event, std::optional<ModelTier> model) noexcept;

    // Waits until no event is pending or in flight; false when `limit` passed first.
    bool waitUntilIdle(std::chrono::milliseconds limit);

private:
    struct Job {
        Event event;
        std::optional<ModelTier> model;
        Date timestamp;
    };

    void work(const std::stop_token& stop);
    void deliver(const Job& job, const std::stop_token& stop) noexcept;
    // The stored identifier, or a new one (stored, as far as the store allows).
    [[nodiscard]] std::string installID();

    std::unique_ptr<HttpTransport> transport_;
    Options options_;

    std::mutex mutex_;
    std::condition_variable_any jobsChanged_;
    std::condition_variable idle_;
    std::deque<Job> pending_;
    std::size_t inFlight_ = 0;
    std::size_t waitingWorkers_ = 0;
    bool closing_ = false;
    std::mutex installIDMutex_;          // one identifier, even when the first events race
    std::vector<std::jthread> workers_;  // last member: joined before the rest goes away
};

// Reports one use of a feature through Sender::shared(); returns at once and never fails.
void send(Event event, std::optional<ModelTier> model = std::nullopt) noexcept;

}  // namespace korvessa::UsageTelemetry

namespace korvessa {

template <>
[[nodiscard]] std::optional<UsageTelemetry::Event> fromRaw<UsageTelemetry::Event>(std::string_view text);
template <>
[[nodiscard]] std::optional<UsageTelemetry::ModelTier> fromRaw<UsageTelemetry::ModelTier>(std::string_view text);

}  // namespace korvessa
