/*
 * Pins every job type to its four fixed texts: the raw text used when a type is stored, the title
 * and description shown to users, and a symbol name. The expected table lists the types in the
 * order allJobTypes must return them, so adding, removing or reordering a type means editing the
 * table in step. One test walks the table checking each accessor and the raw-text round trip; the
 * other shows that fromRaw accepts only exact raw texts and nothing close to them.
 */
#include "Jobs/JobType.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using korvessa::JobType;

// One row of expectations for a single job type; string_view members work in a constexpr table
// because every row refers to string literals, which have static storage duration.
struct ExpectedJobType {
    JobType type;
    // Stored form, lower-case words joined by underscores, which fromRaw must match character for
    // character.
    std::string_view raw;
    // Text returned by displayName; it need not resemble the enumerator name, e.g. exportLibrary
    // is shown as "Create Library Snapshot".
    std::string_view title;
    // Longer sentence returned by detailDescription.
    std::string_view description;
    // Returned by symbolName; several types share one (deletePlaylists, deleteCollections,
    // deleteLibrary and emptyTrash all give "trash"), so a symbol cannot tell types apart.
    std::string_view symbol;
};

// The stored texts and the shown texts of every job type, in declaration order.
constexpr ExpectedJobType kExpected[] = {
    {JobType::exportLibrary, "export_library", "Create Library Snapshot", "Save library metadata to snapshot files",
     "square.and.arrow.up"},
    {JobType::importLibrary, "import_library", "Apply Library Snapshot",
     "Apply library metadata from a previous snapshot", "square.and.arrow.down"},
    {JobType::exportPlaylist, "export_playlist", "Create Playlist Snapshot", "Save playlist data to snapshot files",
     "music.note.list"},
    {JobType::importPlaylist, "import_playlist", "Apply Playlist Snapshot", "Apply playlists from a previous snapshot",
     "music.note.list"},
    {JobType::refreshPlaylists, "refresh_playlists", "Refresh Playlists",
     "Refreshes the items of a recovered or migrated playlist", "arrow.triangle.2.circlepath"},
    {JobType::deletePlaylists, "delete_playlists", "Delete Playlists", "Remove playlists from Plex server", "trash"},
    {JobType::exportCollection, "export_collection", "Create Collection Snapshot",
     "Save collection data to snapshot files", "square.stack"},
    {JobType::importCollection, "import_collection", "Apply Collection Snapshot",
     "Apply collections from a previous snapshot", "square.stack"},
    {JobType::refreshCollections, "refresh_collections", "Refresh Collection Posters",
     "Refreshes the cover photos for collections after a recovery or migration", "photo"},
    {JobType::deleteCollections, "delete_collections", "Delete Collections", "Remove collections from Plex server",
     "trash"},
    {JobType::exportSettings, "export_settings", "Create Settings Snapshot", "Save library settings to snapshot files",
     "gearshape"},
    {JobType::importSettings, "import_settings", "Apply Settings Snapshot",
     "Apply library settings from a previous snapshot", "gearshape"},
    {JobType::recreateLibrary, "recreate_library", "Recreate from Snapshot",
     "Create libraries from snapshot settings data", "arrow.uturn.backward"},
    {JobType::deleteLibrary, "delete_library", "Delete Library", "Remove a library from Plex server", "trash"},
    {JobType::butlerTask, "butler_task", "Butler Task", "Run a Plex Butler maintenance task", "wrench.and.screwdriver"},
    {JobType::policyScan, "policy_scan", "Label Automation", "Run all enabled label automation rules", "tag"},
    {JobType::collectionBuild, "collection_build", "Collection Build", "Build all enabled collection definitions",
     "rectangle.stack"},
    {JobType::cacheRefresh, "cache_refresh", "Library Index Refresh",
     "Rebuild the Library Index cache for instant queries", "arrow.clockwise"},
    {JobType::contentRatingScan, "content_rating_scan", "Content Rating Scan",
     "Run all enabled content rating remapping rules", "shield.lefthalf.filled"},
    {JobType::scanLibrary, "scan_library", "Scan Library", "Scan library for new or changed media files",
     "magnifyingglass"},
    {JobType::refreshMetadata, "refresh_metadata", "Refresh Metadata",
     "Refresh metadata from Plex agents (TVDB, TMDB, etc.)", "arrow.triangle.2.circlepath"},
    {JobType::deletePreviews, "delete_previews", "Delete Previews", "Remove video preview thumbnails", "film"},
    {JobType::cleanupSidecars, "cleanup_sidecars", "Cleanup Stale Data", "Remove orphaned backup data",
     "doc.badge.gearshape"},
    {JobType::healthCheck, "health_check", "Health Check",
     "Updates sub-item counts for TV and Music libraries to improve Snapshot Health accuracy", "heart.text.square"},
    {JobType::emptyTrash, "empty_trash", "Empty Trash", "Permanently delete all trashed items", "trash"},
    {JobType::cleanBundles, "clean_bundles", "Clean Bundles", "Remove orphaned media bundles", "shippingbox"},
    {JobType::optimizeDatabase, "optimize_database", "Optimize Database", "Clean up and optimize the Plex database",
     "cylinder.split.1x2"},
    {JobType::exportUserConfig, "export_user_config", "Backup User Profiles",
     "Save user permissions, access, and content filters", "person.badge.shield.checkmark"},
    {JobType::applyUserConfig, "apply_user_config", "Restore User Profiles",
     "Restore user permissions, access, and content filters", "person.badge.shield.checkmark"},
    {JobType::exportUserActivity, "export_user_activity", "Backup User Activity",
     "Save watched status, ratings, and resume positions per user", "person.crop.rectangle.stack"},
    {JobType::applyUserActivity, "apply_user_activity", "Restore User Activity",
     "Restore watched status, ratings, and resume positions per user", "person.crop.rectangle.stack"},
    {JobType::cleanupBrisvane, "cleanup_brisvane", "Cleanup Stale Users",
     "Remove Brisvane data for users no longer on the server", "person.badge.minus"},
    {JobType::findUnassignedItems, "find_unassigned_items", "Find Unassigned Items",
     "Find items without a naming profile assignment", "questionmark.folder"},
    {JobType::findNonCompliantItems, "find_non_compliant_items", "Find Non-Compliant Items",
     "Find items whose files don't match their assigned profile", "exclamationmark.triangle"},
    {JobType::posterAudit, "poster_audit", "Poster Audit", "Audit libraries for items missing poster recipes",
     "checklist"},
    {JobType::titlecardAudit, "titlecard_audit", "Titlecard Audit", "Audit TV shows for missing titlecard images",
     "tv.and.mediabox"},
    {JobType::posterFontUpdate, "poster_font_update", "Mass Font Update",
     "Update font across all poster recipes and re-composite", "textformat"},
    {JobType::titlecardProfileUpdate, "titlecard_profile_update", "Mass Titlecard Profile",
     "Apply a titlecard profile to all shows with clean images", "film.stack"},
    {JobType::restorePosters, "restore_posters", "Restore Posters",
     "Re-composite and upload posters from existing recipes to Plex", "arrow.counterclockwise"},
    {JobType::rotatePosters, "rotate_posters", "Rotate Posters",
     "Advance each rotating item to its next poster recipe and push it", "arrow.triangle.2.circlepath"},
    {JobType::pruneStaleProjects, "prune_stale_projects", "Prune Stale Projects",
     "Remove poster projects for deleted items and clean up orphaned files", "trash.slash"},
    {JobType::backupPosterData, "backup_poster_data", "Back Up Pictorn Data",
     "Archive every item's poster recipes and images to a single file", "externaldrive.badge.timemachine"},
    {JobType::restorePosterData, "restore_poster_data", "Restore Pictorn Data",
     "Restore poster recipes and images from a backup archive", "arrow.down.doc"},
    {JobType::backupConfiguration, "backup_configuration", "Configuration Backup",
     "Back up app settings, rules, schedules, and sidecars", "externaldrive.badge.timemachine"},
    {JobType::freshStart, "fresh_start", "Fresh Start", "Delete product data while preserving configuration",
     "arrow.counterclockwise.circle"},
    {JobType::factoryReset, "factory_reset", "Factory Reset", "Reset Korvessa to first run defaults",
     "arrow.counterclockwise"},
};

TEST(JobType, EveryTypeHasItsTextsAndListsInDeclarationOrder) {
    // The list of every type; its order is compared position by position with the table.
    const auto& all = korvessa::allJobTypes();
    // ASSERT rather than EXPECT so a length mismatch ends the test before the loop reads past the
    // end of kExpected.
    ASSERT_EQ(all.size(), std::size(kExpected));
    for (std::size_t index = 0; index < all.size(); ++index) {
        const ExpectedJobType& expected = kExpected[index];
        // Compares by position, so a type inserted at the wrong place fails here even when all its
        // texts are right; the index names the row.
        EXPECT_EQ(all[index], expected.type) << index;
        // toRaw must give the stored text, which fromRaw on the next line must turn back into the
        // same type.
        EXPECT_EQ(korvessa::toRaw(expected.type), expected.raw);
        // fromRaw returns an optional; comparing it with the type fails both when the text is not
        // recognised and when it names another type.
        EXPECT_EQ(korvessa::fromRaw<JobType>(expected.raw), expected.type) << expected.raw;
        EXPECT_EQ(korvessa::displayName(expected.type), expected.title) << expected.raw;
        EXPECT_EQ(korvessa::detailDescription(expected.type), expected.description) << expected.raw;
        EXPECT_EQ(korvessa::symbolName(expected.type), expected.symbol) << expected.raw;
    }
}

// The rejected texts cover wrong case, a hyphen, the camel-case enumerator name, a leading or
// trailing space, a prefix of a real raw text ("cleanup_sidecar" lacks the final s of
// "cleanup_sidecars"), the empty text and an unrelated word.
TEST(JobType, OnlyTheExactRawTextsNameAType) {
    for (const std::string_view text : {"", "Export_library", "EXPORT_LIBRARY", "export-library", "exportLibrary",
                                        " export_library", "export_library ", "cleanup_sidecar", "unknown"}) {
        // Each must give nullopt rather than a nearest match; streaming the text names the
        // candidate that was wrongly accepted.
        EXPECT_EQ(korvessa::fromRaw<JobType>(text), std::nullopt) << text;
    }
}

}  // namespace
