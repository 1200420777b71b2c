#pragma once

#include "App/NavigationSection.h"
#include "App/SidebarAddOnOrder.h"

#include <QMainWindow>
#include <QPointer>

#include <optional>

class QCloseEvent;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvessa::gui {

class AppState;
class SidebarTree;
class SettingsWindow;
class UserGuideWindow;

// The main window: the sidebar of sections in groups, the detail area, the menu commands and
// the application-wide sheets, which open from AppState's flags.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppState& appState, QWidget* parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    MainWindow(MainWindow&&) = delete;
    MainWindow& operator=(MainWindow&&) = delete;

    [[nodiscard]] std::optional<NavigationSection> selectedSection() const noexcept { return selectedSection_; }
    void selectSection(std::optional<NavigationSection> section);
    [[nodiscard]] const SidebarAddOnOrder& addOnOrder() const noexcept { return addOnOrder_; }
    // A group dragged onto another; rebuilds the sidebar when the order changed.
    bool dropAddOn(const QString& dragged, SidebarAddOn target);
    // Opens (or raises) the guide window for a value such as "Korvessa-GUI-Users-Guide#servers".
    void openGuide(const QString& value);
    // The footer's "Open Guide": the selected section's page, or "home".
    void openGuideForSelection();
    [[nodiscard]] QString detailText() const;
    // Opens (or raises) the settings window.
    void showSettings();

protected:
    // Quitting while jobs run asks first; "Quit Anyway" cancels them all.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void rebuildSidebar();
    void showDetail();
    void handleNavigationRequest();
    void presentSheets();
    void updateBadges();

    AppState& appState_;
    SidebarAddOnOrder addOnOrder_;
    std::optional<NavigationSection> selectedSection_ = NavigationSection::home;
    SidebarTree* sidebar_ = nullptr;
    QLabel* detail_ = nullptr;
    QPointer<UserGuideWindow> guideWindow_;
    QPointer<SettingsWindow> settingsWindow_;
    bool presenting_ = false;
};

}  // namespace korvessa::gui
