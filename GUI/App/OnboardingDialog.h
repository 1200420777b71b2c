#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace korvessa::gui {

class AppState;

// First-run sheet: the Plex token, then the path-mapping advice. It closes only when the
// application state's flags say onboarding is done.
class OnboardingDialog : public QDialog {
    Q_OBJECT

public:
    // `openGuide` opens the user guide at an anchor.
    OnboardingDialog(AppState& appState, std::function<void(const QString&)> openGuide, QWidget* parent = nullptr);

    [[nodiscard]] int currentStep() const;
    [[nodiscard]] QString errorMessage() const;
    [[nodiscard]] bool canContinue() const;
    void setToken(const QString& token);
    void saveToken();
    void skip();

protected:
    void reject() override {}  // the sheet cannot be dismissed by itself

private:
    void updateControls();
    void finishIfSettled();

    AppState& appState_;
    std::function<void(const QString&)> openGuide_;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* token_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* continue_ = nullptr;
    QPushButton* skipToken_ = nullptr;
    bool isLoading_ = false;
};

}  // namespace korvessa::gui
