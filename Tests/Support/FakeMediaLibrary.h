#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::testing {

// One preference of a library section, as the server lists it.
struct FakeSetting {
    std::string id{};
    std::string label{};
    std::string type{};  // "bool", "int", "text"
    std::string defaultValue{};
    std::string value{};
};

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
    std::map<std::string, std::string> summaries{};                               // rating key to summary
    std::map<std::string, std::map<std::string, std::string>> itemPreferences{};  // rating key to id to value
    std::map<std::string, std::vector<std::string>> collectionItems{};  // collection key to item keys in order

    // A small library: films, shows and music sections, the butler's tasks, a two-item collection.
    [[nodiscard]] static FakeMediaLibrary demo();

    [[nodiscard]] FakeLibrarySection* section(const std::string& key);
    // The next free section key.
    [[nodiscard]] std::string nextSectionKey() const;
};

}  // namespace korvessa::testing
