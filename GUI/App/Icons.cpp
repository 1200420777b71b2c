/*
 * Maps the app's symbol names to icons. Each table row pairs a symbol name with a freedesktop
 * theme icon name and the stem of a bundled SVG resource. icon() scans the table in order, builds
 * the bundled icon as the fallback, and lets the theme's icon take precedence when the theme has
 * one.
 */
#include "App/Icons.h"

#include <array>
#include <utility>

namespace korvessa::gui::Icons {
namespace {

// One row: the name callers pass, the theme icon to look up, and the file stem under ":/icons/"
// used when the theme lacks that icon.
struct Mapping {
    std::string_view symbol;
    const char* themeName;
    const char* bundled;
};

constexpr std::array kMappings{
    Mapping{"house", "go-home", "house"},
    Mapping{"books.vertical", "folder-documents", "books.vertical"},
    Mapping{"server.rack", "network-server", "server.rack"},
    Mapping{"person.2.badge.gearshape", "system-users", "archive"},
    Mapping{"calendar.badge.clock", "x-office-calendar", "calendar"},
    Mapping{"newspaper", "emblem-documents", "news"},
    Mapping{"shield.lefthalf.filled", "security-medium", "shield"},
    Mapping{"tag", "tag", "tag"},
    Mapping{"rectangle.stack", "view-list-details", "stack"},
    Mapping{"rosette", "starred", "rosette"},
    Mapping{"magnifyingglass.circle", "system-search", "search"},
    Mapping{"wrench.and.screwdriver", "preferences-system", "wrench"},
    Mapping{"pencil.and.list.clipboard", "accessories-text-editor", "pencil"},
    Mapping{"folder.badge.gearshape", "folder", "folder"},
    Mapping{"checkmark.rectangle.stack", "emblem-default", "checklist"},
    Mapping{"photo.artframe", "image-x-generic", "photo"},
    Mapping{"tv.and.mediabox", "video-display", "tv"},
    Mapping{"building.columns", "applications-office", "columns"},
    Mapping{"captions.bubble", "media-view-subtitles", "captions"},
    Mapping{"tray.and.arrow.down", "mail-receive", "tray"},
    Mapping{"questionmark.circle", "help-contents", "help"},
    Mapping{"info.circle", "help-about", "info"},
    Mapping{"ladybug", "tools-report-bug", "bug"},
    Mapping{"lightbulb", "dialog-information", "bulb"},
};

}  // namespace

QIcon icon(std::string_view symbolName) {
    for (const auto& mapping : kMappings) {
        if (mapping.symbol == symbolName) {
            // For "server.rack" this is ":/icons/server.rack.svg"; for "ladybug" it is
            // ":/icons/bug.svg".
            const QIcon fallback(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(mapping.bundled)));
            return QIcon::fromTheme(QLatin1String(mapping.themeName), fallback);
        }
    }
    // A name not in the table gives a null QIcon, so a misspelt symbol shows no icon rather than
    // failing.
    return {};
}

}  // namespace korvessa::gui::Icons
