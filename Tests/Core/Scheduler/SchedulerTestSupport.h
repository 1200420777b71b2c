#pragma once

#include "Foundation/Date.h"
#include "Foundation/ISO8601.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace korvessa::testing {

// A moment written as ISO-8601 text with its zone ("2025-03-09T03:00:00-04:00").
inline Date instant(std::string_view text) {
    const auto date = parseISO8601(text);
    if (!date) throw std::invalid_argument("not an ISO-8601 date: " + std::string(text));
    return *date;
}

// The error of type Error that `call` throws; a test failure when it throws none.
template <class Error, class Call>
Error errorFrom(Call&& call) {
    try {
        call();
    } catch (const Error& error) {
        return error;
    }
    throw std::logic_error("expected an error, but the call succeeded");
}

}  // namespace korvessa::testing
