/*
 * Keeps duration statistics per job type and server in runtime_stats, updated with a running mean.
 */
#include "Scheduler/TempiroStore.h"

namespace korvessa {

// In DO UPDATE every right-hand column is the old value. A row with 2 samples averaging 10 that
// gets 16 becomes 3 samples averaging 10 + (16 - 10) / 3 = 12. The first sample sets every
// duration to itself.
void TempiroStore::recordRuntime(const std::string& jobType, const std::string& serverId, double duration) {
    // One upsert: a read followed by a write would let two programs overwrite each other's sample.
    db_.run(
        "INSERT INTO runtime_stats (job_type, server_id, sample_count, avg_duration, min_duration, max_duration, "
        "last_duration, last_updated) VALUES (?, ?, 1, ?, ?, ?, ?, ?)\n"
        "ON CONFLICT(job_type, server_id) DO UPDATE SET sample_count = sample_count + 1, "
        "avg_duration = avg_duration + (excluded.avg_duration - avg_duration) / (sample_count + 1), "
        "min_duration = MIN(min_duration, excluded.min_duration), "
        "max_duration = MAX(max_duration, excluded.max_duration), "
        "last_duration = excluded.last_duration, last_updated = excluded.last_updated",
        {jobType, serverId, duration, duration, duration, duration, std::chrono::system_clock::now()});
}

std::optional<double> TempiroStore::averageDuration(const std::string& jobType, const std::string& serverId) {
    const std::vector<SQLiteRow> rows =
        db_.query("SELECT avg_duration FROM runtime_stats WHERE job_type = ? AND server_id = ?", {jobType, serverId});
    // nullopt when the pair has no row yet.
    if (rows.empty()) return std::nullopt;
    return rows.front().real("avg_duration");
}

}  // namespace korvessa
