/*
 * Builds the refusal message for library keys that name no section, listing each key in quotes,
 * and keeps the keys for callers to inspect.
 */
#include "PlexAPI/SharingError.h"

#include <utility>

namespace korvessa::PlexAPI {

namespace {

std::string describeUnreadableKeys(const std::vector<std::string>& keys) {
    std::string text = "None of the library keys names a library section (";
    // For keys a and b the list reads ("a", "b"); with no keys the parentheses are empty.
    for (std::size_t i = 0; i < keys.size(); ++i) text += (i == 0 ? "\"" : ", \"") + keys[i] + "\"";
    return text + "); the share was left unchanged";
}

}  // namespace

// The message is built from libraryKeys before the member initializer moves from it, because the
// base class is initialized first.
SharingError::SharingError(std::vector<std::string> libraryKeys)
    : KorvessaError(describeUnreadableKeys(libraryKeys)), libraryKeys_(std::move(libraryKeys)) {}

}  // namespace korvessa::PlexAPI
