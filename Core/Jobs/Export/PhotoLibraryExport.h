#pragma once

#include "Jobs/Export/ExportEnvironment.h"
#include "Jobs/Export/ExportOptions.h"
#include "Jobs/Export/LibraryExportResult.h"

#include <string>

namespace korvessa {

// Snapshots the photos of a photo section that carry metadata of their own into the photo
// snapshot folder of its first location, with the content hash of each file, and brings the
// folder's manifest up to date. Throws the client's error when the locations or the photo
// listing fail to arrive, a filesystem error when the snapshot folder cannot be made, and
// JobCancelledError.
[[nodiscard]] LibraryExportResult exportPhotoLibrary(const ExportEnvironment& environment,
                                                     const std::string& sectionKey, const ExportOptions& options);

}  // namespace korvessa
