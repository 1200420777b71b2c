#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace korvessa {

// One collection a job is narrowed to; every field is required in its JSON form.
struct SelectedCollection {
    std::string ratingKey;
    std::string title;
    std::int64_t itemCount = 0;  // when it was chosen
    bool isSmart = false;

    [[nodiscard]] nlohmann::json toJSON() const;
    // Throws JobCodingError.
    [[nodiscard]] static SelectedCollection fromJSON(const nlohmann::json& value);

    bool operator==(const SelectedCollection&) const = default;
};

}  // namespace korvessa
