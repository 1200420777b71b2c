#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace korvessa {

// The particulars of a news item's change or failure; every field optional.
struct NewsItemDetail {
    std::optional<std::string> fieldName;  // display name of the changed field
    std::optional<std::string> oldValue;
    std::optional<std::string> newValue;
    std::optional<std::vector<std::string>> added;    // entries added to a list field
    std::optional<std::vector<std::string>> removed;  // entries removed from it
    std::optional<std::string> errorMessage;          // behind a job failure or warning
    std::optional<std::string> username;              // the server user a user change concerns
    std::optional<std::string> changeDescription;

    bool operator==(const NewsItemDetail&) const = default;

    // Only the present fields; an empty detail is "{}". Decoding requires no key and throws
    // RecordDecodingError for a value of the wrong type.
    [[nodiscard]] nlohmann::json toJSON() const;
    [[nodiscard]] static NewsItemDetail fromJSON(const nlohmann::json& object);
};

}  // namespace korvessa
