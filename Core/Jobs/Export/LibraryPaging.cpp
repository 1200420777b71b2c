/*
 * Pages through a section's top-level items for the export jobs, handing each to the caller's
 * callback until a page comes back empty, the section runs out, or the caller's own processed
 * count reaches a positive limit.
 */
#include "Jobs/Export/LibraryPaging.h"

#include <algorithm>

namespace korvessa {

namespace {
constexpr int64_t kExportPageSize = 100;
}  // namespace

void walkLibraryItems(const ExportEnvironment& environment, const std::string& sectionKey, int64_t limit,
                      const int64_t& processed, const std::function<void(const PlexAPI::PlexMediaItem&)>& handle) {
    for (int64_t offset = 0;;) {
        environment.checkCancellation();
        int64_t pageSize = kExportPageSize;
        if (limit > 0) {
            const int64_t remaining = limit - processed;
            if (remaining < 1) return;
            // With limit 250 and 230 items processed, the last request asks for only 20 items.
            pageSize = std::min(remaining, kExportPageSize);
        }
        const PlexAPI::LibraryItemsPage page =
            environment.client.getLibraryItems(environment.server, sectionKey, offset, pageSize, false);
        if (page.items.empty()) return;
        for (const PlexAPI::PlexMediaItem& item : page.items) {
            environment.checkCancellation();
            handle(item);
        }
        const auto received = static_cast<int64_t>(page.items.size());
        offset += received;
        // Without a reported total only a short page shows the end of the section.
        const bool more = page.totalReported ? offset < page.total : received >= pageSize;
        // processed is read by reference, so the increments made in handle end the walk here.
        if (!more || (limit > 0 && processed >= limit)) return;
    }
}

}  // namespace korvessa
