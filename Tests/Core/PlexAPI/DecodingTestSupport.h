#pragma once

#include "PlexAPI/JSONDecoding.h"
#include "PlexAPI/JSONError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace korvessa::testing {

// How one key of a record must behave: a required key fails the document when it is missing,
// null or of another type; an optional key is absent when missing or null and fails when of
// another type.
struct KeyRule {
    std::string key;
    bool required = false;
    nlohmann::json wrongType;
};

// Puts one record object where the document expects it, e.g. into "MediaContainer.Metadata[0]".
using Placement = std::function<nlohmann::json(nlohmann::json record)>;

[[nodiscard]] inline Placement inMetadataList() {
    return [](nlohmann::json record) {
        return nlohmann::json{{"MediaContainer", {{"Metadata", nlohmann::json::array({std::move(record)})}}}};
    };
}

template <typename Document>
[[nodiscard]] PlexAPI::JSONError decodingFailure(const std::string& body) {
    try {
        (void)PlexAPI::JSONDecoding::decodeBody<Document>(body);
    } catch (const PlexAPI::JSONError& error) {
        return error;
    }
    ADD_FAILURE() << "decoded: " << body;
    return {PlexAPI::JSONError::Case::malformedData, ""};
}

// Checks every rule against a valid record, changing one key at a time.
template <typename Document>
void expectKeyRules(const nlohmann::json& validRecord, const Placement& place, const std::vector<KeyRule>& rules) {
    using Case = PlexAPI::JSONError::Case;
    EXPECT_NO_THROW((void)PlexAPI::JSONDecoding::decodeBody<Document>(place(validRecord).dump()));
    for (const KeyRule& rule : rules) {
        SCOPED_TRACE(rule.key);
        nlohmann::json missing = validRecord;
        missing.erase(rule.key);
        nlohmann::json null = validRecord;
        null[rule.key] = nullptr;
        nlohmann::json wrong = validRecord;
        wrong[rule.key] = rule.wrongType;
        if (rule.required) {
            EXPECT_EQ(decodingFailure<Document>(place(missing).dump()).errorCase(), Case::missingKey);
            EXPECT_EQ(decodingFailure<Document>(place(null).dump()).errorCase(), Case::nullValue);
        } else {
            EXPECT_NO_THROW((void)PlexAPI::JSONDecoding::decodeBody<Document>(place(missing).dump()));
            EXPECT_NO_THROW((void)PlexAPI::JSONDecoding::decodeBody<Document>(place(null).dump()));
        }
        const PlexAPI::JSONError mismatch = decodingFailure<Document>(place(wrong).dump());
        EXPECT_EQ(mismatch.errorCase(), Case::wrongType);
        EXPECT_TRUE(mismatch.path().ends_with(rule.key)) << mismatch.path();
    }
}

}  // namespace korvessa::testing
