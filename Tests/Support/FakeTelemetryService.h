#pragma once

#include "Support/FakeHttpServer.h"

#include <nlohmann/json_fwd.hpp>

#include <mutex>
#include <vector>

namespace korvessa::testing {

// The usage-telemetry endpoint: "POST /event" keeps every body that parses as JSON and
// answers 200 with an empty JSON object. Point KORVESSA_TELEMETRY_URL at baseURL().
class FakeTelemetryService : public FakeHttpServer {
public:
    FakeTelemetryService();
    FakeTelemetryService(const FakeTelemetryService&) = delete;
    FakeTelemetryService& operator=(const FakeTelemetryService&) = delete;
    FakeTelemetryService(FakeTelemetryService&&) = delete;
    FakeTelemetryService& operator=(FakeTelemetryService&&) = delete;
    ~FakeTelemetryService() override;

    // The events received, in order of arrival.
    [[nodiscard]] std::vector<nlohmann::json> events() const;

private:
    mutable std::mutex eventsMutex_;
    std::vector<nlohmann::json> events_;
};

}  // namespace korvessa::testing
