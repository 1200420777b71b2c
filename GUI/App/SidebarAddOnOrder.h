#pragma once

#include "App/NavigationSection.h"

#include <string>
#include <vector>

namespace korvessa {
class UserDefaults;
}

namespace korvessa::gui {

// The user's order of the sidebar's add-on groups, kept in the user default "sidebarAddOnOrder"
// as an array of raw values.
class SidebarAddOnOrder {
public:
    static constexpr const char* kDefaultsKey = "sidebarAddOnOrder";

    // Reads the stored order: unknown or repeated names are dropped, missing groups follow in
    // declaration order, and a value that is not an array of texts gives the default order.
    explicit SidebarAddOnOrder(UserDefaults& defaults);

    [[nodiscard]] const std::vector<SidebarAddOn>& order() const noexcept { return order_; }

    // A group dragged onto another: the first dropped text names the dragged group, which lands
    // directly after a target below it or directly before a target above it. Saves and returns
    // true when the order changed; foreign texts and drops onto the group itself change nothing.
    bool handleDrop(const std::vector<std::string>& droppedTexts, SidebarAddOn target);

private:
    void save();

    UserDefaults& defaults_;
    std::vector<SidebarAddOn> order_;
};

}  // namespace korvessa::gui
