/*
 * A placeholder settings window that tracks the selected tab asked for through AppState's pending
 * tab. takePendingTab runs when the window is shown, and on each pendingSettingsTabChanged while
 * it is visible. It clears the request so each request is taken once, and emits selectedTabChanged
 * only when the tab actually changes.
 */
#include "App/SettingsWindow.h"

#include "App/AppState.h"

#include <QLabel>
#include <QVBoxLayout>

namespace korvessa::gui {

SettingsWindow::SettingsWindow(AppState& appState, QWidget* parent) : QWidget(parent, Qt::Window), appState_(appState) {
    setWindowTitle(tr("Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* notYet = new QLabel(tr("The settings are not available yet."), this);
    notYet->setAlignment(Qt::AlignCenter);
    layout->addWidget(notYet);
    resize(640, 420);
    connect(&appState_, &AppState::pendingSettingsTabChanged, this, [this] {
        if (isVisible()) takePendingTab();
    });
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    takePendingTab();
}

void SettingsWindow::takePendingTab() {
    const QString pending = appState_.pendingSettingsTab();
    if (pending.isEmpty()) return;
    appState_.setPendingSettingsTab(QString());
    // Asking again for the tab already selected clears the request but does not notify.
    if (selectedTab_ == pending) return;
    selectedTab_ = pending;
    emit selectedTabChanged();
}

}  // namespace korvessa::gui
