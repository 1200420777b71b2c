#include "App/MainWindow.h"

namespace korvessa::gui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Korvessa"));
    resize(1500, 1000);
}

}  // namespace korvessa::gui
