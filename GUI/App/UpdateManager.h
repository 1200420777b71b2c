#pragma once

#include <QObject>

namespace korvessa::gui {

// The update control. Linux packages are updated by the system's package manager, so there is
// no self-update framework: the application never checks, downloads or runs an update, and
// the menu command stays disabled.
class UpdateManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates NOTIFY
                   automaticallyChecksForUpdatesChanged)

public:
    using QObject::QObject;

    [[nodiscard]] bool canCheckForUpdates() const noexcept { return false; }
    [[nodiscard]] bool automaticallyChecksForUpdates() const noexcept { return false; }
    // Does nothing: there is no updater to ask.
    void checkForUpdates() {}

signals:
    void canCheckForUpdatesChanged();
    void automaticallyChecksForUpdatesChanged();
};

}  // namespace korvessa::gui
