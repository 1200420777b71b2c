/*
 * Builds each error's message from its case, path and detail. It also rebuilds an error with a
 * longer path each time the error passes outward through one level of nested decoding.
 */
#include "PlexAPI/JSONError.h"

#include <utility>

namespace korvessa::PlexAPI {

namespace {

std::string describeJSONFault(JSONError::Case errorCase, const std::string& path, const std::string& detail) {
    std::string reason;
    switch (errorCase) {
        case JSONError::Case::missingKey: reason = "missing key"; break;
        case JSONError::Case::nullValue: reason = "null value"; break;
        case JSONError::Case::wrongType: reason = "wrong type"; break;
        case JSONError::Case::malformedData: reason = "malformed data"; break;
        case JSONError::Case::notEncodable: reason = "cannot be encoded"; break;
    }
    std::string text = errorCase == JSONError::Case::notEncodable ? "JSON encoding failed" : "JSON decoding failed";
    // E.g. wrongType at "Setting[2].value" with detail "expected text" reads "JSON decoding failed
    // at Setting[2].value: wrong type (expected text)". An empty path or detail drops its part.
    if (!path.empty()) text += " at " + path;
    text += ": " + reason;
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

}  // namespace

JSONError::JSONError(Case errorCase, std::string path, std::string detail)
    : KorvessaError(describeJSONFault(errorCase, path, detail)),
      case_(errorCase),
      path_(std::move(path)),
      detail_(std::move(detail)) {}

JSONError JSONError::within(const std::string& component) const {
    std::string outer = component;
    // An inner path that starts with an index joins without a dot: within("Setting") on
    // "[2].value" gives "Setting[2].value", and within("MediaContainer") on that gives
    // "MediaContainer.Setting[2].value".
    if (!path_.empty()) outer += path_.front() == '[' ? path_ : "." + path_;
    // A new error is returned with its message rebuilt for the longer path, and this one is left
    // unchanged.
    return {case_, std::move(outer), detail_};
}

}  // namespace korvessa::PlexAPI
