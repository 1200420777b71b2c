/*
 * Loads the sidebar's add-on group order from UserDefaults, applies drag reorders to it and saves
 * it back as a JSON array of raw names.
 */
#include "App/SidebarAddOnOrder.h"

#include "Foundation/UserDefaults.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace korvessa::gui {
namespace {

// For example, stored ["pictorn","bogus","pictorn","brisvane"] gives pictorn, brisvane, then
// tempiro, quillory, sentrel, dossaro and lexivo. A missing value, a non-array, or an array with
// any non-string item gives the default order.
std::vector<SidebarAddOn> loadOrder(const UserDefaults& defaults) {
    const auto stored = defaults.objectForKey(SidebarAddOnOrder::kDefaultsKey);
    const bool allTexts =
        stored && stored->is_array() &&
        std::all_of(stored->begin(), stored->end(), [](const auto& item) { return item.is_string(); });
    if (!allTexts) return {kAllAddOns.begin(), kAllAddOns.end()};
    std::vector<SidebarAddOn> order;
    for (const auto& item : *stored) {
        const auto group = addOnFromRaw(item.template get<std::string>());
        if (group && std::find(order.begin(), order.end(), *group) == order.end()) order.push_back(*group);
    }
    for (const auto group : kAllAddOns) {
        if (std::find(order.begin(), order.end(), group) == order.end()) order.push_back(group);
    }
    return order;
}

}  // namespace

SidebarAddOnOrder::SidebarAddOnOrder(UserDefaults& defaults) : defaults_(defaults), order_(loadOrder(defaults)) {}

bool SidebarAddOnOrder::handleDrop(const std::vector<std::string>& droppedTexts, SidebarAddOn target) {
    if (droppedTexts.empty()) return false;
    // Only the first dropped text counts, and it must be a known raw name.
    const auto dragged = addOnFromRaw(droppedTexts.front());
    if (!dragged || *dragged == target) return false;
    const auto from = std::find(order_.begin(), order_.end(), *dragged);
    const auto to = std::find(order_.begin(), order_.end(), target);
    if (from == order_.end() || to == order_.end()) return false;
    // Rotating the range between the two places puts the dragged group after a later target
    // and before an earlier one.
    if (from < to) {
        std::rotate(from, from + 1, to + 1);
    } else {
        std::rotate(to, from, from + 1);
    }
    save();
    return true;
}

// Writes the whole current order, every group included, under kDefaultsKey.
void SidebarAddOnOrder::save() {
    auto raw = nlohmann::json::array();
    for (const auto group : order_) raw.push_back(std::string(toRaw(group)));
    defaults_.setObject(kDefaultsKey, raw);
}

}  // namespace korvessa::gui
