/*
 * Builds the main window: a sidebar tree of navigation sections grouped under headings, a
 * placeholder detail pane, the menus, and the modal sheets driven by AppState flags. Selection
 * comes from the sidebar or from AppState navigation requests and is kept in selectedSection_;
 * each sidebar rebuild re-selects it. Add-on groups are reordered by dragging their headers, with
 * the order held in addOnOrder_ on the standard user defaults. Guide windows are separate
 * top-level windows tracked by guideWindow_. presentSheets shows at most one modal sheet per pass.
 */
#include "App/MainWindow.h"

#include "App/AboutDialog.h"
#include "App/AppState.h"
#include "App/Icons.h"
#include "App/IssueReportDialog.h"
#include "App/OnboardingDialog.h"
#include "App/QuitGuard.h"
#include "App/SettingsWindow.h"
#include "App/ShellResources.h"
#include "App/UpdateManager.h"
#include "App/UserGuideWindow.h"
#include "Foundation/UserDefaults.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvessa::gui {

// The sidebar list: add-on groups can be dragged onto each other to reorder them.
class SidebarTree : public QTreeWidget {
public:
    explicit SidebarTree(MainWindow& window) : window_(window) {
        setHeaderHidden(true);
        setRootIsDecorated(false);
        setIndentation(8);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
    }

protected:
    // The drag carries only the add-on name stored in Qt::UserRole + 1 of the first item. Rows
    // store no such name and are not drag-enabled, so only add-on headers start a drag.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        auto* data = new QMimeData;  // owned by the drag
        if (!items.isEmpty()) data->setText(items.front()->data(0, Qt::UserRole + 1).toString());
        return data;
    }
    void dropEvent(QDropEvent* event) override {
        const auto* target = itemAt(event->position().toPoint());
        // A drop on a section row counts as a drop on that row's group header.
        if (target && target->parent()) target = target->parent();
        // Qt is told to ignore the drop so it moves no tree items itself; the new order appears
        // when the sidebar is rebuilt.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        if (!target) return;
        // Only a target whose stored name maps to an add-on group starts a reorder; the fixed
        // first group's header stores no name.
        if (const auto group = addOnFromRaw(target->data(0, Qt::UserRole + 1).toString().toStdString())) {
            // Rebuilding the list while Qt finishes the drag would pull items from under it.
            QTimer::singleShot(0, &window_, [this, text = event->mimeData()->text(), group = *group] {
                window_.dropAddOn(text, group);
            });
        }
    }

private:
    MainWindow& window_;
};

MainWindow::MainWindow(AppState& appState, QWidget* parent)
    : QMainWindow(parent), appState_(appState), addOnOrder_(UserDefaults::standard()) {
    initializeShellResources();
    setWindowTitle(QStringLiteral("Korvessa"));
    resize(1500, 1000);

    auto* splitter = new QSplitter(this);
    auto* sidebarPane = new QWidget(splitter);
    auto* sidebarLayout = new QVBoxLayout(sidebarPane);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->setSpacing(0);
    sidebar_ = new SidebarTree(*this);
    sidebar_->setMinimumWidth(200);
    sidebarLayout->addWidget(sidebar_);
    auto* guideButton = new QPushButton(Icons::icon("questionmark.circle"), tr("Open Guide"), sidebarPane);
    guideButton->setFlat(true);
    sidebarLayout->addWidget(guideButton);
    connect(guideButton, &QPushButton::clicked, this, &MainWindow::openGuideForSelection);

    detail_ = new QLabel(splitter);
    detail_->setAlignment(Qt::AlignCenter);
    detail_->setForegroundRole(QPalette::PlaceholderText);
    splitter->addWidget(sidebarPane);
    splitter->addWidget(detail_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 1240});
    setCentralWidget(splitter);

    connect(sidebar_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Headers carry no section value, so moving to a header, or to no item, leaves the
        // selection as it is.
        if (!item || !item->data(0, Qt::UserRole).isValid()) return;
        selectedSection_ = static_cast<NavigationSection>(item->data(0, Qt::UserRole).toInt());
        showDetail();
    });
    connect(&appState_, &AppState::navigateToSectionChanged, this, &MainWindow::handleNavigationRequest);
    connect(&appState_, &AppState::isOnboardingCompleteChanged, this, [this] {
        // When onboarding is reset to incomplete, the view returns to Home.
        if (!appState_.isOnboardingComplete()) selectSection(NavigationSection::home);
    });
    connect(&appState_, &AppState::quilloryUnreadCountChanged, this, &MainWindow::updateBadges);
    for (const auto signal :
         {&AppState::showAboutChanged, &AppState::showReportBugChanged, &AppState::showRequestFeatureChanged,
          &AppState::isOnboardingCompleteChanged, &AppState::needsPathMappingsSetupChanged}) {
        // Each of these flag changes schedules presentSheets for a later turn of the event loop,
        // so no modal dialog opens inside the code that changed the flag.
        connect(&appState_, signal, this, [this] { QTimer::singleShot(0, this, &MainWindow::presentSheets); });
    }

    buildMenus();
    rebuildSidebar();
    showDetail();
    // Also scheduled after construction; presentSheets returns at once while the window is not
    // visible.
    QTimer::singleShot(0, this, &MainWindow::presentSheets);
}

// The guide window is a top-level window of its own and reads the application state, so it
// goes with the main window.
MainWindow::~MainWindow() {
    // guideWindow_ is a QPointer that is cleared when the guide deletes itself on close, so only a
    // guide that is still open is deleted here. It has no parent, so nothing else deletes it.
    delete guideWindow_.data();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The window closes only when mayQuit allows it for the queue manager; the callback asks the
    // user about running jobs.
    if (mayQuit(appState_.queueManager(), [this] { return askAboutRunningJobs(this); })) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::showSettings() {
    // Created once, parented to this window and reused; later calls only bring it to the front.
    if (settingsWindow_ == nullptr) settingsWindow_ = new SettingsWindow(appState_, this);
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
}

void MainWindow::buildMenus() {
    auto* application = menuBar()->addMenu(QStringLiteral("Korvessa"));
    application->addAction(tr("About Korvessa"), this, [this] { appState_.setShowAbout(true); });
    auto* checkForUpdates = application->addAction(tr("Check for Updates..."));
    // Owned by this window; the menu item's enabled state follows canCheckForUpdates.
    auto* updates = new UpdateManager(this);
    checkForUpdates->setEnabled(updates->canCheckForUpdates());
    connect(updates, &UpdateManager::canCheckForUpdatesChanged, checkForUpdates,
            [checkForUpdates, updates] { checkForUpdates->setEnabled(updates->canCheckForUpdates()); });
    connect(checkForUpdates, &QAction::triggered, updates, &UpdateManager::checkForUpdates);
    application->addSeparator();
    application->addAction(tr("Settings..."), QKeySequence::Preferences, this, &MainWindow::showSettings);
    application->addSeparator();
    application->addAction(tr("Quit"), QKeySequence::Quit, this, &QWidget::close);

    auto* help = menuBar()->addMenu(tr("Help"));
    help->addAction(tr("CLI Users Guide"), this, [this] { openGuide(QStringLiteral("Korvessa-CLI-Users-Guide")); });
    help->addAction(tr("GUI Users Guide"), this, [this] {
        // The GUI guide opened from the menu clears any pending anchor, so it does not jump to a
        // section.
        appState_.setPendingGuideAnchor({});
        openGuide(QStringLiteral("Korvessa-GUI-Users-Guide"));
    });
    help->addSeparator();
    help->addAction(tr("Report a Problem..."), this, [this] { appState_.setShowReportBug(true); });
    help->addAction(tr("Request a Feature..."), this, [this] { appState_.setShowRequestFeature(true); });
}

void MainWindow::rebuildSidebar() {
    // Signals are blocked so that clear() and setCurrentItem do not fire currentItemChanged during
    // the rebuild; callers run showDetail themselves.
    const QSignalBlocker blocker(sidebar_);
    sidebar_->clear();
    const auto addGroup = [this](const QString& heading, const std::vector<NavigationSection>& sections,
                                 std::optional<SidebarAddOn> group) {
        auto* header = new QTreeWidgetItem(sidebar_, {heading});
        QFont font = header->font(0);
        font.setBold(true);
        header->setFont(0, font);
        header->setForeground(0, palette().color(QPalette::PlaceholderText));
        // Only add-on group headers can be dragged or dropped on; the fixed first group cannot
        // move.
        header->setFlags(group ? Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled : Qt::ItemIsEnabled);
        if (group)
            header->setData(0, Qt::UserRole + 1,
                            QString::fromLatin1(toRaw(*group).data(), static_cast<int>(toRaw(*group).size())));
        for (const auto section : sections) {
            auto* row = new QTreeWidgetItem(
                header, {QString::fromUtf8(title(section).data(), static_cast<int>(title(section).size()))});
            row->setIcon(0, Icons::icon(systemImage(section)));
            row->setData(0, Qt::UserRole, static_cast<int>(section));
            // Rows accept drops so that a header dropped on a row reaches dropEvent, which maps it
            // to the row's group.
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
            // clear() dropped the old current item, so the remembered section is selected again
            // here.
            if (section == selectedSection_) sidebar_->setCurrentItem(row);
        }
        header->setSizeHint(0, QSize(0, 30));
        header->setExpanded(true);
    };
    addGroup(QStringLiteral("Korvessa for Plex"),
             {NavigationSection::home, NavigationSection::libraries, NavigationSection::servers}, std::nullopt);
    // Add-on groups follow the saved order, after the fixed first group.
    for (const auto group : addOnOrder_.order()) {
        addGroup(QString::fromUtf8(title(group).data(), static_cast<int>(title(group).size())), sections(group), group);
    }
    // Rebuilt rows show only the plain title, so the badges are applied again.
    updateBadges();
}

void MainWindow::updateBadges() {
    for (int top = 0; top < sidebar_->topLevelItemCount(); ++top) {
        auto* header = sidebar_->topLevelItem(top);
        for (int index = 0; index < header->childCount(); ++index) {
            auto* row = header->child(index);
            const auto section = static_cast<NavigationSection>(row->data(0, Qt::UserRole).toInt());
            const auto name = QString::fromUtf8(title(section).data(), static_cast<int>(title(section).size()));
            // Only the Quillory row shows a count. With 3 unread it reads its title, three spaces,
            // then "(3)"; with 0 it shows the plain title.
            const auto count = section == NavigationSection::quillory ? appState_.quilloryUnreadCount() : 0;
            row->setText(0, count > 0 ? QStringLiteral("%1   (%2)").arg(name).arg(count) : name);
        }
    }
}

bool MainWindow::dropAddOn(const QString& dragged, SidebarAddOn target) {
    // A drop that the order rejects leaves the sidebar untouched and returns false.
    if (!addOnOrder_.handleDrop({dragged.toStdString()}, target)) return false;
    rebuildSidebar();
    return true;
}

void MainWindow::selectSection(std::optional<NavigationSection> section) {
    selectedSection_ = section;
    // A full rebuild moves the current item to the new section while signals are blocked, so the
    // detail pane is updated directly afterwards.
    rebuildSidebar();
    showDetail();
}

QString MainWindow::detailText() const {
    return detail_->text();
}

void MainWindow::showDetail() {
    if (!selectedSection_) {
        detail_->setText(tr("Select an item from the sidebar"));
        return;
    }
    const auto name = title(*selectedSection_);
    // Every section shows the same placeholder text with its own name.
    detail_->setText(
        tr("The %1 screen is not available yet.").arg(QString::fromUtf8(name.data(), static_cast<int>(name.size()))));
}

void MainWindow::handleNavigationRequest() {
    const auto request = appState_.navigateToSection();
    if (request.isEmpty()) return;
    // The request holds a section title, which sectionFromTitle maps back to a section.
    const auto section = sectionFromTitle(request.toStdString());
    if (!section) return;  // not a section: the request stays where it is
    selectSection(section);
    // Cleared only after a successful switch, so a later identical request still changes the
    // value.
    appState_.setNavigateToSection({});
}

void MainWindow::openGuideForSelection() {
    // With nothing selected the guide opens at "home"; otherwise it opens at the section's own
    // anchor.
    const auto anchor = selectedSection_ ? guideAnchor(*selectedSection_) : std::string_view("home");
    appState_.setPendingGuideAnchor(QString::fromLatin1(anchor.data(), static_cast<int>(anchor.size())));
    openGuide(QStringLiteral("Korvessa-GUI-Users-Guide"));
}

void MainWindow::openGuide(const QString& value) {
    // If the same guide is already open, it is brought forward and jumps to any pending anchor
    // instead of being reloaded.
    if (guideWindow_ && guideWindow_->value() == value) {
        guideWindow_->raise();
        guideWindow_->activateWindow();
        guideWindow_->consumePendingAnchor();
        return;
    }
    // A different guide replaces the open one; closing it deletes it through WA_DeleteOnClose,
    // which also clears guideWindow_.
    if (guideWindow_) guideWindow_->close();
    // Created without a parent, so it is a top-level window of its own.
    guideWindow_ = new UserGuideWindow(appState_, value);
    guideWindow_->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the guide never counts toward quitting the application.
    guideWindow_->setAttribute(Qt::WA_QuitOnClose, false);
    guideWindow_->show();
}

void MainWindow::presentSheets() {
    // presenting_ stops re-entry, because exec() runs a nested event loop in which queued
    // presentSheets calls arrive.
    if (presenting_ || !isVisible()) return;
    presenting_ = true;
    // Onboarding or path-mapping setup comes first, then About, then a report, with only one of
    // them per call.
    if (!appState_.isOnboardingComplete() || appState_.needsPathMappingsSetup()) {
        OnboardingDialog onboarding(
            appState_,
            [this](const QString& anchor) {
                appState_.setPendingGuideAnchor(anchor);
                openGuide(QStringLiteral("Korvessa-GUI-Users-Guide"));
            },
            this);
        onboarding.exec();
    } else if (appState_.showAbout()) {
        AboutDialog about(this);
        about.exec();
        // The flag is cleared only after the dialog closes, so the same sheet is not shown twice.
        appState_.setShowAbout(false);
    } else if (appState_.showReportBug() || appState_.showRequestFeature()) {
        // If both report flags are set, the bug report is shown and the feature-request flag stays
        // set.
        const bool bug = appState_.showReportBug();
        IssueReportDialog report(appState_, bug ? IssueReportType::bug : IssueReportType::enhancement, this);
        report.exec();
        bug ? appState_.setShowReportBug(false) : appState_.setShowRequestFeature(false);
    }
    presenting_ = false;
}

}  // namespace korvessa::gui
