/*
 * Builds each SidecarError's message once, at construction, from its case and detail, and hands it
 * to KorvessaError while keeping both for callers to inspect.
 */
#include "Sidecars/SidecarError.h"

#include <utility>

namespace korvessa {

namespace {

std::string describeSidecarError(SidecarError::Case errorCase, const std::string& detail) {
    switch (errorCase) {
        case SidecarError::Case::malformed: return "The sidecar could not be read: " + detail;
        // This case's message leaves out the detail, which stays available through detail().
        case SidecarError::Case::couldNotReadFile: return "Could not read file";
        case SidecarError::Case::unsafePath: return "Refusing the path \"" + detail + "\": it must not contain \"..\".";
        case SidecarError::Case::fileNameTaken: return "Cannot store the sidecar: " + detail;
    }
    // Only reached for a value outside the listed cases; the bare detail is the message.
    return detail;
}

}  // namespace

SidecarError::SidecarError(Case errorCase, std::string detail)
    : KorvessaError(describeSidecarError(errorCase, detail)), case_(errorCase), detail_(std::move(detail)) {}

}  // namespace korvessa
