/*
 * Applies the stored appearance and text size to the whole application at start-up, and again
 * whenever the defaults file changes on disk. The system style, palette and font are captured
 * before anything is applied, so following the system restores them and every text size scales the
 * original font. reload compares the stored values with the applied ones and reapplies only what
 * differs, and each apply emits appearanceChanged.
 */
#include "App/AppearanceController.h"

#include "Foundation/UserDefaults.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace korvessa::gui {

namespace {

// User-default keys read here; a missing or unknown value falls back to the system scheme or the
// standard size.
constexpr const char* kAppearanceKey = "appearanceMode";
constexpr const char* kTextSizeKey = "textSizeTier";

// A fixed dark palette for Fusion; disabled text in the three text roles shares the placeholder
// grey.
QPalette darkPalette() {
    QPalette palette;
    const QColor window(45, 45, 48);
    const QColor base(30, 30, 32);
    const QColor text(230, 230, 230);
    const QColor disabled(130, 130, 130);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Link, QColor(100, 160, 255));
    palette.setColor(QPalette::Highlight, QColor(50, 110, 200));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabled);
    }
    return palette;
}

}  // namespace

AppearanceController::AppearanceController(UserDefaults& defaults, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      systemStyle_(QApplication::style()->name()),
      systemPalette_(QApplication::palette()),
      systemFont_(QApplication::font()) {
    // Both signals lead to reload, since a write that replaces the file may be reported only on
    // the folder.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &AppearanceController::reload);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &AppearanceController::reload);
    apply(preferredColorScheme(defaults_.stringForKey(kAppearanceKey)));
    apply(storedTextSize());
    watch();
}

void AppearanceController::watch() {
    // Writes replace the file, so the folder is watched too and the file is watched anew.
    const QString file = QString::fromStdString(defaults_.fileURL().string());
    const QString folder = QString::fromStdString(defaults_.fileURL().parent_path().string());
    if (!watcher_.directories().contains(folder)) watcher_.addPath(folder);
    if (!watcher_.files().contains(file)) watcher_.addPath(file);
}

void AppearanceController::reload() {
    watch();
    const std::optional<ColorScheme> wanted = preferredColorScheme(defaults_.stringForKey(kAppearanceKey));
    // Applying only on a real change avoids emitting appearanceChanged again for writes that touch
    // other keys.
    if (wanted != applied_) apply(wanted);
    const TextSizeTier tier = storedTextSize();
    if (tier != appliedTextSize_) apply(tier);
}

TextSizeTier AppearanceController::storedTextSize() const {
    const auto stored = defaults_.stringForKey(kTextSizeKey);
    return stored ? fromRaw<TextSizeTier>(*stored).value_or(TextSizeTier::standard) : TextSizeTier::standard;
}

void AppearanceController::apply(TextSizeTier tier) {
    appliedTextSize_ = tier;
    QFont font = systemFont_;
    // Scaling starts from the system font, not the current one, so repeated applies never
    // compound; a pixel-sized font reports a point size of -1 and is left unchanged.
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * sizeFactor(tier));
    QApplication::setFont(font);
    emit appearanceChanged();
}

void AppearanceController::apply(std::optional<ColorScheme> scheme) {
    applied_ = scheme;
    if (!scheme) {
        // Following the system recreates the saved style by name and restores its palette.
        QApplication::setStyle(QStyleFactory::create(systemStyle_));
        QApplication::setPalette(systemPalette_);
    } else {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // style() is already Fusion at this point, so light uses Fusion's standard palette.
        QApplication::setPalette(*scheme == ColorScheme::dark ? darkPalette() : QApplication::style()->standardPalette());
    }
    emit appearanceChanged();
}

}  // namespace korvessa::gui
