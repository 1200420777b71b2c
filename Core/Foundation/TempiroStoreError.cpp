/*
 * Builds the description of each store error from a fixed per-case prefix followed by the case's
 * text.
 */
#include "Foundation/TempiroStoreError.h"

#include <utility>

namespace korvessa {

std::string_view TempiroStoreError::prefix(Case errorCase) noexcept {
    switch (errorCase) {
        case Case::openFailed: return "Failed to open Tempiro database: ";
        case Case::executeFailed: return "SQLite execution failed: ";
        case Case::prepareFailed: return "SQLite prepare failed: ";
        case Case::bindFailed: return "SQLite bind failed: ";
        case Case::parseFailed: return "Failed to parse database row: ";
    }
    // Reached only for a value outside the listed cases, such as one made by a cast.
    return "SQLite error: ";
}

// The description is the prefix plus the text, while text() returns the text alone.
TempiroStoreError::TempiroStoreError(Case errorCase, std::string text)
    : KorvessaError(std::string(prefix(errorCase)) + text), case_(errorCase), text_(std::move(text)) {}

}  // namespace korvessa
