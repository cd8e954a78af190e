// The main window closed while a flood of reports arrives: what the network
// worker holds at that moment (batches decoded and not yet taken, bytes still
// in the connection) goes with the frame, and the engine sees the connection
// closed, as at any exit.
#include "ui/frame/MainFrame.h"

#include "ScriptedEngine.h"
#include "UiTestSupport.h"

#include "debugger/DebugMessage.h"
#include "debugger/DebugSession.h"
#include "debugger/NetInterface.h"
#include "model/canvas/DebugMode.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "ui/frame/Commands.h"

#include <QTest>

namespace {

class DebuggerFloodTest : public SavedProjectTest {
protected:
    CMemoryProfile m_profile;
};

ScriptedEngine::Bytes Flood(int nReports) {
    ScriptedEngine::Bytes bytes;
    for (int i = 0; i < nReports; ++i) {
        QX_DebugMessage m(QX_DM::eng_global_changed);
        m.SetInt("entity", 1);
        m.SetInt("frame", 1);
        m.SetString("varName", "var" + std::to_string(i % 1000));
        AI_Param value;
        value.SetInteger(i);
        m.SetParam("value", value);
        const ScriptedEngine::Bytes framed = ScriptedEngine::Frame(0, m.Serialize());
        bytes.insert(bytes.end(), framed.begin(), framed.end());
    }
    return bytes;
}

TEST_F(DebuggerFloodTest, ClosingTheWindowDuringAFloodIsClean) {
    ScriptedEngine engine;
    QX_DebugMessage ok(QX_DM::eng_init_ok);
    ok.SetString("engineVersion", "test");
    engine.Answer(QX_DM::gui_init, {&ok});
    auto frame = CreateMainFrame(Program(), m_profile);
    ASSERT_TRUE(frame->StartWith(Project()));
    frame->GetDebugSession().SetPort(engine.Port());
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    frame->ExecuteCommand(ID_CONNECT);
    ASSERT_TRUE(IsDebugMode());
    frame->ExecuteCommand(ID_START);

    // More reports than the worker keeps waiting: some stay in the connection.
    QX_DebugMessage created(QX_DM::eng_entity_created);
    created.SetInt("entity", 1);
    created.SetString("name", "Scout");
    engine.SendMessage(created);
    engine.SendRaw({Flood(100000)});
    // The window closes once the session holds reports and more wait for it.
    CDebugSession& session = frame->GetDebugSession();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session.GetPendingCount() > 0 && session.GetNetInterface().GetIncomingBytes() > 0; }, 20000));
    {
        CMessageBoxRecorder messages;
        messages.Answer(IDNO);   // "Save changes?"
        frame->close();
    }
    EXPECT_FALSE(frame->isVisible());
    frame.reset();
    EXPECT_FALSE(IsDebugMode());
    EXPECT_TRUE(engine.WaitForPeerClose());
}

}  // namespace
