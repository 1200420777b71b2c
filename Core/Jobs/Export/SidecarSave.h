#pragma once

#include "Jobs/Export/ExportEnvironment.h"
#include "Jobs/Export/LibraryExportResult.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvessa {

// Saves one sidecar. A failed save is counted in `failed`, logged at error level as
// "<failurePrefix><item> - <reason>" and reported as "Failed to save: <reason>"; the caller
// then neither counts the sidecar as exported nor lists it in a manifest.
[[nodiscard]] bool saveSidecar(const ExportEnvironment& environment, LibraryExportResult& result,
                               const std::string& item, const std::function<void()>& write,
                               std::string_view failurePrefix = "Failed to save: ");

// Before a sidecar is replaced: when the job reports to the news feed and the earlier file
// reads, queues what changed on the server since it was written. Silent otherwise.
template <typename Record, typename Compare>
void reportChanges(const ExportEnvironment& environment, const std::filesystem::path& file, const Record& current,
                   Compare compare, std::string source, std::optional<std::string> parentContext = std::nullopt,
                   std::optional<std::string> editionTitle = std::nullopt) {
    if (!environment.job.configuration().reportToQuillory) return;
    std::optional<Record> earlier;
    try {
        earlier = Record::read(file);
    } catch (const std::exception&) {
        return;  // no earlier snapshot to compare with
    }
    environment.enqueueNews(compare(*earlier, current,
                                    environment.diffContext(std::move(source), std::move(parentContext),
                                                            std::move(editionTitle))));
}

// Whether anything (file or folder) is at the path.
[[nodiscard]] bool sidecarExists(const std::filesystem::path& file) noexcept;

}  // namespace korvessa
