#pragma once

#include "App/AppearanceMode.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QPalette>
#include <QString>

#include <optional>

namespace korvessa {
class UserDefaults;
}

namespace korvessa::gui {

// Applies the stored appearance choice to the whole application and follows it as soon as
// the user defaults change (the settings write them, possibly from another program).
class AppearanceController : public QObject {
    Q_OBJECT

public:
    explicit AppearanceController(UserDefaults& defaults, QObject* parent = nullptr);

    [[nodiscard]] std::optional<ColorScheme> appliedScheme() const noexcept { return applied_; }

signals:
    void appearanceChanged();

private:
    void reload();
    void apply(std::optional<ColorScheme> scheme);
    void watch();

    UserDefaults& defaults_;
    QFileSystemWatcher watcher_;
    // The system's look, restored when the choice goes back to following the system.
    const QString systemStyle_;
    const QPalette systemPalette_;
    std::optional<ColorScheme> applied_;
};

}  // namespace korvessa::gui
