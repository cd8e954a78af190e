#include "app/AppStart.h"

#include <QApplication>
#include <QMainWindow>

#include <clocale>

namespace orvalent {

void UseClassicNumericLocale() {
    std::setlocale(LC_NUMERIC, "C");
}

std::unique_ptr<QMainWindow> CreateMainWindow() {
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle("Orvalent");
    window->resize(1024, 768);
    return window;
}

int RunEditor(QApplication& app) {
    auto window = CreateMainWindow();
    window->show();
    return app.exec();
}

}  // namespace orvalent
