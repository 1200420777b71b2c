/*
 * Builds the error's message once, at construction, from its case, path and detail, and keeps all
 * three for callers to inspect.
 */
#include "PlexAPI/DecodingError.h"

#include <utility>

namespace korvessa::PlexAPI {

namespace {

std::string describe(DecodingError::Case errorCase, const std::string& path, const std::string& detail) {
    switch (errorCase) {
        // E.g. detail "an integer" at path "MediaContainer.size" reads "Type mismatch for an
        // integer at MediaContainer.size".
        case DecodingError::Case::typeMismatch: return "Type mismatch for " + detail + " at " + path;
        case DecodingError::Case::valueNotFound: return "Value not found for " + detail + " at " + path;
        // This case names only the key and leaves the path out of the message.
        case DecodingError::Case::keyNotFound: return "Missing key: " + detail;
        case DecodingError::Case::dataCorrupted: return "Data corrupted at " + path;
    }
    // Reached only for a value outside the named cases, which gets the dataCorrupted text.
    return "Data corrupted at " + path;
}

}  // namespace

DecodingError::DecodingError(Case errorCase, std::string path, std::string detail)
    : KorvessaError(describe(errorCase, path, detail)),
      case_(errorCase),
      path_(std::move(path)),
      detail_(std::move(detail)) {}

}  // namespace korvessa::PlexAPI
