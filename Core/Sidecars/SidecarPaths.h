#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Path rules that every sidecar family shares; names and folders from outside pass here
// before they become part of a path.
namespace korvessa::SidecarPaths {

// The folder unchanged; throws SidecarError (unsafePath) when one of its components is
// "..", since a sidecar must land in the folder that was named, not above it.
const std::string& checkedFolder(const std::string& folder);

// The sidecar folder below a directory: D/.korvesa, or D/.korvesa/S/korvesa with a server
// identifier, which must be one plain name (UnsafeNameError otherwise).
[[nodiscard]] std::filesystem::path sidecarFolder(const std::filesystem::path& directory,
                                                  const std::optional<std::string>& serverId);

// The stem of a file name made from a GUID: "://" and then "/" become "--", ":" becomes "-".
[[nodiscard]] std::string fileStem(std::string_view guid);

// A file name built from outside text, checked to be one plain name (UnsafeNameError).
const std::string& checkedFileName(const std::string& name);

// The file of one collection or playlist in `folder`: `title` with every "/" and ":" turned
// into "-", then `suffix`. When another item (a different "plexRatingKey", or a file that
// cannot be read) already holds that name, the rating key in brackets is added, so that two
// items with the same cleaned title never overwrite each other. Throws SidecarError
// (fileNameTaken) when that name is held by another item too, and UnsafeNameError when the
// name is no plain file name.
[[nodiscard]] std::filesystem::path claimTitledFile(const std::filesystem::path& folder, const std::string& title,
                                                    std::string_view suffix, const std::string& ratingKey);

}  // namespace korvessa::SidecarPaths
