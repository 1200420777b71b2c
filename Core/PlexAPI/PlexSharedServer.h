#pragma once

#include "PlexAPI/XMLEventReader.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// One share of a media server with one user.
struct PlexSharedServer {
    // One library section of a share.
    struct SharedSection {
        int64_t id = 0;
        std::optional<std::string> key;
        std::optional<std::string> title;
        std::optional<std::string> type;
        std::optional<bool> shared;

        bool operator==(const SharedSection&) const = default;

        [[nodiscard]] static SharedSection fromJSON(const nlohmann::json& value);
        // From a "Section" element: a missing or non-numeric "id" gives 0; "shared" is true
        // exactly for the text "1".
        [[nodiscard]] static SharedSection fromAttributes(const XMLAttributes& attributes);
    };

    int64_t id = 0;
    std::optional<std::string> machineIdentifier;
    std::optional<std::string> accessToken;  // the shared user's token for the server
    std::optional<std::string> name;
    std::optional<int64_t> ownerId;
    std::optional<int64_t> invitedId;
    std::optional<std::string> invitedEmail;
    std::optional<std::string> username;
    std::optional<std::vector<SharedSection>> sections;

    bool operator==(const PlexSharedServer&) const = default;

    [[nodiscard]] static PlexSharedServer fromJSON(const nlohmann::json& value);
    // From a "SharedServer" element and its sections (absent when there are none); the user
    // comes from "userID" and "email" when present, else "invitedId" and "invitedEmail".
    [[nodiscard]] static PlexSharedServer fromAttributes(const XMLAttributes& attributes,
                                                         std::vector<SharedSection> sections);
};

}  // namespace korvessa::PlexAPI
