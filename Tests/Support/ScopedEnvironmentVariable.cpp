/*
 * Swaps one environment variable for the object's lifetime: the constructor remembers the current
 * value or its absence, and the destructor restores that state through the same set-or-unset
 * helper.
 */
#include "Support/ScopedEnvironmentVariable.h"

#include <cstdlib>

namespace korvessa::testing {

namespace {

void assignVariable(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

}  // namespace

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    // A variable that was unset leaves previous_ empty, so the destructor unsets it again.
    if (const char* current = std::getenv(name_.c_str())) previous_ = current;
    assignVariable(name_, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    assignVariable(name_, previous_);
}

}  // namespace korvessa::testing
