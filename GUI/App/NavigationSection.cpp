/*
 * Maps each sidebar screen and each add-on group to fixed display data held in two constant
 * tables, which are looked up by the enumerator's numeric value. Because row() indexes by that
 * value, the rows of kSections must follow the declaration order of NavigationSection, and the
 * rows of kAddOnNames must follow SidebarAddOn. The reverse lookups scan a table in order and give
 * nullopt when nothing matches. sections(group) returns a group's screens in table order, which is
 * also their sidebar order.
 */
#include "App/NavigationSection.h"

namespace korvessa::gui {
namespace {

// One row per screen: the title shown in the sidebar, a symbol name, the guide anchor, and the
// owning add-on group. The group is nullopt for home, libraries and servers.
struct SectionRow {
    NavigationSection section;
    std::string_view title;
    std::string_view symbol;
    std::string_view anchor;
    std::optional<SidebarAddOn> addOn;
};

// Row i must describe the enumerator whose value is i; for example, index 3 is accountArchives,
// and its anchor is "brisvane". kSectionCount is 20 and there are 20 rows. Several rows can share
// a group: six rows belong to sentrel.
constexpr std::array<SectionRow, kSectionCount> kSections{{
    {NavigationSection::home, "Home", "house", "home", std::nullopt},
    {NavigationSection::libraries, "Libraries", "books.vertical", "libraries", std::nullopt},
    {NavigationSection::servers, "Servers", "server.rack", "servers", std::nullopt},
    {NavigationSection::accountArchives, "Account Archives", "person.2.badge.gearshape", "brisvane",
     SidebarAddOn::brisvane},
    {NavigationSection::jobSchedules, "Job Schedules", "calendar.badge.clock", "job-schedules", SidebarAddOn::tempiro},
    {NavigationSection::quillory, "Quillory", "newspaper", "quillory", SidebarAddOn::quillory},
    {NavigationSection::contentRatingManager, "Content Ratings", "shield.lefthalf.filled", "content-ratings",
     SidebarAddOn::sentrel},
    {NavigationSection::labelAutomation, "Label Automation", "tag", "label-automation", SidebarAddOn::sentrel},
    {NavigationSection::collectionBuilder, "Collection Builder", "rectangle.stack", "collection-builder",
     SidebarAddOn::sentrel},
    {NavigationSection::collectionsLibrary, "Collections Library", "rosette", "collections-library",
     SidebarAddOn::sentrel},
    {NavigationSection::libraryResearch, "Library Research", "magnifyingglass.circle", "library-research",
     SidebarAddOn::sentrel},
    {NavigationSection::metadataTools, "Metadata Tools", "wrench.and.screwdriver", "metadata-tools",
     SidebarAddOn::sentrel},
    {NavigationSection::namingStudio, "Naming Studio", "pencil.and.list.clipboard", "naming-studio",
     SidebarAddOn::dossaro},
    {NavigationSection::folderWorkshop, "Folder Workshop", "folder.badge.gearshape", "folder-workshop",
     SidebarAddOn::dossaro},
    {NavigationSection::namingEnforcement, "Naming Enforcement", "checkmark.rectangle.stack", "naming-enforcement",
     SidebarAddOn::dossaro},
    {NavigationSection::posterStudio, "Poster Studio", "photo.artframe", "poster-studio", SidebarAddOn::pictorn},
    {NavigationSection::titlecardStudio, "Titlecard Studio", "tv.and.mediabox", "titlecard-studio",
     SidebarAddOn::pictorn},
    {NavigationSection::publishingHouse, "Publishing House", "building.columns", "publishing-house",
     SidebarAddOn::pictorn},
    {NavigationSection::subtitleExtractor, "Subtitle Extractor", "captions.bubble", "subtitle-extractor",
     SidebarAddOn::lexivo},
    {NavigationSection::subtitleWorkbench, "Subtitle Workbench", "tray.and.arrow.down", "subtitle-workbench",
     SidebarAddOn::lexivo},
}};

// Each pair holds a group's raw value and its display title, indexed by the SidebarAddOn value;
// tempiro, for example, gives raw "tempiro" and title "Tempiro Engine".
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kAddOnNames{{
    {"brisvane", "Brisvane"},
    {"tempiro", "Tempiro Engine"},
    {"quillory", "Quillory"},
    {"sentrel", "Sentrel"},
    {"dossaro", "Dossaro"},
    {"pictorn", "Pictorn"},
    {"lexivo", "Lexivo"},
}};

// There is no bounds check, so section must be one of the declared enumerators.
const SectionRow& row(NavigationSection section) noexcept {
    return kSections[static_cast<std::size_t>(section)];
}

}  // namespace

// The enumerators are copied in table order, which matches the order in which the sidebar shows
// them.
std::array<NavigationSection, kSectionCount> allSections() noexcept {
    std::array<NavigationSection, kSectionCount> all{};
    for (std::size_t i = 0; i < kSectionCount; ++i) all[i] = kSections[i].section;
    return all;
}

std::string_view title(NavigationSection section) noexcept {
    return row(section).title;
}
std::string_view systemImage(NavigationSection section) noexcept {
    return row(section).symbol;
}
std::string_view guideAnchor(NavigationSection section) noexcept {
    return row(section).anchor;
}
std::optional<SidebarAddOn> addOn(NavigationSection section) noexcept {
    return row(section).addOn;
}

// Compares the exact, case-sensitive display title: "Content Ratings" gives contentRatingManager,
// but "contentRatingManager" gives nullopt.
std::optional<NavigationSection> sectionFromTitle(std::string_view text) noexcept {
    for (const auto& entry : kSections) {
        if (entry.title == text) return entry.section;
    }
    return std::nullopt;
}

std::string_view toRaw(SidebarAddOn addOn) noexcept {
    return kAddOnNames[static_cast<std::size_t>(addOn)].first;
}
std::string_view title(SidebarAddOn addOn) noexcept {
    return kAddOnNames[static_cast<std::size_t>(addOn)].second;
}

// Walks kAllAddOns and compares each raw name, so any unknown text gives nullopt.
// SidebarAddOnOrder relies on this to drop stored names it does not know.
std::optional<SidebarAddOn> addOnFromRaw(std::string_view raw) noexcept {
    for (const auto candidate : kAllAddOns) {
        if (toRaw(candidate) == raw) return candidate;
    }
    return std::nullopt;
}

// For example, dossaro gives namingStudio, folderWorkshop and namingEnforcement. The three core
// rows have a nullopt group, which never equals a group, so no group collects them.
std::vector<NavigationSection> sections(SidebarAddOn group) {
    std::vector<NavigationSection> result;
    for (const auto& entry : kSections) {
        if (entry.addOn == group) result.push_back(entry.section);
    }
    return result;
}

}  // namespace korvessa::gui
