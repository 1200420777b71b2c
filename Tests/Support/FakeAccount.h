#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::testing {

// A device or server the account service lists among the account's resources.
struct FakeResource {
    std::string name{};
    std::string clientIdentifier{};
    std::string provides = "server";
    std::string product = "Plex Media Server";
    bool owned = true;
    std::optional<std::string> accessToken{};
    std::vector<std::pair<std::string, bool>> connections{};  // uri, local
};

struct FakeSharingSettings {
    bool allowSync = false;
    bool allowCameraUpload = false;
    bool allowChannels = false;
    bool allowSubtitleAdmin = false;
    int64_t allowTuners = 0;
    std::optional<std::string> filterMovies{};
    std::optional<std::string> filterTelevision{};
    std::optional<std::string> filterMusic{};
    std::optional<std::string> filterPhotos{};
    std::optional<std::string> filterAll{};
};

struct FakeFriend {
    int64_t id = 0;
    std::string uuid{};
    std::string username{};
    std::string title{};
    std::string email{};
    std::string status = "accepted";
    FakeSharingSettings sharingSettings{};
};

// A member of the account's home; switching to it gives `authToken`, with which the service
// lists the servers of `serverTokens` (machine identifier to the member's token there).
struct FakeHomeUser {
    int64_t id = 0;
    std::string uuid{};
    std::string title{};
    std::string username{};
    bool restricted = false;
    bool admin = false;
    std::optional<std::string> restrictionProfile{};
    std::string authToken{};
    std::map<std::string, std::string> serverTokens{};
    FakeSharingSettings sharingSettings{};
};

// One library of a share, as the clients API lists it; a new entry may carry only its key.
struct FakeSharedLibrary {
    std::optional<int64_t> id{};
    int64_t key = 0;
    std::optional<std::string> title{};
    std::optional<std::string> type{};
};

struct FakeShare {
    int64_t id = 0;
    std::string machineIdentifier{};
    std::string serverName{};
    int64_t invitedId = 0;
    std::string invitedEmail{};
    std::string username{};
    std::string accessToken{};
    bool allLibraries = false;
    std::vector<FakeSharedLibrary> libraries{};
};

// What the fake account service knows. Plain data, guarded by FakeAccountService's lock.
struct FakeAccount {
    int64_t id = 1;
    std::string uuid = "account-uuid";
    std::string username = "owner";
    std::string title = "Owner";
    std::string email = "owner@example.com";
    std::vector<FakeResource> resources{};
    std::vector<FakeFriend> friends{};
    std::vector<FakeHomeUser> homeUsers{};
    std::vector<FakeShare> shares{};
    int64_t nextId = 1000;  // for new users and shares

    [[nodiscard]] FakeHomeUser* homeUser(int64_t userId);
    [[nodiscard]] FakeShare* share(int64_t shareId);
};

}  // namespace korvessa::testing
