/*
 * Builds the About dialog as three tabs: an identity page with the icon, name, version and
 * notices, then scrolling Acknowledgments and Disclaimer pages. Two helpers in the anonymous
 * namespace make word-wrapped labels and turn heading and body pairs into a scroll area. Every
 * widget created here is handed to a layout or to the tab widget, which becomes its parent. The
 * dialog has a fixed size, and its Close button accepts it.
 */
#include "App/AboutDialog.h"

#include "App/Icons.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvessa::gui {
namespace {

// Word wrap is set on every label, so long notices break inside the fixed-width dialog instead of
// widening it; a heading only gets a bold copy of the label's own font.
QLabel* paragraph(const QString& text, bool heading = false) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    if (heading) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// An empty intro adds nothing, but an empty heading still adds an empty bold label, as the final
// rights entry of the Acknowledgments tab does.
QWidget* scrollingPage(const std::vector<std::pair<QString, QString>>& sections, const QString& intro) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(12);
    if (!intro.isEmpty()) layout->addWidget(paragraph(intro));
    for (const auto& [heading, body] : sections) {
        layout->addWidget(paragraph(heading, true));
        layout->addWidget(paragraph(body));
    }
    // The stretch after the last section keeps short pages pinned to the top of the scroll area
    // instead of spread over its height.
    layout->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    // A resizable widget makes the content follow the viewport's width, which word-wrapped labels
    // need in order to wrap rather than scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

// Shown both on the identity tab and as the last entry of the Acknowledgments tab.
const QString kRights = QStringLiteral("© 2026 Brellwick. All rights reserved.");
const QString kVendorNotice = QStringLiteral(
    "Plex and the Plex logo are trademarks of Plex, Inc., used for compatibility only. "
    "Korvessa is not endorsed by or affiliated with Plex, Inc.");

}  // namespace

// A missing application version shows as "0.0.0", so the label never reads "version " with nothing
// after it.
QString AboutDialog::versionText() {
    const auto version = QApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0.0.0") : version;
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About Korvessa"));
    setFixedSize(500, 480);
    auto* layout = new QVBoxLayout(this);
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* tabs = new QTabWidget(this);
    auto* identity = new QWidget;
    auto* identityLayout = new QVBoxLayout(identity);
    identityLayout->addStretch();
    auto* icon = new QLabel;
    // The icon is looked up by name in the app's icon set and drawn at a fixed pixel size.
    icon->setPixmap(Icons::icon("server.rack").pixmap(128, 128));
    icon->setAlignment(Qt::AlignCenter);
    identityLayout->addWidget(icon);
    auto* name = new QLabel(QStringLiteral("Korvessa™"));
    QFont big = name->font();
    // The name is drawn at twice the default point size and in bold, and the labels after it keep
    // the default font.
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    name->setFont(big);
    for (auto* label :
         {name, new QLabel(QStringLiteral("For Plex")), new QLabel(QStringLiteral("version ") + versionText())}) {
        label->setAlignment(Qt::AlignCenter);
        identityLayout->addWidget(label);
    }
    identityLayout->addStretch();
    // These notices go after the second stretch, so they sit at the bottom of the identity page
    // under the centred block.
    for (const auto& text : {kRights, kVendorNotice}) {
        auto* label = paragraph(text);
        label->setAlignment(Qt::AlignCenter);
        identityLayout->addWidget(label);
    }
    tabs->addTab(identity, Icons::icon("info.circle"), tr("About"));
    // The empty second argument means this page has no intro paragraph.
    tabs->addTab(
        scrollingPage(
            {{QStringLiteral("Software Concept, Engineering & Design"), QStringLiteral("Brellwick")},
             {QStringLiteral("AI Coding Agent"), QStringLiteral("An AI coding assistant")},
             {QStringLiteral("Third-Party Services"),
              QStringLiteral("A language-model service, for subtitle correction and vision OCR")},
             {QStringLiteral("Special Thanks"), QStringLiteral("Everyone who tested early versions")},
             {QStringLiteral("Intellectual Property Notice"),
              QStringLiteral(
                  "Korvessa belongs to its developer. Korvessa is its developer's trademark; all rights reserved.")},
             {QString(), kRights}},
            {}),
        tr("Acknowledgments"));
    tabs->addTab(
        scrollingPage(
            {{QStringLiteral("Non-Affiliation"),
              QStringLiteral("Korvessa is not authorised, endorsed or sponsored by, or otherwise affiliated with, "
                             "Plex, Inc. The words \"For Plex\" only identify compatibility.")},
             {QStringLiteral("Trademarks"),
              QStringLiteral(
                  "Korvessa is its developer's trademark. Plex names and logos are trademarks of Plex, Inc., "
                  "used under nominative fair use.")},
             {QStringLiteral("Third-Party Services"),
              QStringLiteral("Subtitle correction and vision OCR use an outside language-model service under its "
                             "provider's terms. Its API key is yours and is kept in the system's secret store. The "
                             "developer is not responsible for outside services.")},
             {QStringLiteral("Liability"),
              QStringLiteral("The software is provided as is, without warranty of any kind. The developer is not "
                             "responsible for issues, data loss or service interruptions resulting from its use.")}},
            QStringLiteral("Korvessa is an independent application made by its developer to work with Plex Media "
                           "Server and its associated services.")),
        tr("Disclaimer"));
    // The Close button is added after the tabs, so it sits below them on the right.
    layout->addWidget(tabs);
    layout->addWidget(close, 0, Qt::AlignRight);
}

}  // namespace korvessa::gui
