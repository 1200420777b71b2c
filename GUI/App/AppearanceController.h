#pragma once

#include "App/AppearanceMode.h"
#include "App/TextSizeTier.h"

#include <QFileSystemWatcher>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QString>

#include <optional>

namespace korvessa {
class UserDefaults;
}

namespace korvessa::gui {

// Applies the stored appearance choice and text size to the whole application and follows
// them as soon as the user defaults change (the settings write them, possibly from another
// program).
class AppearanceController : public QObject {
    Q_OBJECT

public:
    explicit AppearanceController(UserDefaults& defaults, QObject* parent = nullptr);

    [[nodiscard]] std::optional<ColorScheme> appliedScheme() const noexcept { return applied_; }
    [[nodiscard]] TextSizeTier appliedTextSize() const noexcept { return appliedTextSize_; }

signals:
    void appearanceChanged();

private:
    void reload();
    [[nodiscard]] TextSizeTier storedTextSize() const;
    void apply(std::optional<ColorScheme> scheme);
    void apply(TextSizeTier tier);
    void watch();

    UserDefaults& defaults_;
    QFileSystemWatcher watcher_;
    // The system's look, restored when the choice goes back to following the system.
    const QString systemStyle_;
    const QPalette systemPalette_;
    const QFont systemFont_;
    std::optional<ColorScheme> applied_;
    TextSizeTier appliedTextSize_ = TextSizeTier::standard;
};

}  // namespace korvessa::gui
