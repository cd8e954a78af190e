#include "app/AppStart.h"

#include <QApplication>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics (the theme's icon cache among them) go first at exit.
    static QApplication* pApp = new QApplication(argc, argv);
    return *pApp;
}

TEST(AppStart, MainWindowIsTitledAndClosesCleanly) {
    App();
    auto window = orvalent::CreateMainWindow();
    window->show();
    EXPECT_EQ(window->windowTitle().toStdString(), "Orvalent");
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

TEST(AppStart, NumbersAreFormattedWithADotWhateverTheLocale) {
    App();
    // A comma-decimal locale may not be installed; the reset must hold regardless.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    orvalent::UseClassicNumericLocale();
    char text[32];
    std::snprintf(text, sizeof text, "%f", 1.5);
    EXPECT_STREQ(text, "1.500000");
}

TEST(AppStart, ExecutableStartsOffscreenAndEndsWhenTerminated) {
    App();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(ORVALENT_EXE, {});
    ASSERT_TRUE(process.waitForStarted(10000));
    // Still running after a moment: the window is up and the event loop runs.
    EXPECT_FALSE(process.waitForFinished(1000));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
}

TEST(AppStart, ADisplayIsNeededOnlyWhenNoWindowSystemIsNamed) {
    struct Case { const char* qpa; const char* display; const char* wayland; bool bRefused; } cases[] = {
        {nullptr, nullptr, nullptr, true},
        {"", "", "", true},
        {"offscreen", nullptr, nullptr, false},
        {nullptr, ":0", nullptr, false},
        {nullptr, nullptr, "wayland-0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qpa ? c.qpa : "-") + " " + (c.display ? c.display : "-"));
        EXPECT_EQ(!orvalent::NoDisplayMessage(c.qpa, c.display, c.wayland).empty(), c.bRefused);
    }
}

// The program started with the given environment changes and no arguments:
// its exit status and what it wrote on standard error.
struct Finished { int nExit = -1; QProcess::ExitStatus status = QProcess::CrashExit; QString stderrText; };
Finished StartWithout(const QStringList& unset, const QStringList& set) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset)
        env.remove(name);
    for (const QString& pair : set)
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    process.setProcessEnvironment(env);
    process.start(ORVALENT_EXE, {});
    Finished result;
    if (!process.waitForStarted(10000) || !process.waitForFinished(30000))
        return result;
    result.nExit = process.exitCode();
    result.status = process.exitStatus();
    result.stderrText = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

TEST(AppStart, WithoutADisplayTheEditorSaysHowToStartAndEndsWithStatusOne) {
    App();
    const QStringList windowSystems{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    const Finished none = StartWithout(windowSystems, {});
    EXPECT_EQ(none.status, QProcess::NormalExit);
    EXPECT_EQ(none.nExit, 1);
    EXPECT_EQ(none.stderrText.toStdString(), orvalent::NoDisplayMessage(nullptr, nullptr, nullptr) + "\n");
    EXPECT_NE(none.stderrText.indexOf("-c"), -1);   // names the batch way

    // A display that is named but not there: the same one line, never Qt's abort.
    const Finished unreachable = StartWithout(windowSystems, {"DISPLAY=:1789"});
    EXPECT_EQ(unreachable.status, QProcess::NormalExit);
    EXPECT_EQ(unreachable.nExit, 1);
    EXPECT_EQ(unreachable.stderrText.toStdString(), orvalent::UnreachableDisplayMessage(":1789") + "\n");
}

}  // namespace
