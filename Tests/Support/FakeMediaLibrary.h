#pragma once

#include "Support/FakeMediaItems.h"
#include "Support/FakeSetting.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::testing {

struct FakeLibrarySection {
    std::string key{};
    std::string title{};
    std::string type{};  // "movie", "show", "artist", "photo"
    std::string agent{};
    std::string scanner{};
    std::string language{};
    std::vector<std::string> locations{};
    std::vector<FakeSetting> preferences{};
};

struct FakeButlerTask {
    std::string name{};
    int64_t interval = 1;
    bool enabled = true;
    bool scheduleRandomized = false;
};

// How far one user got with one item.
struct FakeWatchState {
    bool watched = false;
    std::optional<int64_t> viewOffset{};
};

// What the fake media server holds and what has been done to it. Plain data: FakeMediaServer
// guards it with its own lock, hands out copies and takes edits through its mutate().
struct FakeMediaLibrary {
    std::vector<FakeLibrarySection> sections{};
    std::map<std::string, std::string> serverPreferences{};  // "/:/prefs": id to value text
    std::vector<FakeButlerTask> butlerTasks{};
    // The upkeep the server was asked for, in order: "refresh 1", "refresh 1 force", "scan 1 /media/films",
    // "deleteIndexes 1", "emptyTrash 1", "cleanBundles", "optimize", "butler BackupDatabase".
    std::vector<std::string> upkeepLog{};
    // Per acting token, per rating key.
    std::map<std::string, std::map<std::string, FakeWatchState>> watchState{};
    // The sections' items, collections and playlists.
    FakeMediaItems items{};
    // Older servers leave "totalSize" out of paged listings.
    bool reportsTotalSize = true;

    // A small library: films, shows, music and photo sections with their items, collections and
    // playlists, and the butler's tasks.
    [[nodiscard]] static FakeMediaLibrary demo();

    [[nodiscard]] FakeLibrarySection* section(const std::string& key);
    // The next free section key.
    [[nodiscard]] std::string nextSectionKey() const;
};

}  // namespace korvessa::testing
