/*
 * Checks that a name from outside can serve as exactly one path component, and turns a failed
 * check into an UnsafeNameError whose message shows the rejected name.
 */
#include "Foundation/PlainName.h"

namespace korvessa {

bool isPlainName(std::string_view name) noexcept {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

namespace {

std::string printable(std::string_view name) {
    std::string shown;
    // Each NUL byte is written as a backslash and a zero, so it shows in the message; every other
    // byte passes through unchanged.
    for (const char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return shown;
}

}  // namespace

UnsafeNameError::UnsafeNameError(std::string_view what, std::string_view name)
    : KorvessaError("Refusing the " + std::string(what) + " \"" + printable(name) +
                    "\": it must be a single plain name (not empty, not \".\" or \"..\", without \"/\")."),
      name_(name) {}

const std::string& requirePlainName(const std::string& name, std::string_view what) {
    if (!isPlainName(name)) throw UnsafeNameError(what, name);
    return name;
}

}  // namespace korvessa
