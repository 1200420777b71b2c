/*
 * A two-page modal first-run dialog whose current page, and whether it may close, follow two
 * AppState flags: onboarding-complete and needs-path-mappings-setup. The token page passes the
 * entered text to AppState::updateToken. On success the callback sets the mappings flag and moves
 * to the second page; on failure it shows the error and unlocks the input again. Skip sets the
 * complete flag, and both mapping-page buttons clear the mappings flag; each then calls
 * finishIfSettled, which accepts the dialog only when both flags agree.
 */
#include "App/OnboardingDialog.h"

#include "App/AppState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace korvessa::gui {
namespace {

// Returns a parentless word-wrapped label; adding it to a layout gives it a parent.
QLabel* wrapped(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

// Returns a heading label in bold, at 1.6 times the default point size.
QLabel* title(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

// openGuide_ may be empty; the guide button checks it before calling.
OnboardingDialog::OnboardingDialog(AppState& appState, std::function<void(const QString&)> openGuide, QWidget* parent)
    : QDialog(parent), appState_(appState), openGuide_(std::move(openGuide)) {
    setWindowTitle(tr("Welcome to Korvessa"));
    setModal(true);
    setFixedWidth(500);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);

    auto* tokenPage = new QWidget;
    auto* tokenLayout = new QVBoxLayout(tokenPage);
    tokenLayout->addWidget(title(tr("Welcome to Korvessa")));
    tokenLayout->addWidget(wrapped(tr("Let's get you set up with your Plex server")));
    tokenLayout->addSpacing(12);
    tokenLayout->addWidget(new QLabel(tr("Enter your Plex Token:")));
    token_ = new QLineEdit;
    // Password echo keeps the token hidden while it is typed.
    token_->setEchoMode(QLineEdit::Password);
    token_->setPlaceholderText(tr("Plex Token"));
    tokenLayout->addWidget(token_);
    tokenLayout->addWidget(wrapped(tr("You can find your token by following the instructions in Help.")));
    // The error label starts empty and hidden; saveToken fills it in and shows it.
    error_ = wrapped({});
    error_->setStyleSheet(QStringLiteral("color: #d0342c;"));
    error_->hide();
    tokenLayout->addWidget(error_);
    tokenLayout->addStretch();
    auto* tokenButtons = new QHBoxLayout;
    skipToken_ = new QPushButton(tr("Skip for Now"));
    continue_ = new QPushButton(tr("Continue"));
    continue_->setDefault(true);
    tokenButtons->addWidget(skipToken_);
    tokenButtons->addStretch();
    tokenButtons->addWidget(continue_);
    tokenLayout->addLayout(tokenButtons);
    pages_->addWidget(tokenPage);

    auto* mappingPage = new QWidget;
    auto* mappingLayout = new QVBoxLayout(mappingPage);
    mappingLayout->addWidget(title(tr("One More Thing")));
    mappingLayout->addWidget(wrapped(tr("Configure path mappings before running jobs")));
    mappingLayout->addSpacing(12);
    mappingLayout->addWidget(
        wrapped(tr("If your Plex Media Server runs on a different machine (such as a NAS), you need to set up "
                   "path mappings so Korvessa can find your media files.")));
    mappingLayout->addWidget(
        wrapped(tr("For example, your NAS may store media at /volume1/Media while this computer mounts it at "
                   "/mnt/media. Without this mapping, jobs will not be able to locate your files.")));
    mappingLayout->addWidget(
        wrapped(tr("You can configure path mappings in Servers > Manage Path Mappings, or see the Users Guide "
                   "in Help for details.")));
    mappingLayout->addStretch();
    auto* mappingButtons = new QHBoxLayout;
    auto* guide = new QPushButton(tr("Open Users Guide"));
    auto* skipMappings = new QPushButton(tr("Skip for Now"));
    auto* mappings = new QPushButton(tr("Open Path Mappings"));
    mappingButtons->addWidget(guide);
    mappingButtons->addStretch();
    mappingButtons->addWidget(skipMappings);
    mappingButtons->addStretch();
    mappingButtons->addWidget(mappings);
    mappingLayout->addLayout(mappingButtons);
    pages_->addWidget(mappingPage);

    // Each edit re-evaluates whether Continue is enabled, which requires non-empty text.
    connect(token_, &QLineEdit::textChanged, this, &OnboardingDialog::updateControls);
    // Return goes through canContinue, so an empty token or a save already in progress does not
    // start another save.
    connect(token_, &QLineEdit::returnPressed, this, [this] {
        if (canContinue()) saveToken();
    });
    connect(continue_, &QPushButton::clicked, this, &OnboardingDialog::saveToken);
    connect(skipToken_, &QPushButton::clicked, this, &OnboardingDialog::skip);
    connect(guide, &QPushButton::clicked, this, [this] {
        if (openGuide_) openGuide_(QStringLiteral("path-mappings"));
    });
    // The path-mappings sheet belongs to the servers screens; until it exists, both buttons
    // end onboarding as closing that sheet would.
    for (auto* button : {skipMappings, mappings}) {
        connect(button, &QPushButton::clicked, this, [this] {
            appState_.setNeedsPathMappingsSetup(false);
            finishIfSettled();
        });
    }
    // If the token step is already done but mappings are still pending, the dialog reopens on the
    // second page.
    if (appState_.needsPathMappingsSetup()) pages_->setCurrentIndex(1);
    // The token page is 400 pixels high and the mappings page 460; the success callback switches
    // to 460 when it changes the page.
    setFixedHeight(pages_->currentIndex() == 0 ? 400 : 460);
    updateControls();
}

int OnboardingDialog::currentStep() const {
    return pages_->currentIndex();
}
QString OnboardingDialog::errorMessage() const {
    return error_->isVisible() || !error_->text().isEmpty() ? error_->text() : QString();
}
bool OnboardingDialog::canContinue() const {
    return continue_->isEnabled();
}
void OnboardingDialog::setToken(const QString& token) {
    token_->setText(token);
}

// While loading, every token-page control is disabled and Continue reads "Connecting…".
void OnboardingDialog::updateControls() {
    token_->setEnabled(!isLoading_);
    skipToken_->setEnabled(!isLoading_);
    continue_->setEnabled(!token_->text().isEmpty() && !isLoading_);
    continue_->setText(isLoading_ ? tr("Connecting…") : tr("Continue"));
}

// Sets only the complete flag; if the mappings flag is still set, the dialog stays open.
void OnboardingDialog::skip() {
    appState_.setOnboardingComplete(true);
    finishIfSettled();
}

// isLoading_ is set before the request so that updateControls locks the page; any old error is
// cleared and hidden.
void OnboardingDialog::saveToken() {
    isLoading_ = true;
    error_->clear();
    error_->hide();
    updateControls();
    const auto fail = [this](const QString& message) {
        error_->setText(tr("Failed to save token: ") + message);
        error_->show();
        isLoading_ = false;
        updateControls();
    };
    try {
        // The callback may run after the dialog is gone; the QPointer then reads null and the
        // callback returns without touching anything.
        QPointer<OnboardingDialog> self(this);
        appState_.updateToken(token_->text().toStdString(), [self, fail](std::optional<QString> error) {
            if (!self) return;
            if (error) return fail(*error);  // stays on the token page with the error
            self->isLoading_ = false;
            self->updateControls();
            // Setting the mappings flag keeps finishIfSettled from closing the dialog until a
            // mapping-page button clears the flag again.
            self->appState_.setNeedsPathMappingsSetup(true);
            self->pages_->setCurrentIndex(1);
            self->setFixedHeight(460);
        });
    } catch (const KorvessaError& error) {
        fail(QString::fromStdString(error.message()));
    }
}

// Closes with Accepted only when the complete flag is set and the mappings flag is clear; in every
// other case nothing happens.
void OnboardingDialog::finishIfSettled() {
    if (appState_.isOnboardingComplete() && !appState_.needsPathMappingsSetup()) done(QDialog::Accepted);
}

}  // namespace korvessa::gui
