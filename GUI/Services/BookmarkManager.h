#pragma once

#include "Services/SecurityScopedBookmark.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace korvessa::gui {

// Keeps "bookmarks.json" (folder path → bookmark data) in the data folder and, at start-up,
// opens every folder the user granted in an earlier session.
class BookmarkManager {
public:
    using BookmarkMap = std::map<std::string, SecurityScopedBookmark::Data>;

    // The desktop application's instance, on "bookmarks.json" in the data folder.
    static BookmarkManager& shared();

    explicit BookmarkManager(std::filesystem::path storageURL);
    BookmarkManager(const BookmarkManager&) = delete;
    BookmarkManager& operator=(const BookmarkManager&) = delete;

    void startAccessingAllBookmarks();
    void removeBookmark(const std::string& path);
    // Throws std::filesystem::filesystem_error when the file cannot be written.
    void saveBookmarks(const BookmarkMap& bookmarks) const;
    // A missing, unreadable or malformed file is an empty map.
    [[nodiscard]] BookmarkMap loadBookmarks() const;

    [[nodiscard]] const std::filesystem::path& storageURL() const noexcept { return storageURL_; }
    [[nodiscard]] const std::vector<std::filesystem::path>& activeURLs() const noexcept { return activeURLs_; }

private:
    std::filesystem::path storageURL_;
    std::vector<std::filesystem::path> activeURLs_;
};

}  // namespace korvessa::gui
