/*
 * Checks that copies of a token share one cancellation flag. Cancelling a copy on another thread
 * is seen, after the join, by the original and by a const copy, while a fresh token starts
 * uncancelled.
 */
#include "Foundation/CancellationToken.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using korvessa::CancellationToken;

TEST(CancellationToken, CopiesShareOneFlagAcrossThreads) {
    CancellationToken token;
    const CancellationToken observer =
        token;  // NOLINT(performance-unnecessary-copy-initialization): the copy is the point
    EXPECT_FALSE(observer.isCancelled());

    std::thread canceller([copy = token]() mutable { copy.cancel(); });
    canceller.join();

    EXPECT_TRUE(token.isCancelled());
    EXPECT_TRUE(observer.isCancelled());
    EXPECT_FALSE(CancellationToken().isCancelled());
}

}  // namespace
