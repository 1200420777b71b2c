#pragma once

namespace korvessa::testing {

// A loopback port that refuses connections: one that was free a moment ago, with no listener.
[[nodiscard]] int closedLoopbackPort();

}  // namespace korvessa::testing
