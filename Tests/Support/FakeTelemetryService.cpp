/*
 * Keeps the JSON bodies posted to the fake telemetry endpoint so a test can read them back under a
 * lock while the server's handlers keep adding more.
 */
#include "Support/FakeTelemetryService.h"

#include <nlohmann/json.hpp>

namespace korvessa::testing {

FakeTelemetryService::FakeTelemetryService() {
    route("POST", "/event", [this](const RecordedRequest& request, const auto&, httplib::Response& response) {
        // Parsing without exceptions turns bad JSON into a discarded value, which is dropped; the
        // client gets the same reply either way.
        nlohmann::json event = nlohmann::json::parse(request.body, nullptr, false);
        if (!event.is_discarded()) {
            const std::scoped_lock lock(eventsMutex_);
            events_.push_back(std::move(event));
        }
        response.set_content("{}", "application/json");
    });
}

FakeTelemetryService::~FakeTelemetryService() {
    stop();
}

std::vector<nlohmann::json> FakeTelemetryService::events() const {
    const std::scoped_lock lock(eventsMutex_);
    return events_;
}

}  // namespace korvessa::testing
