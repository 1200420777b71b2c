/*
 * Exercises SecretServiceStore against the live Secret Service through the SecretServiceTest
 * fixture, which probes for an answering service and clears every known account before and after
 * each test. Each test takes the store for this process's own service name from lowLevelStore and
 * writes, reads and removes items by account. Some results are cross-checked with the independent
 * command-line client wrapped by secretToolLookup and secretToolItemCount.
 */
#include "Foundation/SecretServiceStore.h"

#include "SecretStoreTesting.h"

#include <gtest/gtest.h>

namespace {

using korvessa::SecretServiceStore;
using namespace korvessa::testing::secretstore;

using SecretServiceStoreTest = SecretServiceTest;

TEST_F(SecretServiceStoreTest, StoresItemsInTheSecretServiceUnderServiceAndAccount) {
    const SecretServiceStore store = lowLevelStore();
    ASSERT_TRUE(store.store("AnthropicAPIKey", "sk-test-value"));
    EXPECT_EQ(store.lookup("AnthropicAPIKey"), "sk-test-value");
    // Another client of the Secret Service finds the item by the same two attributes.
    EXPECT_EQ(secretToolLookup("AnthropicAPIKey"), "sk-test-value");
    // Exactly one matching item means storing made a single entry for this service and account.
    EXPECT_EQ(secretToolItemCount("AnthropicAPIKey"), 1);
}

TEST_F(SecretServiceStoreTest, KeepsValuesAsExactBytes) {
    const SecretServiceStore store = lowLevelStore();
    // The explicit length of 13 keeps the leading and embedded zero bytes, which the C-string
    // constructor would cut at the first one.
    const std::string bytes("\x00\xff\xfe binary \n\x01", 13);
    ASSERT_TRUE(store.store("WavespeedAPIKey", bytes));
    EXPECT_EQ(store.lookup("WavespeedAPIKey"), bytes);
    // An empty value is stored and read back as an empty string, which differs from the nullopt a
    // missing item gives.
    ASSERT_TRUE(store.store("InstallID", ""));
    EXPECT_EQ(store.lookup("InstallID"), std::string());
}

TEST_F(SecretServiceStoreTest, LookupOfAMissingItemIsAbsent) {
    EXPECT_EQ(lowLevelStore().lookup("PlexToken"), std::nullopt);
}

TEST_F(SecretServiceStoreTest, RemoveDeletesTheItemAndCountsAMissingItemAsRemoved) {
    const SecretServiceStore store = lowLevelStore();
    ASSERT_TRUE(store.store("PlexToken", "token"));
    EXPECT_TRUE(store.remove("PlexToken"));
    EXPECT_EQ(store.lookup("PlexToken"), std::nullopt);
    EXPECT_EQ(secretToolLookup("PlexToken"), std::nullopt);
    // Removing an item that is already gone still reports success.
    EXPECT_TRUE(store.remove("PlexToken"));
}

TEST_F(SecretServiceStoreTest, ServicesAndAccountsKeepTheirItemsApart) {
    const SecretServiceStore store = lowLevelStore();
    // A second store whose service name only adds a suffix must neither see nor delete the first
    // store's items.
    const SecretServiceStore other(store.service() + ".other");
    ASSERT_TRUE(store.store("PlexToken", "mine"));
    ASSERT_TRUE(other.store("PlexToken", "theirs"));
    EXPECT_EQ(store.lookup("PlexToken"), "mine");
    EXPECT_EQ(other.lookup("PlexToken"), "theirs");
    EXPECT_EQ(store.lookup("InstallID"), std::nullopt);
    EXPECT_TRUE(other.remove("PlexToken"));
    EXPECT_EQ(store.lookup("PlexToken"), "mine");
}

}  // namespace
