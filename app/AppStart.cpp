#include "app/AppStart.h"

#include "app/CommandLineInfo.h"
#include "platform/Profile.h"
#include "platform/qt/SettingsProfile.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/QtMessageBox.h"

#include <QApplication>
#include <QMainWindow>

#include <clocale>
#include <filesystem>

namespace orvalent {

void UseClassicNumericLocale() {
    std::setlocale(LC_NUMERIC, "C");
}

std::unique_ptr<QMainWindow> CreateMainWindow() {
    return std::make_unique<CMainFrame>(GetProgramFileDirectory(), GetAppProfile());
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
        auto pFrame = std::make_unique<CMainFrame>(GetProgramFileDirectory(), profile);
        // The project named on the command line is taken from the current folder.
        CString strProject = info.m_strFileName;
        if (!strProject.IsEmpty()) {
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(strProject.GetString(), error);
            if (!error)
                strProject = CString(absolute.string());
        }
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
