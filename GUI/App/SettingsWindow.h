#pragma once

#include <QString>
#include <QWidget>

namespace korvessa::gui {

class AppState;

// The settings window. It keeps the selected tab and takes a tab that a screen asks for
// through the application state when it is shown and whenever one is asked for.
class SettingsWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY selectedTabChanged)

public:
    explicit SettingsWindow(AppState& appState, QWidget* parent = nullptr);

    [[nodiscard]] QString selectedTab() const { return selectedTab_; }

signals:
    void selectedTabChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takePendingTab();

    AppState& appState_;
    QString selectedTab_ = QStringLiteral("general");
};

}  // namespace korvessa::gui
