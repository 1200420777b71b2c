/*
 * Builds and delivers the opt-in usage events: the event and tier names, the endpoint and secret
 * from environment settings, the JSON body, and a Sender that queues jobs under one mutex for a
 * small pool of jthreads. send() appends a timestamped Job and starts a worker only when none is
 * parked waiting; each worker pops jobs, drops the lock while deliver() fetches the installation
 * identifier and posts, and signals idle_ once the queue and the in-flight count both reach zero.
 * The destructor relies on that signal for its grace period before stopping the workers.
 */
#include "Foundation/UsageTelemetry.h"

#include "Foundation/AppVersion.h"
#include "Foundation/CurlTransport.h"
#include "Foundation/EnvironmentSetting.h"
#include "Foundation/ISO8601.h"
#include "Foundation/KeychainManager.h"
#include "Foundation/UUID.h"
#include "Foundation/UserDefaults.h"

#include <nlohmann/json.hpp>


namespace korvessa::UsageTelemetry {

namespace {

constexpr std::string_view kDefaultTelemetryBase = "https://telemetry.korvessa.app";

}  // namespace

// The return after the switch is reached only for a value outside the enumerators.
std::string_view toRaw(Event event) noexcept {
    switch (event) {
        case Event::ocrConversion: return "ocr_conversion";
        case Event::tier1Correction: return "tier1_correction";
        case Event::aiCorrection: return "ai_correction";
        case Event::aiTranslation: return "ai_translation";
        case Event::imageEnhancement: return "image_enhancement";
    }
    return {};
}

std::string_view toRaw(ModelTier tier) noexcept {
    switch (tier) {
        case ModelTier::haiku: return "haiku";
        case ModelTier::sonnet: return "sonnet";
    }
    return {};
}

std::optional<std::string> endpointURL() {
    std::string base = environmentSetting("KORVESSA_TELEMETRY_URL", kDefaultTelemetryBase);
    while (base.ends_with('/')) base.pop_back();
    const bool web = base.starts_with("https://") || base.starts_with("http://");
    if (!web || base.size() <= base.find("//") + 2) return std::nullopt;
    return base + "/event";
}

std::string secret() {
    return environmentSetting("KORVESSA_TELEMETRY_SECRET", kDefaultSecret);
}

// UUID::random throws UUIDError when the random source fails; deliver() swallows it, so that event
// is lost.
std::string makeInstallID() { return UUID::random().text(); }

std::string eventBody(Event event, std::optional<ModelTier> model, const std::string& installID,
                      const std::string& appVersion, Date timestamp, const std::string& secret) {
    nlohmann::json object = {
        {"install_id", installID},
        {"event", toRaw(event)},
        {"app_version", appVersion.empty() ? std::string("unknown") : appVersion},
        {"timestamp", formatISO8601(timestamp)},
        {"secret", secret},
    };
    // The tier key is added only when a tier is given, so events without one carry five fields.
    if (model) object["model"] = toRaw(*model);
    return object.dump();
}

Sender::Sender() : Sender(std::make_unique<CurlTransport>(), Options{}) {}

Sender::Sender(std::unique_ptr<HttpTransport> transport, Options options)
    : transport_(std::move(transport)), options_(options) {
    // A zero worker count is raised to one; otherwise send() would never start a worker and events
    // would pile up to maximumPending.
    if (options_.workerCount == 0) options_.workerCount = 1;
}

Sender::~Sender() {
    {
        const std::scoped_lock lock(mutex_);
        // Setting closing_ first stops send() from queuing more events while the grace period
        // runs.
        closing_ = true;
    }
    (void)waitUntilIdle(options_.shutdownGrace);
    // Cancels the transfers still running and wakes idle workers; each jthread joins.
    for (std::jthread& worker : workers_) worker.request_stop();
    workers_.clear();
}

Sender& Sender::shared() {
    // A function-local static: made on the first call and destroyed at process exit, which runs
    // the destructor's grace period and joins.
    static Sender instance;
    return instance;
}

void Sender::send(Event event, std::optional<ModelTier> model) noexcept {
    try {
        // The opt-in is read from the settings file on every call, outside the lock, so a change
        // made elsewhere takes effect with the next event.
        if (!UserDefaults::standard().boolForKey("enableTelemetry")) return;
        const std::scoped_lock lock(mutex_);
        // Events that arrive after shutdown has begun, or beyond maximumPending, are dropped
        // silently.
        if (closing_ || pending_.size() >= options_.maximumPending) return;
        pending_.push_back({event, model, std::chrono::system_clock::now()});
        // Another worker is started only when none is parked waiting and the pool is below
        // workerCount; with the default of 2, no third worker is ever made.
        if (waitingWorkers_ == 0 && workers_.size() < options_.workerCount) {
            workers_.emplace_back([this](const std::stop_token& stop) { work(stop); });
        }
        jobsChanged_.notify_one();
    } catch (...) {
        // Telemetry never troubles its caller: not even a failure to start a thread.
    }
}

bool Sender::waitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate form ignores spurious wake-ups, and when the limit expires the result is the
    // predicate's current value.
    return idle_.wait_for(lock, limit, [this] { return pending_.empty() && inFlight_ == 0; });
}

void Sender::work(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // waitingWorkers_ counts the workers parked in this wait; send() reads it to decide
        // whether to start another.
        ++waitingWorkers_;
        // The stop-token wait returns false when stop is requested with nothing pending; the extra
        // check also drops a job that arrives together with the stop.
        const bool hasJob = jobsChanged_.wait(lock, stop, [this] { return !pending_.empty(); });
        --waitingWorkers_;
        if (!hasJob || stop.stop_requested()) return;  // events still pending are dropped
        const Job job = pending_.front();
        pending_.pop_front();
        ++inFlight_;
        // The lock is released for the network call, so send() and the other workers are not held
        // up while a request runs.
        lock.unlock();
        deliver(job, stop);
        lock.lock();
        --inFlight_;
        // Only a worker that finishes with the queue empty and nothing else in flight wakes
        // waitUntilIdle.
        if (pending_.empty() && inFlight_ == 0) idle_.notify_all();
    }
}

std::string Sender::installID() {
    // Load-or-create is serialised, so two workers delivering the first events cannot each make
    // and store a different identifier.
    const std::scoped_lock lock(installIDMutex_);
    if (std::optional<std::string> stored = KeychainManager::loadInstallID()) return *stored;
    std::string identifier = makeInstallID();
    // A store that refuses means the next event makes and tries another one.
    (void)KeychainManager::saveInstallID(identifier);
    return identifier;
}

void Sender::deliver(const Job& job, const std::stop_token& stop) noexcept {
    try {
        const std::string identifier = installID();
        // The identifier is fetched before the endpoint is checked, so an event with no valid
        // endpoint may still create and store one.
        const std::optional<std::string> url = endpointURL();
        if (!url) return;
        HttpRequest request;
        request.method = "POST";
        request.url = *url;
        request.headers = {{"Content-Type", "application/json"}};
        // The timestamp is the moment send() queued the job, not the moment of delivery.
        request.body = eventBody(job.event, job.model, identifier, kAppShortVersion, job.timestamp, secret());
        // The per-request timeout bounds each post, and the stop token handed to the transport
        // lets the destructor cut short a post still running.
        request.timeout = options_.timeout;
        (void)transport_->send(request, stop);  // the answer, whatever it is, is of no interest
    } catch (...) {
        // Every failure is silent: nothing is logged, retried or kept.
    }
}

void send(Event event, std::optional<ModelTier> model) noexcept {
    Sender::shared().send(event, model);
}

}  // namespace korvessa::UsageTelemetry

namespace korvessa {

template <>
std::optional<UsageTelemetry::Event> fromRaw<UsageTelemetry::Event>(std::string_view text) {
    // A linear search over kAllEvents; text that matches no name exactly, for instance in another
    // case, yields absent.
    for (const UsageTelemetry::Event event : UsageTelemetry::kAllEvents) {
        if (toRaw(event) == text) return event;
    }
    return std::nullopt;
}

template <>
std::optional<UsageTelemetry::ModelTier> fromRaw<UsageTelemetry::ModelTier>(std::string_view text) {
    // The same exact-match search over the two tiers.
    for (const auto tier : {UsageTelemetry::ModelTier::haiku, UsageTelemetry::ModelTier::sonnet}) {
        if (toRaw(tier) == text) return tier;
    }
    return std::nullopt;
}

}  // namespace korvessa
