// The editor's waiter: while the session waits for a silent engine the event
// loop runs, the wait window says what is awaited, and its Cancel button ends
// the wait the way an unanswered one ends.
#include "debugger/bars/WaitDialog.h"

#include "BarsTestSupport.h"
#include "ScriptedEngine.h"

#include "debugger/DebugFrame.h"
#include "debugger/DebugSession.h"
#include "model/canvas/ViewState.h"
#include "model/OutputWindow.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The log goes to a folder of the test's own.
class TempFolderFrame : public CDebugFrame {
public:
    TempFolderFrame() : m_folder(std::filesystem::temp_directory_path() / ("orvalent-wait-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(m_folder);
    }
    ~TempFolderFrame() override {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    CString GetProjectFolder() override { return CString(m_folder.string()); }

private:
    std::filesystem::path m_folder;
};

TEST(WaitDialog, ASilentEngineLeavesTheWindowRunningUntilCancel) {
    BarsApp();
    ScriptedEngine engine;   // takes the connection, never answers gui_init
    TempFolderFrame frame;
    CCanvasEnvironment environment;
    CDebugSession session(frame, environment);
    session.SetPort(engine.Port());
    QWidget window;
    auto* pButton = new QPushButton("Step", &window);
    int nClicked = 0;
    QObject::connect(pButton, &QPushButton::clicked, [&] { ++nClicked; });
    window.show();
    CWaitDialog waiter(&window, std::chrono::milliseconds(0));
    session.SetWaiter(&waiter);
    std::vector<std::string> boxes;
    const MessageBoxHandler oldHandler = SetMessageBoxHandler([&](const CString& text, const CString&, UINT) {
        boxes.push_back(text.str());
        return IDOK;
    });

    // A timer of the window: it only fires while the event loop runs.
    int nShots = 0;
    QString label;
    bool bModal = true;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++nShots;
        QProgressDialog* pDialog = waiter.GetShownDialog();
        if (!pDialog)
            return;
        label = pDialog->labelText();
        // Not modal: the window system's close requests still reach the main window.
        bModal = pDialog->isModal() || QApplication::activeModalWidget() != nullptr;
        // But what the user does to the other windows goes nowhere.
        QTest::mouseClick(pButton, Qt::LeftButton);
        if (nShots >= 5)
            if (auto* pCancel = pDialog->findChild<QPushButton*>())
                QTest::mouseClick(pCancel, Qt::LeftButton);
    });
    timer.start();
    GetDebugPage().Clear();
    EXPECT_FALSE(session.OnConnect());
    timer.stop();

    EXPECT_GE(nShots, 5);
    EXPECT_EQ(label, "Waiting for the debugging server to answer gui_init...");
    EXPECT_FALSE(bModal);
    EXPECT_EQ(nClicked, 0);
    EXPECT_EQ(waiter.GetShownDialog(), nullptr);
    EXPECT_FALSE(session.IsDebugging());
    EXPECT_FALSE(session.IsWaiting());
    const COutputPage& page = GetDebugPage();
    ASSERT_GT(page.GetLineCount(), 0);
    EXPECT_EQ(page.GetLine(page.GetLineCount() - 1).strText, "No answer from the debugging server!");
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Failed to open interactive debugging session.  See debug output window for details."}));
    SetMessageBoxHandler(oldHandler);
}

}  // namespace
