#include "platform/qt/OffscreenGui.h"

#include <QGuiApplication>

#include <clocale>
#include <cstdlib>

COffscreenGuiScope::COffscreenGuiScope() {
    if (QCoreApplication::instance())
        return;
    // This process has no window to show: never ask for a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "orvalent";
    static char* argv[] = {name, nullptr};
    m_pApp = std::make_unique<QGuiApplication>(argc, argv);
    // The application object sets the user's locale; numbers stay locale-free.
    std::setlocale(LC_NUMERIC, "C");
}

COffscreenGuiScope::~COffscreenGuiScope() = default;

bool COffscreenGuiScope::IsReady() const { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
