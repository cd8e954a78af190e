#pragma once
// What the benchmarks of the started editor share: the platform they draw on
// and a way to let the window finish what it has posted.
#include "platform/MessageBox.h"
#include "ui/frame/MainFrame.h"

#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <memory>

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

// Closes the window without saving, as a user answering No, and lets it go.
inline void CloseWithoutSaving(std::unique_ptr<CMainFrame>& frame) {
    CMessageBoxRecorder closing;
    closing.Answer(IDNO);
    frame->close();
    frame.reset();
    RunUntilIdle();
}
