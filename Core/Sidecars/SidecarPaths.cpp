/*
 * Checks and builds the paths that sidecars are written to. Folders are rejected when a component
 * is "..", file names must pass requirePlainName, and GUIDs and titles are rewritten into file
 * stems. claimTitledFile reads any file already at a candidate name and compares its
 * plexRatingKey, so a name is reused only by the item that wrote it.
 */
#include "Sidecars/SidecarPaths.h"

#include "Foundation/Files.h"
#include "Foundation/PlainName.h"
#include "Sidecars/SidecarError.h"
#include "Sidecars/SidecarJSON.h"

#include <nlohmann/json.hpp>

namespace korvessa::SidecarPaths {

namespace fs = std::filesystem;

const std::string& checkedFolder(const std::string& folder) {
    std::size_t start = 0;
    // Splits on "/" only; one pass runs past the last separator so that the final component is
    // checked too. "a/.." fails on its second pass, while "a/..b" passes.
    while (start <= folder.size()) {
        const std::size_t end = std::min(folder.find('/', start), folder.size());
        if (std::string_view(folder).substr(start, end - start) == "..") {
            throw SidecarError(SidecarError::Case::unsafePath, folder);
        }
        start = end + 1;
    }
    return folder;
}

fs::path sidecarFolder(const fs::path& directory, const std::optional<std::string>& serverId) {
    checkedFolder(directory.string());
    fs::path folder = directory / ".korvesa";
    if (serverId) folder = folder / requirePlainName(*serverId, "server identifier") / "korvesa";
    return folder;
}

namespace {

void replaceEvery(std::string& text, std::string_view from, std::string_view to) {
    // The next search starts past the inserted text, so a replacement is never scanned again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string fileStem(std::string_view guid) {
    std::string stem(guid);
    replaceEvery(stem, "://", "--");
    replaceEvery(stem, "/", "--");
    replaceEvery(stem, ":", "-");
    return stem;
}

const std::string& checkedFileName(const std::string& name) {
    return requirePlainName(name, "file name");
}

namespace {

std::string titleFileStem(const std::string& title) {
    std::string stem = title;
    for (char& c : stem) {
        if (c == '/' || c == ':') c = '-';
    }
    return stem;
}

// Whether the file at `file` is free for the item with `ratingKey`: missing, or its own.
bool isFreeFor(const fs::path& file, const std::string& ratingKey) {
    if (!pathExists(file)) return true;
    try {
        const nlohmann::json document = SidecarJSON::parseObject(readFile(file));
        // A file without a readable plexRatingKey throws inside the try, so it counts as taken.
        return SidecarJSON::Reader(document, "").text("plexRatingKey") == ratingKey;
    } catch (const std::exception&) {
        return false;  // whoever wrote it, it is not ours to overwrite
    }
}

}  // namespace

fs::path claimTitledFile(const fs::path& folder, const std::string& title, std::string_view suffix,
                         const std::string& ratingKey) {
    const std::string stem = titleFileStem(title);
    fs::path plain = folder / checkedFileName(stem + std::string(suffix));
    if (isFreeFor(plain, ratingKey)) return plain;
    // Example: title "A/B: C", key "42" and suffix ".json" try "A-B- C.json" first, then "A-B- C
    // [42].json".
    fs::path keyed = folder / checkedFileName(stem + " [" + titleFileStem(ratingKey) + "]" + std::string(suffix));
    if (isFreeFor(keyed, ratingKey)) return keyed;
    throw SidecarError(SidecarError::Case::fileNameTaken, "both \"" + plain.filename().string() + "\" and \"" +
                                                              keyed.filename().string() + "\" belong to other items");
}

}  // namespace korvessa::SidecarPaths
