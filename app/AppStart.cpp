#include "app/AppStart.h"

#include "app/CommandLineInfo.h"
#include "platform/Profile.h"
#include "platform/qt/SettingsProfile.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/QtMessageBox.h"

#include <QApplication>
#include <QMainWindow>

#include <QtGlobal>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace orvalent {

void UseClassicNumericLocale() {
    std::setlocale(LC_NUMERIC, "C");
}

namespace {

bool IsSet(const char* psz) { return psz && *psz; }

const char* const kHowToStart =
    "start it in a desktop session or under xvfb-run, or run a batch operation without a window, "
    "e.g. orvalent /path/to/Project.dqx -c";

// While the application is being created: Qt's complaints about the window
// system give way to our one line, and its fatal error to status 1.
void PlatformStartHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool bPlatform = context.category && std::string(context.category).rfind("qt.qpa", 0) == 0;
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", UnreachableDisplayMessage(std::getenv("DISPLAY")).c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (bPlatform)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

std::string NoDisplayMessage(const char* qpa, const char* display, const char* wayland) {
    // A named platform (offscreen, vnc, ...) is Qt's to start; an unreachable one ends in the handler.
    if (IsSet(qpa) || IsSet(display) || IsSet(wayland))
        return {};
    return std::string("orvalent: no display to open the editor on (DISPLAY is not set); ") + kHowToStart;
}

std::string UnreachableDisplayMessage(const char* display) {
    const std::string strDisplay = IsSet(display) ? std::string(" \"") + display + "\"" : std::string();
    return "orvalent: cannot reach the display" + strDisplay + " to open the editor on; " + kHowToStart;
}

std::unique_ptr<QApplication> CreateEditorApplication(int& argc, char** argv) {
    const std::string strWhy =
        NoDisplayMessage(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (!strWhy.empty()) {
        std::fprintf(stderr, "%s\n", strWhy.c_str());
        std::exit(1);
    }
    const QtMessageHandler previous = qInstallMessageHandler(PlatformStartHandler);
    auto pApp = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return pApp;
}

std::unique_ptr<QMainWindow> CreateMainWindow() {
    return CreateMainFrame(GetProgramFileDirectory(), GetAppProfile());
}

int RunEditor(QApplication& app, const CVLCommandLineInfo& info) {
    // The profile lives in the user's configuration folder, under "KWX" / "Orvalent".
    QApplication::setOrganizationName("KWX");
    QApplication::setApplicationName("Orvalent");
    CSettingsProfile profile;
    SetAppProfile(&profile);
    InstallQtMessageBoxHandler();

    int nExit = 0;
    {
        // The project named on the command line is taken from the current folder.
        CString strProject = info.m_strFileName;
        if (!strProject.IsEmpty()) {
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(strProject.GetString(), error);
            if (!error)
                strProject = CString(absolute.string());
        }
        auto pFrame = CreateMainFrame(GetProgramFileDirectory(), profile, strProject);
        if (pFrame->StartWith(strProject)) {
            pFrame->show();
            nExit = app.exec();
        } else {
            nExit = 1;
        }
    }
    profile.Sync();
    SetAppProfile(nullptr);
    return nExit;
}

}  // namespace orvalent
