#pragma once

#include "Foundation/KorvessaError.h"

#include <string>
#include <string_view>

namespace korvessa {

// The error of SQLiteConnection and of every SQLite store. Each case carries one text:
// SQLite's own message, "Failed to bind parameter N", or a store's text about a bad row.
class TempiroStoreError : public KorvessaError {
public:
    enum class Case {
        openFailed,     // the database file cannot be opened
        executeFailed,  // a statement fails or does not run to completion
        prepareFailed,  // a statement cannot be compiled
        bindFailed,     // a parameter cannot be bound
        parseFailed,    // a store finds a row lacking the columns its record needs (stores only)
    };

    TempiroStoreError(Case errorCase, std::string text);

    [[nodiscard]] Case errorCase() const noexcept { return case_; }
    [[nodiscard]] const std::string& text() const noexcept { return text_; }

    // The fixed prefix of each case's description, e.g. "SQLite execution failed: ".
    [[nodiscard]] static std::string_view prefix(Case errorCase) noexcept;

private:
    Case case_;
    std::string text_;
};

}  // namespace korvessa
