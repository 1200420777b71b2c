#pragma once

#include <QDialog>

namespace korvessa::gui {

// The About sheet: identity, acknowledgments and disclaimer tabs; opens on "About" each time.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // The version shown: the application's version, or "0.0.0" when it has none.
    [[nodiscard]] static QString versionText();
};

}  // namespace korvessa::gui
