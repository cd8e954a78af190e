#pragma once
// One QApplication for the dialog tests, on the offscreen platform.
#include <QApplication>

inline void EnsureApplication() {
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "build_export_dialogs_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* pApp = new QApplication(argc, argv);
    (void)pApp;
}
