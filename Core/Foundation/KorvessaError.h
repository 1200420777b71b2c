#pragma once

#include <exception>
#include <string>

namespace korvessa {

// Base of every error the system raises; message() is the text a user may see.
class KorvessaError : public std::exception {
public:
    explicit KorvessaError(std::string message) : message_(std::move(message)) {}

    [[nodiscard]] const std::string& message() const noexcept { return message_; }
    [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace korvessa
