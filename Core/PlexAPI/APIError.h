#pragma once

#include "Foundation/KorvessaError.h"

#include <optional>
#include <string>

namespace korvessa::PlexAPI {

// The error of every media-server and account-service call; message() is the user-facing text.
class APIError : public KorvessaError {
public:
    enum class Case {
        httpError,               // a status the call does not accept, with the service's message when read
        networkError,            // the transfer failed: no answer arrived
        noToken,                 // no account token is configured
        invalidResponse,         // not an HTTP answer, or a body that does not decode
        noServersFound,          // the account lists no media server
        serverConnectionFailed,  // no usable connection, or no safe address could be formed
        itemNotFound,            // the server does not know the item
    };

    [[nodiscard]] static APIError httpError(int statusCode, std::optional<std::string> message = std::nullopt);
    // `transferError` is the transfer failure's own description.
    [[nodiscard]] static APIError networkError(const std::string& transferError);
    [[nodiscard]] static APIError noToken();
    [[nodiscard]] static APIError invalidResponse();
    [[nodiscard]] static APIError noServersFound();
    [[nodiscard]] static APIError serverConnectionFailed();
    [[nodiscard]] static APIError itemNotFound();

    [[nodiscard]] Case errorCase() const noexcept { return case_; }
    // httpError only: the status (0 when the answer was no HTTP answer) and the optional message.
    [[nodiscard]] int statusCode() const noexcept { return statusCode_; }
    [[nodiscard]] const std::optional<std::string>& httpMessage() const noexcept { return httpMessage_; }
    [[nodiscard]] const std::string& errorDescription() const noexcept { return message(); }

private:
    APIError(Case errorCase, std::string description, int statusCode = 0,
             std::optional<std::string> httpMessage = std::nullopt);

    Case case_;
    int statusCode_;
    std::optional<std::string> httpMessage_;
};

}  // namespace korvessa::PlexAPI
