#pragma once
// What the benchmarks of the started editor share: the platform they draw on
// and a way to let the window finish what it has posted.
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

// Offscreen unless the caller chose a platform (QT_QPA_PLATFORM=xcb under a
// display measures that too); called before the application is made.
inline void UseOffscreenUnlessChosen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs what is posted now, then what that posted in turn.
inline void RunUntilIdle() {
    for (int i = 0; i < 2; ++i) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
