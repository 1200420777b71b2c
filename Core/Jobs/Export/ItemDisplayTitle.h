#pragma once

#include <string>

namespace korvessa {

namespace PlexAPI {
struct PlexDetailedItem;
}  // namespace PlexAPI

// How the exports name an item in their lines: the title, then "(year)" unless the title
// already ends in it, then "[edition]" when there is one, joined by single blanks.
[[nodiscard]] std::string itemDisplayTitle(const PlexAPI::PlexDetailedItem& item);

}  // namespace korvessa
