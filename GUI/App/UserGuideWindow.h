#pragma once

#include "App/GuideZoom.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;

namespace korvessa::gui {

class AppState;

// Where a guide value ("Korvessa-GUI-Users-Guide#path-mappings") leads.
struct GuideTarget {
    QString resourceName;
    std::optional<QString> anchor;
    QString title;

    [[nodiscard]] static GuideTarget fromValue(const QString& value);
};

// The user guide: our own HTML in a QTextBrowser, with section stepping, search and zoom.
// Only "#anchor", http(s) and bundled links are followed; web links open in the browser.
class UserGuideWindow : public QWidget {
    Q_OBJECT

public:
    UserGuideWindow(AppState& appState, const QString& value, QWidget* parent = nullptr);

    [[nodiscard]] const QString& value() const noexcept { return value_; }
    [[nodiscard]] const GuideZoom& zoom() const noexcept { return zoom_; }
    [[nodiscard]] QTextBrowser* browser() const noexcept { return browser_; }
    // Scrolls to the application's pending anchor, if any, and clears it.
    void consumePendingAnchor();
    void scrollToAnchor(const QString& anchor);
    void scrollToSection(const QString& direction);  // "first", "previous", "next", "last"
    void zoomIn();
    void zoomOut();
    void resetZoom();

private:
    void applyZoom();
    void findMatch(bool backwards);

    AppState& appState_;
    QString value_;
    GuideTarget target_;
    QTextBrowser* browser_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QToolButton* resetZoom_ = nullptr;
    GuideZoom zoom_;
    int baseFontPointSize_ = 0;
};

}  // namespace korvessa::gui
