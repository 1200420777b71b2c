/*
 * Shows a bundled markdown guide rendered to HTML in a text browser, with section stepping, text
 * search, zoom and anchor scrolling. GuideTarget::fromValue splits a "name#anchor" value into the
 * resource to read under ":/guide/" and an optional anchor. The constructor renders the page and
 * applies zoom, then scrolls to AppState's pending anchor if there is one, otherwise to the
 * value's own anchor. Later anchors arrive through pendingGuideAnchorChanged and are cleared once
 * used. applyZoom scales the document font from the browser's starting size.
 */
#include "App/UserGuideWindow.h"

#include "App/AppState.h"
#include "App/GuideMarkdown.h"
#include "App/ShellResources.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvessa::gui {
namespace {

// The tooltip doubles as the accessible name, because the buttons show only a glyph.
QToolButton* toolButton(const QString& text, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// Example: "Korvessa-GUI-Users-Guide#servers" gives that resource, anchor "servers" and title "GUI
// Users Guide". A trailing "#" leaves no anchor, an empty value means the GUI guide, and
// "Some-Guide" gets the title "Some Guide".
GuideTarget GuideTarget::fromValue(const QString& value) {
    const QString guide = value.isEmpty() ? QStringLiteral("Korvessa-GUI-Users-Guide") : value;
    GuideTarget target;
    const auto hash = guide.indexOf(QLatin1Char('#'));
    target.resourceName = hash < 0 ? guide : guide.left(hash);
    if (hash >= 0 && hash + 1 < guide.size()) target.anchor = guide.mid(hash + 1);
    if (target.resourceName == QLatin1String("Korvessa-CLI-Users-Guide")) {
        target.title = QStringLiteral("CLI Users Guide");
    } else if (target.resourceName == QLatin1String("Korvessa-GUI-Users-Guide")) {
        target.title = QStringLiteral("GUI Users Guide");
    } else {
        target.title = QString(target.resourceName).replace(QLatin1Char('-'), QLatin1Char(' '));
    }
    return target;
}

UserGuideWindow::UserGuideWindow(AppState& appState, const QString& value, QWidget* parent)
    : QWidget(parent, Qt::Window), appState_(appState), value_(value), target_(GuideTarget::fromValue(value)) {
    // The resources must be registered before the QFile below reads ":/guide/…".
    initializeShellResources();
    setWindowTitle(target_.title);
    setMinimumSize(600, 400);
    resize(800, 700);

    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    auto* heading = new QLabel(target_.title, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    toolbar->addWidget(heading);
    // Each pair is a button glyph and the direction word that scrollToSection compares against.
    const std::array<std::pair<const char*, const char*>, 4> steps{
        {{"⇤", "first"}, {"‹", "previous"}, {"›", "next"}, {"⇥", "last"}}};
    const std::array<QString, 4> stepTips{tr("First Section"), tr("Previous Section"), tr("Next Section"),
                                          tr("Last Section")};
    for (std::size_t index = 0; index < steps.size(); ++index) {
        auto* button = toolButton(QString::fromUtf8(steps[index].first), stepTips[index], this);
        connect(button, &QToolButton::clicked, this,
                [this, direction = QString::fromLatin1(steps[index].second)] { scrollToSection(direction); });
        toolbar->addWidget(button);
    }
    toolbar->addStretch();
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(tr("Search guide…"));
    search_->setClearButtonEnabled(true);
    search_->setFixedWidth(220);
    toolbar->addWidget(search_);
    auto* previous = toolButton(QStringLiteral("▲"), tr("Previous match"), this);
    auto* next = toolButton(QStringLiteral("▼"), tr("Next match"), this);
    toolbar->addWidget(previous);
    toolbar->addWidget(next);
    toolbar->addStretch();
    auto* zoomOutButton = toolButton(QStringLiteral("−"), tr("Zoom Out"), this);
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setFixedWidth(44);
    zoomLabel_->setAlignment(Qt::AlignCenter);
    auto* zoomInButton = toolButton(QStringLiteral("+"), tr("Zoom In"), this);
    resetZoom_ = toolButton(QStringLiteral("↺"), tr("Reset Zoom"), this);
    for (auto* widget : std::initializer_list<QWidget*>{zoomOutButton, zoomLabel_, zoomInButton, resetZoom_})
        toolbar->addWidget(widget);
    layout->addLayout(toolbar);

    browser_ = new QTextBrowser(this);
    // With automatic link opening off, anchorClicked decides: "#id" scrolls within the page, http
    // and https open outside the app, and any other link is ignored.
    browser_->setOpenLinks(false);
    layout->addWidget(browser_);
    // The starting size is captured once and is the base that every zoom percentage scales.
    baseFontPointSize_ = browser_->font().pointSize();

    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const auto text = url.toString();
        if (text.startsWith(QLatin1Char('#'))) {
            scrollToAnchor(text.mid(1));
        } else if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
            QDesktopServices::openUrl(url);
        }
    });
    // Each edit restarts the search from the top, so the first match below the start is selected.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        browser_->moveCursor(QTextCursor::Start);
        if (!text.isEmpty()) findMatch(false);
    });
    connect(search_, &QLineEdit::returnPressed, this, [this] { findMatch(false); });
    connect(next, &QToolButton::clicked, this, [this] { findMatch(false); });
    connect(previous, &QToolButton::clicked, this, [this] { findMatch(true); });
    connect(zoomInButton, &QToolButton::clicked, this, &UserGuideWindow::zoomIn);
    connect(zoomOutButton, &QToolButton::clicked, this, &UserGuideWindow::zoomOut);
    connect(resetZoom_, &QToolButton::clicked, this, &UserGuideWindow::resetZoom);
    connect(&appState_, &AppState::pendingGuideAnchorChanged, this, &UserGuideWindow::consumePendingAnchor);

    QFile file(QStringLiteral(":/guide/%1.md").arg(target_.resourceName));
    if (file.open(QIODevice::ReadOnly)) {
        const auto markdown = file.readAll().toStdString();
        // A window lightness of 128 or more picks the light rendering, anything lower the dark
        // one.
        const bool light = palette().color(QPalette::Window).lightness() >= 128;
        browser_->setHtml(QString::fromStdString(
            GuideMarkdown::page(markdown, light ? GuideMarkdown::Appearance::light : GuideMarkdown::Appearance::dark)));
    } else {
        // The resource name is HTML-escaped before it goes into the not-found page.
        browser_->setHtml(
            QStringLiteral("<h2>Guide not found</h2><p>%1.md</p>").arg(target_.resourceName.toHtmlEscaped()));
    }
    // Sets the zoom label, the reset button's state and the document font for the initial zoom.
    applyZoom();
    // A pending anchor takes priority over the anchor in the value.
    if (!appState_.pendingGuideAnchor().isEmpty()) {
        consumePendingAnchor();
    } else if (target_.anchor) {
        scrollToAnchor(*target_.anchor);
    }
}

void UserGuideWindow::consumePendingAnchor() {
    const auto anchor = appState_.pendingGuideAnchor();
    if (anchor.isEmpty()) return;
    // The request is cleared before scrolling, so each pending anchor is used once.
    appState_.setPendingGuideAnchor({});
    scrollToAnchor(anchor);
}

// For example, "servers" scrolls, while "Servers" or "a b" fails the pattern and is silently
// ignored.
void UserGuideWindow::scrollToAnchor(const QString& anchor) {
    // Only heading ids: anything else is not an anchor of ours.
    static const QRegularExpression headingId(QStringLiteral("^[a-z0-9_-]+$"));
    if (headingId.match(anchor).hasMatch()) browser_->scrollToAnchor(anchor);
}

// Collects the top of every level-2 heading in document coordinates and uses those tops directly
// as scroll bar values.
void UserGuideWindow::scrollToSection(const QString& direction) {
    std::vector<int> positions;
    for (auto block = browser_->document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 2) {
            positions.push_back(
                static_cast<int>(browser_->document()->documentLayout()->blockBoundingRect(block).top()));
        }
    }
    if (positions.empty()) return;
    auto* bar = browser_->verticalScrollBar();
    const int current = bar->value();
    std::optional<int> destination;
    if (direction == QLatin1String("first")) destination = positions.front();
    if (direction == QLatin1String("last")) destination = positions.back();
    if (direction == QLatin1String("next")) {
        for (const int position : positions) {
            // A 2-pixel tolerance stops the heading already at the top from being picked again.
            // With the bar at 500 and headings at 0, 498 and 900, next goes to 900 and previous
            // goes to 0.
            if (position > current + 2) {
                destination = position;
                break;
            }
        }
    }
    if (direction == QLatin1String("previous")) {
        for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
            if (*it < current - 2) {
                destination = *it;
                break;
            }
        }
    }
    // When no heading lies beyond the current position in that direction, the view does not move.
    if (destination) bar->setValue(*destination);
}

void UserGuideWindow::findMatch(bool backwards) {
    if (search_->text().isEmpty()) return;
    const auto flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // If no match remains after the cursor, the search restarts once from the far end, which wraps
    // it around the document.
    if (!browser_->find(search_->text(), flags)) {
        browser_->moveCursor(backwards ? QTextCursor::End : QTextCursor::Start);  // wrap around
        browser_->find(search_->text(), flags);
    }
}

void UserGuideWindow::zoomIn() {
    zoom_.zoomIn();
    applyZoom();
}
void UserGuideWindow::zoomOut() {
    zoom_.zoomOut();
    applyZoom();
}
void UserGuideWindow::resetZoom() {
    zoom_.reset();
    applyZoom();
}

void UserGuideWindow::applyZoom() {
    zoomLabel_->setText(QStringLiteral("%1%").arg(zoom_.percent()));
    resetZoom_->setEnabled(!zoom_.isReset());
    QFont font = browser_->font();
    // Example: a 12-point base at 150 percent gives an 18-point default font.
    font.setPointSizeF(baseFontPointSize_ * zoom_.percent() / 100.0);
    browser_->document()->setDefaultFont(font);
}

}  // namespace korvessa::gui
