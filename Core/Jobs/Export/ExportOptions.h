#pragma once

#include <cstdint>

namespace korvessa {

// How an export treats the disk, as the job's configuration asks.
struct ExportOptions {
    bool dryRun = false;     // read and count, write nothing
    bool overwrite = false;  // replace sidecars that exist
    int64_t limit = 0;       // at most this many top-level items; below 1: all
};

}  // namespace korvessa
