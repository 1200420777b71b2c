/*
 * Persists folder bookmarks as a JSON object that maps each folder path to the Base64 text of its
 * bookmark data, and reopens them at start-up. startAccessingAllBookmarks loads the map, resolves
 * each entry, replaces stale data with fresh data and writes the file back only when something
 * changed; the folders it opened are kept in activeURLs_. removeBookmark drops an entry from the
 * file and, if that folder is open, stops access and forgets it. Each call reads the file anew, so
 * no in-memory copy of the map has to be kept in step.
 */
#include "Services/BookmarkManager.h"

#include "Foundation/AppConfiguration.h"
#include "Foundation/Base64.h"
#include "Foundation/Files.h"
#include "Foundation/Logger.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace korvessa::gui {

namespace fs = std::filesystem;
using nlohmann::json;

BookmarkManager& BookmarkManager::shared() {
    // Created on the first call and kept for the life of the process.
    static BookmarkManager manager(AppConfiguration::configDirectoryURL() / "bookmarks.json");
    return manager;
}

BookmarkManager::BookmarkManager(fs::path storageURL) : storageURL_(std::move(storageURL)) {}

BookmarkManager::BookmarkMap BookmarkManager::loadBookmarks() const {
    BookmarkMap bookmarks;
    std::string text;
    try {
        text = readFile(storageURL_);
    } catch (const fs::filesystem_error&) {
        return bookmarks;
    }
    // With exceptions off, bad JSON parses to a discarded value, which is not an object, so
    // malformed text gives an empty map.
    const json document = json::parse(text, nullptr, false);
    if (!document.is_object()) return bookmarks;
    for (const auto& [path, value] : document.items()) {
        // A single entry that is not a string, or is not valid Base64, discards the whole map
        // rather than just that entry.
        if (!value.is_string()) return {};
        auto data = Base64::decode(value.get_ref<const std::string&>());
        if (!data) return {};
        bookmarks.emplace(path, std::move(*data));
    }
    return bookmarks;
}

void BookmarkManager::saveBookmarks(const BookmarkMap& bookmarks) const {
    json document = json::object();
    for (const auto& [path, data] : bookmarks) document[path] = Base64::encode(data);
    fs::create_directories(storageURL_.parent_path());
    writeFileAtomically(storageURL_, document.dump());
}

void BookmarkManager::startAccessingAllBookmarks() {
    namespace Bookmark = SecurityScopedBookmark;
    BookmarkMap bookmarks = loadBookmarks();
    bool changed = false;
    for (auto& [path, data] : bookmarks) {
        const auto resolved = Bookmark::resolve(data);
        if (const auto* failure = std::get_if<Bookmark::Failure>(&resolved)) {
            Logger::shared().warning("Cannot resolve bookmark for " + path + ": " + failure->description,
                                     LogCategory::config);
            continue;
        }
        const auto& [url, isStale] = std::get<Bookmark::Resolved>(resolved);
        // Stale data is remade from the resolved folder; if remaking fails, the old data stays and
        // the folder is still opened.
        if (isStale) {
            auto fresh = Bookmark::make(url);
            if (auto* freshData = std::get_if<Bookmark::Data>(&fresh)) {
                data = std::move(*freshData);
                changed = true;
            }
        }
        if (Bookmark::startAccessing(url)) activeURLs_.push_back(url);
    }
    // The file is written only when at least one entry was refreshed.
    if (!changed) return;
    try {
        saveBookmarks(bookmarks);
    } catch (const fs::filesystem_error&) {
        // The stale data stays on disk and is refreshed at the next start.
    }
}

void BookmarkManager::removeBookmark(const std::string& path) {
    BookmarkMap bookmarks = loadBookmarks();
    bookmarks.erase(path);
    try {
        saveBookmarks(bookmarks);
    } catch (const fs::filesystem_error&) {
        // Removing the open folder below matters more than the file.
    }
    // An open folder matches only when its path text equals the key exactly.
    const auto active =
        std::find_if(activeURLs_.begin(), activeURLs_.end(), [&](const fs::path& url) { return url.string() == path; });
    if (active == activeURLs_.end()) return;
    SecurityScopedBookmark::stopAccessing(*active);
    activeURLs_.erase(active);
}

}  // namespace korvessa::gui
