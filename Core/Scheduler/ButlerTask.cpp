/*
 * Maps a media server's maintenance task names to readable titles and converts a ButlerTask to and
 * from a JSON object. Encoding always writes serverId, taskName and enabled, and adds lastRunAt
 * and avgDuration only when they are set. Decoding reads the same keys through JSONObjectReader,
 * so both directions must be given the same date form.
 */
#include "Scheduler/ButlerTask.h"

#include "Scheduler/JSONObjectReader.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace korvessa {

std::string ButlerTask::displayName(std::string_view taskName) {
    // A linear scan over nine pairs. The match is exact and case-sensitive, so "emptytrash" falls
    // through and is returned as its own title.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTitles{{
        {"OptimizeDatabaseTask", "Optimize Database"},
        {"CleanOldBundles", "Clean Bundles"},
        {"EmptyTrash", "Empty Trash"},
        {"RefreshLibraries", "Refresh Libraries"},
        {"GenerateAutoTags", "Generate Auto Tags"},
        {"DeepMediaAnalysis", "Deep Media Analysis"},
        {"UpgradeMediaAnalysis", "Upgrade Media Analysis"},
        {"CheckForUpdates", "Check for Updates"},
        {"GenerateChapterThumbs", "Generate Chapter Thumbnails"},
    }};
    for (const auto& [name, title] : kTitles) {
        if (name == taskName) return std::string(title);
    }
    return std::string(taskName);
}

nlohmann::json ButlerTask::toJSON(JSONDateForm dates) const {
    nlohmann::json object = {{"serverId", serverId}, {"taskName", taskName}, {"enabled", enabled}};
    if (lastRunAt) object["lastRunAt"] = encodeJSONDate(*lastRunAt, dates);
    if (avgDuration) object["avgDuration"] = *avgDuration;
    return object;
}

ButlerTask ButlerTask::fromJSON(const nlohmann::json& object, JSONDateForm dates) {
    const JSONObjectReader reader(object, "butler task", dates);
    return {reader.text("serverId"), reader.text("taskName"), reader.flag("enabled"), reader.optionalDate("lastRunAt"),
            reader.optionalReal("avgDuration")};
}

}  // namespace korvessa
