#pragma once

#include "ClientFixture.h"

#include <chrono>
#include <memory>
#include <vector>

namespace korvessa::testing {

// The client of ClientTest whose waits between attempts are recorded instead of slept.
class LibraryClientTest : public ClientTest {
protected:
    [[nodiscard]] PlexAPI::ClientSettings recordingSettings() {
        PlexAPI::ClientSettings settings{account.addresses(), std::chrono::milliseconds(500)};
        settings.pause = [waits = waits](std::chrono::milliseconds wait) { waits->push_back(wait); };
        return settings;
    }

    // The requests the fake recorded, as "METHOD target".
    [[nodiscard]] std::vector<std::string> requestLines() const {
        std::vector<std::string> lines;
        for (const RecordedRequest& request : media.requests()) lines.push_back(request.method + " " + request.target);
        return lines;
    }

    std::shared_ptr<std::vector<std::chrono::milliseconds>> waits =
        std::make_shared<std::vector<std::chrono::milliseconds>>();
    PlexAPI::Client api{"account-token", transport, recordingSettings()};
};

}  // namespace korvessa::testing
