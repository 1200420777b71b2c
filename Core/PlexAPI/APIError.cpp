/*
 * Builds the API error of each failure case together with its user-facing description. Only
 * httpError carries a status and a message; every other factory leaves the status at 0 and the
 * message absent.
 */
#include "PlexAPI/APIError.h"

#include <utility>

namespace korvessa::PlexAPI {

APIError::APIError(Case errorCase, std::string description, int statusCode, std::optional<std::string> httpMessage)
    : KorvessaError(std::move(description)),
      case_(errorCase),
      statusCode_(statusCode),
      httpMessage_(std::move(httpMessage)) {}

APIError APIError::httpError(int statusCode, std::optional<std::string> message) {
    // Example: 404 with the message "Not Found" gives "HTTP 404: Not Found", while 500 without a
    // message gives "HTTP error: 500".
    std::string description =
        message ? "HTTP " + std::to_string(statusCode) + ": " + *message : "HTTP error: " + std::to_string(statusCode);
    return {Case::httpError, std::move(description), statusCode, std::move(message)};
}

APIError APIError::networkError(const std::string& transferError) {
    // The transfer failure's own description is appended, so the user sees its cause.
    return {Case::networkError, "Network error: " + transferError};
}

APIError APIError::noToken() {
    return {Case::noToken, "No Plex token configured"};
}

APIError APIError::invalidResponse() {
    return {Case::invalidResponse, "Invalid response from Plex server"};
}

APIError APIError::noServersFound() {
    return {Case::noServersFound, "No Plex servers found for this account"};
}

APIError APIError::serverConnectionFailed() {
    return {Case::serverConnectionFailed, "Failed to connect to Plex server"};
}

APIError APIError::itemNotFound() {
    return {Case::itemNotFound, "Item not found in Plex"};
}

}  // namespace korvessa::PlexAPI
