#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvessa {

// A module of the system that keeps data of its own in a folder named by its `id`: in each
// library root's per-server folder and in the application-support folder.
struct ProductInfo {
    std::string id;
    std::string displayName;
    std::function<bool()> isActive;

    // "korvesa", "brisvane" and "pictorn", in that order.
    [[nodiscard]] static const std::vector<ProductInfo>& all();
};

struct DiscoveredProduct {
    ProductInfo product;
    int64_t libraryDataSize = 0;
    int64_t appSupportDataSize = 0;

    // The products with a folder in a library root's per-server folder or in the support
    // folder, in table order, sizes 0. A server folder that is not one plain name finds no
    // library data.
    [[nodiscard]] static std::vector<DiscoveredProduct> discover(const std::string& serverFolder,
                                                                 const std::vector<std::string>& libraryRoots,
                                                                 const std::filesystem::path& supportFolder);
};

// Total logical size of every file below `folder`, hidden ones included; 0 when it cannot
// be enumerated.
[[nodiscard]] int64_t directorySize(const std::filesystem::path& folder);

}  // namespace korvessa
