/*
 * Turns one sidecar write that throws a std::exception into a counted, logged and reported failure
 * instead of letting it escape. It also tests whether a path exists without throwing.
 */
#include "Jobs/Export/SidecarSave.h"

#include <chrono>
#include <system_error>

namespace korvessa {

bool saveSidecar(const ExportEnvironment& environment, LibraryExportResult& result, const std::string& item,
                 const std::function<void()>& write, std::string_view failurePrefix) {
    try {
        write();
        return true;
    } catch (const std::exception& error) {
        const std::string reason = error.what();
        ++result.failed;
        result.errors.push_back({item, "Failed to save: " + reason, std::chrono::system_clock::now()});
        environment.log(JobLogEntry::Level::error, std::string(failurePrefix) + item + " - " + reason, item);
        return false;
    }
}

bool sidecarExists(const std::filesystem::path& file) noexcept {
    std::error_code error;
    // The error_code overload reports a path it cannot check as absent instead of throwing, which
    // lets the function stay noexcept.
    return std::filesystem::exists(file, error);
}

}  // namespace korvessa
