/*
 * Checks product discovery and folder sizing. discover looks for entries under each library root's
 * .korvesa/<server> folder and directly in the support folder, where a directory and a plain file
 * both count. Every entry it returns here is active and has zero sizes.
 */
#include "Foundation/DiscoveredProduct.h"

#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using korvessa::DiscoveredProduct;
using korvessa::testing::TemporaryDirectory;
using korvessa::testing::writeTextFile;

// Collects the ids in order and checks each entry along the way.
std::vector<std::string> ids(const std::vector<DiscoveredProduct>& products) {
    std::vector<std::string> result;
    for (const DiscoveredProduct& discovered : products) {
        result.push_back(discovered.product.id);
        EXPECT_EQ(discovered.libraryDataSize, 0);
        EXPECT_EQ(discovered.appSupportDataSize, 0);
        EXPECT_TRUE(discovered.product.isActive());
    }
    return result;
}

TEST(DiscoveredProduct, FindsProductsInLibraryRootsAndTheSupportFolder) {
    const TemporaryDirectory support;
    const TemporaryDirectory library;
    const TemporaryDirectory otherLibrary;
    fs::create_directories(support / "korvesa");
    const std::vector<std::string> roots = {library.path().string(), otherLibrary.path().string()};

    EXPECT_EQ(ids(DiscoveredProduct::discover("server", roots, support.path())), std::vector<std::string>{"korvesa"});

    fs::create_directories(library / ".korvesa" / "server" / "pictorn");
    fs::create_directories(otherLibrary / ".korvesa" / "another-server" / "brisvane");
    EXPECT_EQ(ids(DiscoveredProduct::discover("server", roots, support.path())),
              (std::vector<std::string>{"korvesa", "pictorn"}));

    writeTextFile(support / "brisvane", "a plain file counts too");
    EXPECT_EQ(ids(DiscoveredProduct::discover("server", roots, support.path())),
              (std::vector<std::string>{"korvesa", "brisvane", "pictorn"}));
    // With ".." as the server, no library entry is found, so only the support-folder entries
    // remain.
    EXPECT_EQ(ids(DiscoveredProduct::discover("..", roots, support.path())),
              (std::vector<std::string>{"korvesa", "brisvane"}));
}

// directorySize sums the file bytes below a folder, hidden files included: 10 plus 20 gives 30. An
// absent path and a plain file both give 0.
TEST(DiscoveredProduct, DirectorySizeAddsFileContents) {
    const TemporaryDirectory folder;
    EXPECT_EQ(korvessa::directorySize(folder / "absent"), 0);
    writeTextFile(folder / "sub" / "a", std::string(10, 'a'));
    writeTextFile(folder / "sub" / ".hidden", std::string(20, 'b'));
    EXPECT_EQ(korvessa::directorySize(folder.path()), 30);
    EXPECT_EQ(korvessa::directorySize(folder / "sub" / "a"), 0);
}

}  // namespace
