/*
 * Writes a selected user as JSON with the user type as its stored text, and reads it back, where
 * text naming no user type fails.
 */
#include "Jobs/SelectedUser.h"

#include "Jobs/JobJSON.h"

#include <nlohmann/json.hpp>

namespace korvessa {

using nlohmann::json;

json SelectedUser::toJSON() const {
    return {{"userId", userId}, {"username", username}, {"userType", std::string(toRaw(userType))}};
}

SelectedUser SelectedUser::fromJSON(const json& value) {
    const JobJSON::ObjectReader reader(value, "a selected user");
    return {reader.integer("userId"), reader.text("username"), reader.rawValue<UserType>("userType")};
}

}  // namespace korvessa
