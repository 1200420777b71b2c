/*
 * Builds an item's display line: the title, the year in parentheses unless the title already holds
 * it, then any non-empty edition in brackets.
 */
#include "Jobs/Export/ItemDisplayTitle.h"

#include "PlexAPI/PlexDetailedItem.h"

#include <regex>

namespace korvessa {

std::string itemDisplayTitle(const PlexAPI::PlexDetailedItem& item) {
    std::string text = item.title;
    if (item.year) {
        const std::string year = std::to_string(*item.year);
        // Searched anywhere in the title, with optional blanks inside: "Heat ( 1995 )" stays as it
        // is, while "Heat" becomes "Heat (1995)".
        const std::regex holdsYear("\\(\\s*" + year + "\\s*\\)");
        if (!std::regex_search(item.title, holdsYear)) text += " (" + year + ")";
    }
    if (item.editionTitle && !item.editionTitle->empty()) text += " [" + *item.editionTitle + "]";
    return text;
}

}  // namespace korvessa
