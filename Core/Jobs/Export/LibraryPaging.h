#pragma once

#include "Jobs/Export/ExportEnvironment.h"
#include "PlexAPI/PlexMediaItem.h"

#include <cstdint>
#include <functional>
#include <string>

namespace korvessa {

// Walks a section's top-level items in pages of at most 100, checking for cancellation before
// each page and each item. `processed` is the caller's count, which `handle` raises by one per
// item; with a limit above 0 no more items are handed over once it reaches the limit.
// Throws the client's error for a failed page and JobCancelledError.
void walkLibraryItems(const ExportEnvironment& environment, const std::string& sectionKey, int64_t limit,
                      const int64_t& processed, const std::function<void(const PlexAPI::PlexMediaItem&)>& handle);

}  // namespace korvessa
