#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace korvessa::gui {

// The add-on groups of the sidebar; the raw value is the case name.
enum class SidebarAddOn { brisvane, tempiro, quillory, sentrel, dossaro, pictorn, lexivo };

inline constexpr std::array<SidebarAddOn, 7> kAllAddOns{
    SidebarAddOn::brisvane, SidebarAddOn::tempiro, SidebarAddOn::quillory, SidebarAddOn::sentrel,
    SidebarAddOn::dossaro,  SidebarAddOn::pictorn, SidebarAddOn::lexivo};

// The screens of the main window, in sidebar order; the raw value is the screen's title.
enum class NavigationSection {
    home,
    libraries,
    servers,
    accountArchives,
    jobSchedules,
    quillory,
    contentRatingManager,
    labelAutomation,
    collectionBuilder,
    collectionsLibrary,
    libraryResearch,
    metadataTools,
    namingStudio,
    folderWorkshop,
    namingEnforcement,
    posterStudio,
    titlecardStudio,
    publishingHouse,
    subtitleExtractor,
    subtitleWorkbench
};

inline constexpr std::size_t kSectionCount = 20;

[[nodiscard]] std::array<NavigationSection, kSectionCount> allSections() noexcept;
[[nodiscard]] std::string_view title(NavigationSection section) noexcept;
// The symbol name; Icons turns it into an icon.
[[nodiscard]] std::string_view systemImage(NavigationSection section) noexcept;
[[nodiscard]] std::string_view guideAnchor(NavigationSection section) noexcept;
// Absent for the three core sections.
[[nodiscard]] std::optional<SidebarAddOn> addOn(NavigationSection section) noexcept;
[[nodiscard]] std::optional<NavigationSection> sectionFromTitle(std::string_view title) noexcept;

[[nodiscard]] std::string_view toRaw(SidebarAddOn addOn) noexcept;
[[nodiscard]] std::optional<SidebarAddOn> addOnFromRaw(std::string_view raw) noexcept;
[[nodiscard]] std::string_view title(SidebarAddOn addOn) noexcept;
[[nodiscard]] std::vector<NavigationSection> sections(SidebarAddOn addOn);

}  // namespace korvessa::gui
