/*
 * Holds the fixed product table and finds which products have data on disk. discover looks for a
 * subfolder named by each product id in each library root's ".korvesa/<serverFolder>" folder and
 * in the support folder. The ids go into a set, so a product found in several places is listed
 * once. directorySize separately totals the sizes of regular files below one folder.
 */
#include "Foundation/DiscoveredProduct.h"

#include "Foundation/Files.h"
#include "Foundation/PlainName.h"

#include <algorithm>
#include <set>

namespace korvessa {

namespace fs = std::filesystem;

const std::vector<ProductInfo>& ProductInfo::all() {
    // Built once on the first call; every isActive in this table returns true.
    static const std::vector<ProductInfo> products{
        {"korvesa", "Korvessa", [] { return true; }},
        {"brisvane", "Brisvane", [] { return true; }},
        {"pictorn", "Pictorn", [] { return true; }},
    };
    return products;
}

std::vector<DiscoveredProduct> DiscoveredProduct::discover(const std::string& serverFolder,
                                                           const std::vector<std::string>& libraryRoots,
                                                           const fs::path& supportFolder) {
    std::set<std::string> found;
    // When the server folder is not a plain name, the library roots are not looked at and only the
    // support folder counts.
    if (isPlainName(serverFolder)) {
        for (const std::string& root : libraryRoots) {
            const fs::path perServer = fs::path(root) / ".korvesa" / serverFolder;
            // A root without a per-server folder for this server is skipped before its product
            // folders are tested.
            if (!pathExists(perServer)) continue;
            for (const ProductInfo& product : ProductInfo::all()) {
                if (pathExists(perServer / product.id)) found.insert(product.id);
            }
        }
    }
    for (const ProductInfo& product : ProductInfo::all()) {
        if (pathExists(supportFolder / product.id)) found.insert(product.id);
    }

    std::vector<DiscoveredProduct> result;
    // Walks the table rather than the set, so the result keeps table order; both sizes start at 0.
    for (const ProductInfo& product : ProductInfo::all()) {
        if (found.contains(product.id)) result.push_back({product, 0, 0});
    }
    return result;
}

int64_t directorySize(const fs::path& folder) {
    std::error_code error;
    // Subfolders that deny permission are skipped instead of ending the walk; failing to open the
    // top folder gives 0.
    fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
    if (error) return 0;
    int64_t total = 0;
    for (const fs::recursive_directory_iterator end; entries != end; entries.increment(error)) {
        // An error while advancing ends the walk and returns the total gathered so far.
        if (error) break;
        std::error_code sizeError;
        // The symlink test comes first because is_regular_file follows links; links and other
        // non-regular entries are not counted, nor is an entry whose status cannot be read.
        if (entries->is_symlink(sizeError) || !entries->is_regular_file(sizeError)) continue;
        const auto size = entries->file_size(sizeError);
        if (!sizeError) total += static_cast<int64_t>(size);
    }
    return total;
}

}  // namespace korvessa
