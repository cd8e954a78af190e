#include "app/AppStart.h"

#include <QApplication>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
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

}  // namespace
