#include "app/AppStart.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    orvalent::UseClassicNumericLocale();
    return orvalent::RunEditor(app);
}
