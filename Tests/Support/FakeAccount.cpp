/*
 * Looks up a home member or a share by id in the account's vectors.
 */
#include "Support/FakeAccount.h"

#include <algorithm>

namespace korvessa::testing {

// Returns the first element with a matching id, or null. The pointer points into the vector, so
// adding to that vector can leave it dangling.
FakeHomeUser* FakeAccount::homeUser(int64_t userId) {
    const auto found = std::find_if(homeUsers.begin(), homeUsers.end(), [&](const auto& u) { return u.id == userId; });
    return found == homeUsers.end() ? nullptr : &*found;
}

FakeShare* FakeAccount::share(int64_t shareId) {
    const auto found = std::find_if(shares.begin(), shares.end(), [&](const auto& s) { return s.id == shareId; });
    return found == shares.end() ? nullptr : &*found;
}

}  // namespace korvessa::testing
