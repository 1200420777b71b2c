#pragma once

#include <QMainWindow>

namespace korvessa::gui {

// The application's one main window; its screens take their places here.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace korvessa::gui
