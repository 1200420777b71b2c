#pragma once

#include "Foundation/KorvessaError.h"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvessa {

// A 128-bit universally unique identifier. Its text is the 36-character form
// 8-4-4-4-12 in upper-case hexadecimal digits; parsing accepts either case.
class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    // The nil identifier, all bits zero.
    constexpr UUID() noexcept = default;
    constexpr explicit UUID(const Bytes& bytes) noexcept : bytes_(bytes) {}

    // A fresh version-4 identifier from the system's cryptographic random source.
    // Throws UUIDError when that source fails.
    [[nodiscard]] static UUID random();

    // Absent unless `text` is exactly the 36-character form.
    [[nodiscard]] static std::optional<UUID> parse(std::string_view text);

    [[nodiscard]] std::string text() const;
    [[nodiscard]] constexpr const Bytes& bytes() const noexcept { return bytes_; }

    auto operator<=>(const UUID&) const = default;

private:
    Bytes bytes_{};
};

class UUIDError : public KorvessaError {
public:
    enum class Case { randomSourceFailed };

    explicit UUIDError(Case errorCase);

    [[nodiscard]] Case errorCase() const noexcept { return case_; }

private:
    Case case_;
};

}  // namespace korvessa

template <>
struct std::hash<korvessa::UUID> {
    [[nodiscard]] std::size_t operator()(const korvessa::UUID& uuid) const noexcept;
};
