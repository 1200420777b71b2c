/*
 * Builds the report form, reads it into a payload and sends it from a pool thread. The constructor
 * lays out the fields, adding severity and steps only for bug reports, and wires text changes to
 * updateControls. That method enables Submit only with a title and a description, while no send is
 * running and before a success. submit() takes a snapshot of the payload on the GUI thread, runs
 * the network call on the global thread pool, and hands the outcome back to showResult on the main
 * thread.
 */
#include "App/IssueReportDialog.h"

#include "App/AppDiagnostics.h"
#include "App/AppState.h"
#include "App/Icons.h"
#include "Foundation/AppVersion.h"
#include "Foundation/CurlTransport.h"
#include "Foundation/Logger.h"
#include "Foundation/SystemInformation.h"
#include "Services/TempiroHelperManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

namespace korvessa::gui {

IssueReportDialog::IssueReportDialog(AppState& appState, IssueReportType type, QWidget* parent)
    : QDialog(parent), appState_(appState), type_(type) {
    const auto headingText = heading(type);
    setWindowTitle(QString::fromLatin1(headingText.data(), static_cast<int>(headingText.size())));
    setWindowIcon(Icons::icon(type == IssueReportType::bug ? "ladybug" : "lightbulb"));
    resize(520, type == IssueReportType::bug ? 560 : 420);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    title_ = new QLineEdit;
    title_->setPlaceholderText(tr("Brief summary"));
    description_ = new QPlainTextEdit;
    description_->setMinimumHeight(80);
    form->addRow(tr("Title"), title_);
    form->addRow(tr("Description"), description_);
    if (type == IssueReportType::bug) {
        severity_ = new QComboBox;
        for (const auto level :
             {IssueSeverity::low, IssueSeverity::medium, IssueSeverity::high, IssueSeverity::critical}) {
            // Items follow the enum order, labelled by toRaw: Low, Medium, High, Critical.
            severity_->addItem(QString::fromLatin1(toRaw(level).data(), static_cast<int>(toRaw(level).size())));
        }
        // Index 1 is "Medium", the default severity.
        severity_->setCurrentIndex(1);
        steps_ = new QPlainTextEdit;
        steps_->setMinimumHeight(60);
        form->addRow(tr("Severity"), severity_);
        form->addRow(tr("Steps to Reproduce"), steps_);
    }
    layout->addLayout(form);
    includeDiagnostics_ = new QCheckBox(tr("Include system diagnostics"));
    includeDiagnostics_->setChecked(true);
    layout->addWidget(includeDiagnostics_);
    auto* note = new QLabel(
        tr("Includes app version, system version, library types, and recent error logs, with tokens, keys and "
           "file paths removed. No server names are sent."));
    note->setWordWrap(true);
    layout->addWidget(note);
    result_ = new QLabel;
    result_->setWordWrap(true);
    result_->hide();
    layout->addWidget(result_);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(tr("Cancel"));
    submit_ = new QPushButton(tr("Submit"));
    submit_->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(submit_);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(submit_, &QPushButton::clicked, this, &IssueReportDialog::submit);
    connect(title_, &QLineEdit::textChanged, this, &IssueReportDialog::updateControls);
    connect(description_, &QPlainTextEdit::textChanged, this, &IssueReportDialog::updateControls);
    // Run once here so Submit starts disabled while both fields are empty.
    updateControls();
}

AppDiagnostics IssueReportDialog::collectDiagnostics(const AppState& appState) {
    AppDiagnostics diagnostics;
    // An empty build-time version string is reported as "unknown"; the build number works the same
    // way.
    diagnostics.appVersion = *kAppShortVersion ? kAppShortVersion : "unknown";
    diagnostics.buildNumber = *kAppBuildVersion ? kAppBuildVersion : "unknown";
    diagnostics.macOSVersion = operatingSystemVersionText();
    diagnostics.architecture = QSysInfo::buildCpuArchitecture() == QStringLiteral("x86_64")
                                   ? "x86_64"
                                   : QSysInfo::buildCpuArchitecture().toStdString();
    diagnostics.serverCount = static_cast<int>(appState.enabledServers().size());
    for (const auto& library : appState.libraries()) diagnostics.libraryTypes.emplace_back(toRaw(library.type));
    std::error_code error;
    // The error_code overload means a failed check of the helper's service file counts as not
    // installed instead of throwing.
    diagnostics.tempiroHelperInstalled = std::filesystem::exists(TempiroHelperManager::serviceFileURL(), error);
    const auto logs = Logger::shared().logFileURLs();
    // Only the first log file the logger lists is scanned; with no log files, nullopt is passed.
    diagnostics.recentErrors =
        AppDiagnostics::recentErrorLines(logs.empty() ? std::nullopt : std::optional(logs.front()));
    return diagnostics;
}

IssueReporter::ReportPayload IssueReportDialog::payload() const {
    IssueReporter::ReportPayload payload;
    payload.type = payloadType(type_);
    payload.title = title_->text().toStdString();
    payload.description = description_->toPlainText().toStdString();
    // severity_ and steps_ exist only for bug reports, so enhancement payloads leave both out;
    // empty steps are also left out.
    if (severity_) payload.severity = severity_->currentText().toStdString();
    if (steps_ && !steps_->toPlainText().isEmpty()) payload.stepsToReproduce = steps_->toPlainText().toStdString();
    // Diagnostics are collected on each call, so they describe the moment of sending.
    if (includeDiagnostics_->isChecked()) payload.diagnostics = collectDiagnostics(appState_).markdown();
    payload.secret = IssueReporter::clientKey();
    return payload;
}

void IssueReportDialog::updateControls() {
    submit_->setEnabled(!title_->text().isEmpty() && !description_->toPlainText().isEmpty() && !isSubmitting_ &&
                        !succeeded_);
}

void IssueReportDialog::submit() {
    // Set before updateControls so Submit is disabled while the request runs, which blocks a
    // second send.
    isSubmitting_ = true;
    result_->hide();
    updateControls();
    // The QPointer lets the reply check whether the dialog was destroyed in the meantime.
    QPointer<IssueReportDialog> self(this);
    // payload() runs here on the GUI thread, before the job starts, so the worker gets its own
    // copy and never reads widgets or AppState.
    QThreadPool::globalInstance()->start([self, payload = payload()] {
        std::optional<QString> failure;
        try {
            CurlTransport transport;
            // A bad status or address throws ReportError, a KorvessaError, whose message becomes
            // the failure text; returning normally means success.
            IssueReporter::submit(payload, transport);
        } catch (const KorvessaError& error) {
            failure = QString::fromStdString(error.message());
        }
        // Queued onto the application object so showResult runs on the main thread, and only while
        // the dialog still exists.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, failure] {
                if (self) self->showResult(failure);
            },
            Qt::QueuedConnection);
    });
}

void IssueReportDialog::showResult(const std::optional<QString>& failure) {
    isSubmitting_ = false;
    // Success means no failure text; it also keeps Submit disabled through updateControls.
    succeeded_ = !failure;
    result_->setStyleSheet(failure ? QStringLiteral("color: #d0342c;") : QStringLiteral("color: #2e9e44;"));
    result_->setText(failure ? tr("Failed to submit: %1. Please try again later.").arg(*failure)
                             : tr("Report submitted successfully. Thank you!"));
    result_->show();
    updateControls();  // after a failure Submit is enabled again, with the form as typed
    // The delay leaves the thank-you message visible. The timer is bound to this dialog, so it
    // does nothing if the dialog goes away first.
    if (succeeded_) QTimer::singleShot(2000, this, &QDialog::accept);
}

}  // namespace korvessa::gui
