#pragma once

#include "Jobs/Export/ExportEnvironment.h"
#include "Jobs/LibraryJobConfiguration.h"
#include "Jobs/SelectedItem.h"

namespace korvessa {

// Snapshots the one chosen item and completes the job with its result. Throws
// ExecutorError (configurationError) when the item lacks a key its export needs, the client's
// error when a request the item depends on fails, and JobCancelledError; the job is then left
// for the executor to end.
void exportSingleItem(const ExportEnvironment& environment, const SelectedItem& item,
                      const LibraryJobConfiguration& configuration);

}  // namespace korvessa
