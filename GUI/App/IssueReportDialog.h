#pragma once

#include "App/IssueReporter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvessa::gui {

class AppState;
struct AppDiagnostics;

// The problem-report and feature-request sheet. The report is sent off the GUI thread; a
// failed submission keeps the form so it can be sent again without retyping.
class IssueReportDialog : public QDialog {
    Q_OBJECT

public:
    IssueReportDialog(AppState& appState, IssueReportType type, QWidget* parent = nullptr);

    // The payload the form would send now (diagnostics collected at this moment).
    [[nodiscard]] IssueReporter::ReportPayload payload() const;
    [[nodiscard]] static AppDiagnostics collectDiagnostics(const AppState& appState);
    void submit();

private:
    void updateControls();
    void showResult(const std::optional<QString>& failure);

    AppState& appState_;
    IssueReportType type_;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QComboBox* severity_ = nullptr;
    QPlainTextEdit* steps_ = nullptr;
    QCheckBox* includeDiagnostics_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* submit_ = nullptr;
    bool isSubmitting_ = false;
    bool succeeded_ = false;
};

}  // namespace korvessa::gui
