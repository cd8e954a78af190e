/*
 * Drives a debugging session against a scripted engine and checks three things: the messages that
 * reach the engine, the lines written to the debug page, and the state the session ends up in. A
 * test usually registers the engine's answers first, connects through the gui_init handshake,
 * issues commands or sends engine reports, and then ticks the session until an effect is visible.
 * The order matters because incoming reports are handled on ticks, while queries made during a
 * stop wait for their answer. Closing tests cover a breakpoint file that is cut short and the
 * texts used for messages, values and times.
 */
#include "SessionFixture.h"
#include "WaitUntil.h"

#include "model/canvas/DebugMode.h"

#include <sys/socket.h>
#include <netinet/in.h>

#include <algorithm>
#include <climits>

namespace {

using std::chrono::steady_clock;

// A loopback port that nothing listens on.
int ClosedPort() {
    // The address is zeroed, so the port is 0 and the system picks a free one at bind. getsockname
    // then tells which, and closing the socket leaves the port without a listener. The stored port
    // is in network byte order, hence ntohs.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// Shorthands that build a parameter value in one expression, for the answers and the format checks
// below.
AI_Param Float(float f) { AI_Param p; p.SetFloat(f); return p; }
AI_Param Int(int32_t i) { AI_Param p; p.SetInteger(i); return p; }
AI_Param Bool(bool b) { AI_Param p; p.SetBoolean(b); return p; }
AI_Param Text(const char* psz) { AI_Param p; p.SetString(psz); return p; }
AI_Param Vector(float x, float y, float z) { AI_Param p; p.SetVector(x, y, z); return p; }

const char* const kFailedBox = "Failed to open interactive debugging session.  See debug output window for details.";

// After the handshake the session counts as paused, not started, with step as its last command.
// The CommandsSendTheirMessages rows that send nothing therefore expect command 3 to remain.
TEST_F(SessionTest, HandshakeAcceptedEntersDebugMode) {
    ConnectOk();
    EXPECT_TRUE(IsDebugMode());
    EXPECT_TRUE(session->IsPaused());
    EXPECT_FALSE(session->IsStarted());
    EXPECT_EQ(session->GetLastCommand(), CDebugSession::kCmdStep);
    // The comparison covers the whole list, so it fixes the order of these calls and also that the
    // frame receives no others during the connect.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"menu debug", "bars debug", "edits read-only", "timer 50"}));

    auto received = Received();
    ASSERT_GE(received.size(), 1u);
    EXPECT_EQ(received[0]->type, QX_DM::gui_init);
    EXPECT_EQ(received[0]->GetString("simfileName"), "Demo.sim");
    EXPECT_EQ(received[0]->GetInt("simfileVersion"), 7);
    EXPECT_EQ(received[0]->GetInt("simFormatVersion"), 13);

    const std::vector<std::string> expected = {"Attempting to contact the debugging server.",
                                               "Opened connection to server.",
                                               "Sent gui_init [simfile = 7, simformat = 13]",
                                               "Handshake with server complete."};
    EXPECT_EQ(DebugLines(), expected);
    // The log file ends its lines with CR LF, while the page keeps the same texts without line
    // ends.
    EXPECT_EQ(LogFile(), "Attempting to contact the debugging server.\r\nOpened connection to server.\r\n"
                         "Sent gui_init [simfile = 7, simformat = 13]\r\nHandshake with server complete.\r\n");

    // A second Connect in debug mode does nothing.
    EXPECT_FALSE(session->OnConnect());
    EXPECT_EQ(engine.Connections(), 1);
    EXPECT_EQ(DebugLines().size(), expected.size());
}

TEST_F(SessionTest, MismatchedSimFileKeepsTheConnectionForTheNextTry) {
    QX_DebugMessage failed(QX_DM::eng_init_failed);
    failed.SetString("simfileName", "Other.sim");
    failed.SetInt("simfileVersion", 3);
    const QX_DebugMessage early = EntityCreated(1, "Early");
    // The engine sends an unrelated report ahead of its refusal. The wait for the handshake logs
    // that report in red and keeps waiting, so the refusal behind it is still found.
    engine.Answer(QX_DM::gui_init, {&early, &failed});
    EXPECT_FALSE(session->OnConnect());
    EXPECT_FALSE(session->IsDebugging());
    EXPECT_FALSE(IsDebugMode());
    EXPECT_TRUE(HasLine("Received unwanted msg while waiting for response: eng_entity_created [id = 1]",
                        CDebugSession::kRed));
    EXPECT_TRUE(HasLine("Received eng_init_failed: mismatched sim-files (Other.sim v3)!", CDebugSession::kRed));
    EXPECT_EQ(boxes, (std::vector<std::string>{kFailedBox}));

    const QX_DebugMessage ok = InitOk();
    // The second try repeats gui_init over the connection that is already open, which is why the
    // count stays at 1 after OnConnect succeeds.
    engine.Answer(QX_DM::gui_init, {&ok});
    EXPECT_TRUE(session->OnConnect());
    EXPECT_EQ(engine.Connections(), 1);
}

TEST_F(SessionTest, NoServerGivesUpAtTheTimeOut) {
    session->SetPort(ClosedPort());
    session->SetWaitingInterval(std::chrono::milliseconds(300));
    frame.nTimeout = 1;
    const auto start = steady_clock::now();
    EXPECT_FALSE(session->OnConnect());
    const auto elapsed = steady_clock::now() - start;
    // With 300 ms between tries and a time-out of 1, at least three intervals (900 ms) must pass
    // before the session gives up. The four seconds below are the ceiling.
    EXPECT_GE(elapsed, std::chrono::milliseconds(900));
    EXPECT_LT(elapsed, std::chrono::seconds(4));
    const std::vector<std::string> lines = DebugLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "Attempting to contact the debugging server.");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Waiting..."), lines.end());
    EXPECT_TRUE(HasLine("Unable to connect to the debugging server!", CDebugSession::kRed));
    EXPECT_EQ(lines.back(), "Unable to connect to the debugging server!");
    EXPECT_EQ(boxes, (std::vector<std::string>{kFailedBox}));
    EXPECT_FALSE(IsDebugMode());
}

// Here the connection does open, but no answer to gui_init is registered. The log must name the
// missing answer and not a failed connection, as in the test before.
TEST_F(SessionTest, SilentEngineEndsTheHandshakeAtTheTimeOut) {
    frame.nTimeout = 1;
    EXPECT_FALSE(session->OnConnect());
    EXPECT_TRUE(HasLine("No answer from the debugging server!", CDebugSession::kRed));
    EXPECT_EQ(boxes, (std::vector<std::string>{kFailedBox}));
    EXPECT_FALSE(session->IsDebugging());
}

// Each command from a fresh session: what goes to the engine and what it logs.
TEST_F(SessionTest, CommandsSendTheirMessages) {
    using Step = std::function<void(CDebugSession&, ScriptedEngine&)>;
    // One row of the command table. The setup runs after the handshake and before the counts are
    // taken, so its own messages are not charged to the command. nLastCommand is checked as well
    // when nothing is sent: a refused command must leave the previous one in place.
    struct Case {
        const char* what;
        Step setup;
        std::function<void(CDebugSession&)> command;
        int nType;             // -1: nothing sent
        const char* pszLog;
        int nLastCommand;
    };
    // Brings the session to a selected entity with one frame, which the one-tick and run-to-final
    // commands need. A failed ASSERT in here leaves only this lambda, not the test.
    auto selectEntity = [this](CDebugSession& s, ScriptedEngine& e) {
        e.SendMessage(EntityCreated(5, "Guard"));
        ASSERT_TRUE(TickUntil([&] { return s.FindEntity(5) != nullptr; }));
        QX_DebugMessage globals = Entity(QX_DM::eng_global_vars_info, 5);
        globals.SetStringArray("varNames", {});
        globals.SetParamArray("varValues", AI_ParamVec());
        // Selecting the entity may ask for its global variables; an answer with no names lets that
        // query finish without running into the time-out.
        e.Answer(QX_DM::gui_get_global_vars, {&globals});
        CEntity* pEntity = s.FindEntity(5);
        // Stack and locals are filled in by hand and marked as current, so that the selection has
        // no reason to fetch them from the engine. Levels count from 1, so the only frame is
        // GetFrame(1).
        pEntity->m_bFramesStale = false;
        pEntity->m_nStackSize = 1;
        pEntity->AddFrame(std::make_unique<CExecStackEntry>());
        pEntity->GetFrame(1)->m_bLocalsStale = false;
        s.SelectEntityFrame(5, 1);
        ASSERT_EQ(s.GetSelectedEntityId(), 5);
        ASSERT_EQ(s.GetSelectedLevel(), 1);
    };
    Step none = [](CDebugSession&, ScriptedEngine&) {};
    // The numbers at the end are the expected last command. "start after a step" sends nothing
    // because the step has not been answered by a stop yet, so command 3 stays. Setups that send a
    // command wait for two packets, gui_init and their own, before the counting begins.
    const std::vector<Case> cases = {
        {"start", none, [](CDebugSession& s) { s.OnStart(); }, QX_DM::gui_start, "Sent gui_start", 0},
        {"step", none, [](CDebugSession& s) { s.OnStep(); }, QX_DM::gui_step, "Sent gui_step", 3},
        {"step into", none, [](CDebugSession& s) { s.OnStepInto(); }, QX_DM::gui_step_into, "Sent gui_step_into", 4},
        {"pause while running", [](CDebugSession& s, ScriptedEngine& e) { s.OnStart(); e.WaitForPackets(2); },
         [](CDebugSession& s) { s.OnPause(); }, QX_DM::gui_pause, "Sent gui_pause", 2},
        {"pause while paused", none, [](CDebugSession& s) { s.OnPause(); }, -1, nullptr, 3},
        {"one tick without entity", none, [](CDebugSession& s) { s.OnStepOneTick(); }, -1, nullptr, 3},
        {"one tick", selectEntity, [](CDebugSession& s) { s.OnStepOneTick(); }, QX_DM::gui_step_one_tick,
         "Sent gui_step_one_tick", 5},
        {"run to final without entity", none, [](CDebugSession& s) { s.OnRunToFinal(); }, -1, nullptr, 3},
        {"run to final", selectEntity, [](CDebugSession& s) { s.OnRunToFinal(); }, QX_DM::gui_run_to_final,
         "Sent gui_run_to_final", 6},
        {"start after a step", [](CDebugSession& s, ScriptedEngine& e) { s.OnStep(); e.WaitForPackets(2); },
         [](CDebugSession& s) { s.OnStart(); }, -1, nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old session goes first, and the page is cleared, so that lines and messages found
        // later belong to this row.
        session.reset();
        GetDebugPage().Clear();
        ScriptedEngine fresh;
        session = std::make_unique<CDebugSession>(frame, environment);
        session->SetPort(fresh.Port());
        session->SetQueryTimeout(2);
        const QX_DebugMessage ok = InitOk();
        fresh.Answer(QX_DM::gui_init, {&ok});
        ASSERT_TRUE(session->OnConnect());
        c.setup(*session, fresh);
        // Taken after the setup, so the checks below measure only what the command itself adds.
        const size_t nBefore = fresh.Packets().size();
        const int nStep = session->GetStepCount();
        const bool bWasStopReported = session->IsStopReported();
        c.command(*session);
        EXPECT_EQ(session->GetLastCommand(), c.nLastCommand);
        if (c.nType < 0) {
            // A marker sent after the command comes first: the command sent nothing.
            session->SendDebugMessage(std::make_unique<QX_DebugMessage>(QX_DM::eng_shutdown_ok));
            ASSERT_TRUE(fresh.WaitForPackets(nBefore + 1));
            EXPECT_EQ(Decode(fresh).back()->type, QX_DM::eng_shutdown_ok);
            EXPECT_EQ(fresh.Packets().size(), nBefore + 1);
            EXPECT_EQ(session->GetStepCount(), nStep);
            EXPECT_EQ(session->IsStopReported(), bWasStopReported);
        } else {
            ASSERT_TRUE(fresh.WaitForPackets(nBefore + 1));
            auto received = Decode(fresh);
            EXPECT_EQ(received.back()->type, c.nType);
            // These two commands act on one entity and must carry the id selected in the setup;
            // run to final also names the selected frame, 1.
            if (c.nType == QX_DM::gui_step_one_tick || c.nType == QX_DM::gui_run_to_final) {
                EXPECT_EQ(received.back()->GetInt("stepEntity"), 5);
            }
            if (c.nType == QX_DM::gui_run_to_final) {
                EXPECT_EQ(received.back()->GetInt("frame"), 1);
            }
            EXPECT_EQ(DebugLines().back(), c.pszLog);
            // Sending a command adds one to the step count and opens a new wait for a stop, so the
            // stop no longer counts as reported.
            EXPECT_EQ(session->GetStepCount(), nStep + 1);
            EXPECT_FALSE(session->IsStopReported());
        }
        // The engine is local to this round of the loop, so the session connected to it must be
        // gone before the engine is destroyed.
        session.reset();
    }
}

TEST_F(SessionTest, StopBeforeStartSendsOnlyShutdownAndEndsAfterSixtyTicks) {
    ConnectOk();
    session->OnStop();
    // gui_init and gui_shutdown make two. As nothing was started, no gui_stop goes out.
    ASSERT_TRUE(WaitForMessageCount(2));
    auto received = Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1]->type, QX_DM::gui_shutdown);
    EXPECT_EQ(DebugLines().back(), "Sent gui_shutdown");
    // With no answer from the engine, the countdown alone ends debug mode. One tick short of
    // kShutdownTicks the session must still be alive, and the next tick ends it, restores the
    // editors and closes the connection.
    for (int i = 0; i < CDebugSession::kShutdownTicks - 1; ++i)
        session->OnTimer();
    EXPECT_TRUE(session->IsDebugging());
    session->OnTimer();
    EXPECT_FALSE(session->IsDebugging());
    EXPECT_FALSE(IsDebugMode());
    EXPECT_TRUE(session->IsStopReported());
    EXPECT_EQ(frame.calls.back(), "edits writable");
    EXPECT_TRUE(engine.WaitForPeerClose());
}

TEST_F(SessionTest, StopAfterStartSendsStopFirstAndShutdownOkEndsAtOnce) {
    ConnectOk();
    session->OnStart();
    session->OnStop();
    // Four messages: gui_init, gui_start, gui_stop and gui_shutdown. The started engine is told to
    // stop before it is told to shut down.
    ASSERT_TRUE(WaitForMessageCount(4));
    auto received = Received();
    EXPECT_EQ(received[1]->type, QX_DM::gui_start);
    EXPECT_EQ(received[2]->type, QX_DM::gui_stop);
    EXPECT_EQ(received[3]->type, QX_DM::gui_shutdown);
    // The engine's answer ends debug mode when it is handled; the countdown of the previous test
    // is for an engine that does not answer.
    engine.SendMessage(Message(QX_DM::eng_shutdown_ok));
    EXPECT_TRUE(TickUntil([&] { return !session->IsDebugging(); }, 50));
    EXPECT_TRUE(HasLine("Received eng_shutdown_ok", CDebugSession::kGreen));
}

TEST_F(SessionTest, EngineShutdownIsAnsweredAndEndsDebugMode) {
    ConnectOk();
    engine.SendMessage(Message(QX_DM::eng_shutdown));
    EXPECT_TRUE(TickUntil([&] { return !session->IsDebugging(); }));
    ASSERT_TRUE(WaitForMessageCount(2));
    EXPECT_EQ(Received().back()->type, QX_DM::gui_shutdown_ok);
    // The reply reaches the engine but leaves no line of its own on the page, unlike the commands.
    EXPECT_FALSE(HasLine("Sent gui_shutdown_ok", CDebugSession::kBlack));
}

TEST_F(SessionTest, ReportsWaitInThePendingListUntilTheNextStop) {
    ConnectOk();
    QX_DebugMessage note(QX_DM::eng_msg);
    note.SetString("message", "hello <b>");
    engine.SendMessage(note);
    // The report is logged on arrival and also stays in the pending list until the next update
    // pass.
    ASSERT_TRUE(TickUntil([&] { return session->GetPendingCount() == 1; }));
    EXPECT_TRUE(HasLine("Received eng_msg [message = hello <b>]", CDebugSession::kGreen));
    session->OnStart();   // its update pass drops the report
    EXPECT_EQ(session->GetPendingCount(), 0u);
}

TEST_F(SessionTest, MisbehavingEngineIsLoggedAndLeftWithStop) {
    ConnectOk();
    struct Case {
        const char* what;
        ScriptedEngine::Bytes payload;
    };
    const std::vector<Case> cases = {
        {"empty payload", {}},
        {"unknown type", {99, 1, 2, 3}},
        {"bad parameter tag", {QX_DM::eng_var_changed, 1, 0, 0, 0, 1, 0, 0, 0, 1, 'x', 42}},
        {"fields missing", {QX_DM::eng_entity_created}},
        {"garbage", {0xFF, 0xFE, 0xFD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the red line waited for comes from this payload and not from
        // an earlier one.
        GetDebugPage().Clear();
        engine.SendPacket(0, c.payload);
        EXPECT_TRUE(TickUntil([&] { return HasRedLine(); }));
        // A payload that cannot be used costs a red line and nothing more; debug mode goes on, and
        // the next case uses the same session.
        EXPECT_TRUE(session->IsDebugging());
    }
    // Still talking: a good message after the bad ones is handled.
    engine.SendMessage(EntityCreated(8, "Scout"));
    EXPECT_TRUE(TickUntil([&] { return session->FindEntity(8) != nullptr; }));

    // The engine goes away mid-session: the closed connection is logged, and
    // Stop still ends debug mode within its countdown.
    GetDebugPage().Clear();
    engine.Close();
    EXPECT_TRUE(TickUntil([&] { return HasRedLine(); }));
    session->OnStop();
    // Runs at most the full countdown and leaves early if the session ends sooner. The connection
    // is already gone, so no eng_shutdown_ok can arrive.
    for (int i = 0; i < CDebugSession::kShutdownTicks && session->IsDebugging(); ++i)
        session->OnTimer();
    EXPECT_FALSE(session->IsDebugging());
    EXPECT_FALSE(IsDebugMode());
    // The entities go away together with debug mode; pointers obtained from FindEntity must not be
    // kept beyond it.
    EXPECT_TRUE(session->GetEntities().empty());
}

// Registers an answer for each query type, then lets the engine report an entity, a frame and a
// finished step. The stop makes the session ask for entity, frame, globals and locals in turn, and
// the checks below read the results from its model.
TEST_F(SessionTest, AStopFetchesTheEntitysStackAndValues) {
    QX_DebugMessage info = Entity(QX_DM::eng_entity_info, 5);
    info.SetInt("stackSize", 1);
    info.SetString("behavior", "Patrol");
    info.SetStringArray("polyIndices", {"Guard"});
    info.SetInt("alive", 3725);
    info.SetInt("updates", 0);
    QX_DebugMessage frameInfo = Entity(QX_DM::eng_frame_info, 5);
    frameInfo.SetInt("frame", 1);
    frameInfo.SetInt("parent", 0);
    frameInfo.SetString("behavior", "Patrol");
    frameInfo.SetStringArray("polyIndices", {"Guard"});
    frameInfo.SetInt("currentNode", 1);
    frameInfo.SetInt("interrupt", 0);
    QX_DebugMessage globals = Entity(QX_DM::eng_global_vars_info, 5);
    globals.SetStringArray("varNames", {"speed", "alarm"});
    AI_ParamVec globalValues;
    globalValues.push_back(Float(2.5f));
    // "alarm" has no value, so it must not be stored: the check further down expects a single
    // global, "speed".
    globals.SetParamArray("varValues", globalValues);   // fewer values than names
    QX_DebugMessage locals = Entity(QX_DM::eng_local_vars_info, 5);
    locals.SetInt("frame", 1);
    locals.SetStringArray("varNames", {"count"});
    AI_ParamVec localValues;
    localValues.push_back(Int(3));
    locals.SetParamArray("varValues", localValues);
    // Answers are tied to the type of the query and are registered before the connect, so they are
    // ready whenever the stop triggers the questions.
    engine.Answer(QX_DM::gui_get_entity, {&info});
    engine.Answer(QX_DM::gui_get_frame, {&frameInfo});
    engine.Answer(QX_DM::gui_get_global_vars, {&globals});
    engine.Answer(QX_DM::gui_get_local_vars, {&locals});
    ConnectOk();

    engine.SendMessage(EntityCreated(5, "Guard"));
    QX_DebugMessage pushed = Entity(QX_DM::eng_frame_created, 5);
    pushed.SetInt("frame", 1);
    pushed.SetInt("parent", 0);
    pushed.SetString("behavior", "Patrol");
    pushed.SetStringArray("polyIndices", {"Guard"});
    // The report says node 0, the later answer to gui_get_frame says node 1. The element check
    // below thus shows that the frame was refreshed by the query.
    pushed.SetInt("currentNode", 0);
    pushed.SetInt("interrupt", 0);
    engine.SendMessage(pushed);
    QX_DebugMessage finished = Entity(QX_DM::eng_step_finished, 5);
    finished.SetInt("frame", 1);
    finished.SetInt("alive", 3725);
    finished.SetInt("query", 0);
    engine.SendMessage(finished);
    // Both conditions are needed: the stop has to be processed and entity 5 has to have become the
    // current one before its data is examined.
    ASSERT_TRUE(TickUntil([&] { return session->IsStopReported() && session->GetCurrentEntity() == 5; }));

    CEntity* pEntity = session->FindEntity(5);
    ASSERT_NE(pEntity, nullptr);
    EXPECT_EQ(pEntity->m_strName, "Guard");
    EXPECT_EQ(pEntity->m_strBehaviorName, "Patrol");
    EXPECT_EQ(pEntity->m_nAlive, 3725);
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5.
    EXPECT_EQ(FormatEntityTime(pEntity->m_nAlive), "1:02:05");
    ASSERT_EQ(pEntity->GetFrameCount(), 1);
    EXPECT_EQ(pEntity->GetFrame(1)->GetCanvas(), project.pPatrolCanvas);
    EXPECT_EQ(pEntity->GetFrame(1)->GetElement(), project.nodes[1]);
    EXPECT_EQ(session->GetCurrentFrame(), 1);
    EXPECT_EQ(session->GetSelectedEntityId(), 5);
    EXPECT_EQ(session->GetSelectedLevel(), 1);
    ASSERT_EQ(pEntity->m_globals.size(), 1u);
    EXPECT_EQ(pEntity->m_globals["speed"].strText, "2.500000");
    EXPECT_EQ(pEntity->GetFrame(1)->m_locals["count"].strText, "3");
    EXPECT_TRUE(HasLine("Sent entity query: gui_get_entity [entity = 5]", CDebugSession::kBlack));
    EXPECT_TRUE(HasLine("Received entity query response: eng_entity_info [id = 5, stackSize = 1]", CDebugSession::kGreen));
    EXPECT_TRUE(HasLine("Sent frame query: gui_get_frame [entity = 5, frame = 1]", CDebugSession::kBlack));
    EXPECT_TRUE(HasLine("Sent global vars query: gui_get_global_vars [id = 5]", CDebugSession::kBlack));
    EXPECT_TRUE(HasLine("Sent local vars query: gui_get_local_vars [entity = 5, frame = 1]", CDebugSession::kBlack));
    EXPECT_TRUE(HasLine("Received eng_step_finished", CDebugSession::kGreen));

    // Start drops the frames without marking them stale.
    session->OnStart();
    // The entity itself survives the start, so the pointer taken earlier is still good; only its
    // frames and its stack size are cleared.
    EXPECT_EQ(pEntity->GetFrameCount(), 0);
    EXPECT_EQ(pEntity->m_nStackSize, 0);
    EXPECT_FALSE(pEntity->m_bFramesStale);
}

// Breakpoints are set while no session exists and must all go out after the handshake. The list
// does not hand them over in the order of creation but in its own sorted order, which the indices
// into received rely on.
TEST_F(SessionTest, BreakpointsAreSentAgainWhenDebugModeStarts) {
    auto pConstant = std::make_unique<CConstant>();
    pConstant->SetName("MAX");
    pConstant->SetType(6);
    pConstant->SetInitialValue("10");
    project.catalog.GetConstants().Add(std::move(pConstant));

    CBreakpointList& list = session->GetBreakpoints();
    CBreakpoint* pRect = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[1]));
    // Entity 4 is set here to show that a particular id does not carry over into a new session.
    pRect->m_nEntity = 4;
    pRect->m_nIterations = 2;
    pRect->m_strConstraint = "count > MAX";
    CBreakpoint* pGlobal = list.AddBreakpoint(
        std::make_unique<CBreakpoint>(project.pPatrolCanvas, static_cast<CVariable*>(project.speed)));
    // A disabled breakpoint is still added on the engine's side and then switched off by a second
    // message.
    pGlobal->m_bEnabled = 0;
    list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, static_cast<CVariable*>(project.steps())));
    CBreakpoint* pLocal = list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.local));
    pLocal->m_nEntity = kBreakWatchedEntities;
    EXPECT_EQ(engine.Packets().size(), 0u);   // nothing goes out before a session

    ConnectOk();
    // gui_init, four added breakpoints and one gui_disable_breakpoint for the global make six.
    ASSERT_TRUE(WaitForMessageCount(6));
    auto received = Received();
    ASSERT_EQ(received.size(), 6u);
    // List order: "Behavior Patrol : Local count", "... : Node None", "... : Param steps", "Global speed".
    const QX_DebugMessage& local = *received[1];
    EXPECT_EQ(local.type, QX_DM::gui_add_break_var);
    EXPECT_EQ(local.GetString("behavior"), "Patrol");
    EXPECT_EQ(local.GetStringArray("polyIndices"), (std::vector<std::string>{"Guard"}));
    EXPECT_EQ(local.GetString("variable"), "count");
    // kBreakWatchedEntities travels as -2, next to -1 for any entity. The log lines below write
    // them as W and A.
    EXPECT_EQ(local.GetInt("entity"), -2);

    const QX_DebugMessage& rect = *received[2];
    EXPECT_EQ(rect.type, QX_DM::gui_add_break_elem);
    EXPECT_EQ(rect.GetInt("breakpointId"), pRect->m_nId);
    EXPECT_EQ(rect.GetString("behavior"), "Patrol");
    EXPECT_EQ(rect.GetStringArray("polyIndices"), (std::vector<std::string>{"Guard"}));
    EXPECT_EQ(rect.GetInt("elemId"), 1);
    EXPECT_EQ(rect.GetInt("type"), 0);
    EXPECT_EQ(rect.GetInt("entity"), -1);   // an entity id is reset to any
    EXPECT_EQ(rect.GetInt("iterations"), 2);
    // The name MAX is replaced by the constant's initial value 10.
    EXPECT_EQ(rect.GetString("constraint"), "count > 10");
    EXPECT_EQ(pRect->m_strConstraint, "count > MAX");   // substituted in the message only

    const QX_DebugMessage& param = *received[3];
    EXPECT_EQ(param.GetString("behavior"), "Patrol");
    // The scope in the message depends on the target. Element and local variable name the behavior
    // and its polymorphism, a parameter names the behavior alone, and a global variable leaves
    // both empty.
    EXPECT_TRUE(param.GetStringArray("polyIndices").empty());

    const QX_DebugMessage& global = *received[4];
    EXPECT_EQ(global.GetString("behavior"), "");
    EXPECT_TRUE(global.GetStringArray("polyIndices").empty());
    EXPECT_EQ(received[5]->type, QX_DM::gui_disable_breakpoint);
    EXPECT_EQ(received[5]->GetInt("breakpointId"), pGlobal->m_nId);

    CString elemLine;
    elemLine.Format("Sent gui_add_break_elem [id = %d, behavior = Patrol, elemID = 1, type = 0, entity = A]", pRect->m_nId);
    EXPECT_TRUE(HasLine(elemLine.str(), CDebugSession::kBlack));
    CString varLine;
    varLine.Format("Sent gui_add_break_var [id = %d, var = count, entity = W]", pLocal->m_nId);
    EXPECT_TRUE(HasLine(varLine.str(), CDebugSession::kBlack));

    // During the session a removal goes out at once.
    ASSERT_TRUE(list.RemoveElementBreakpoint(*project.nodes[1]));
    ASSERT_TRUE(WaitForMessageCount(7));
    EXPECT_EQ(Received().back()->type, QX_DM::gui_remove_breakpoint);
}

// Three entities are known and none of the engine's query answers is registered. After the first
// query has timed out, the rest of that stop must not wait again.
TEST_F(SessionTest, ASilentEngineCostsOneQueryWaitAtAStop) {
    session->SetQueryTimeout(1);
    ConnectOk();
    for (int nId : {1, 2, 3})
        engine.SendMessage(EntityCreated(nId, "Guard"));
    ASSERT_TRUE(TickUntil([&] { return session->GetEntities().size() == 3; }));
    // Entity 9 was not created here; the stop has to be reported all the same.
    QX_DebugMessage finished = Entity(QX_DM::eng_step_finished, 9);
    finished.SetInt("frame", 1);
    finished.SetInt("alive", 0);
    finished.SetInt("query", 1);
    // Sending the step marks the stop as not reported, so the wait below can end only with the new
    // eng_step_finished.
    session->OnStep();
    engine.SendMessage(finished);
    const auto start = steady_clock::now();
    ASSERT_TRUE(TickUntil([&] { return session->IsStopReported(); }));
    // One wait of a second stays well below this limit, whereas a wait for each of the three
    // entities would exceed it.
    EXPECT_LT(steady_clock::now() - start, std::chrono::milliseconds(2500));
    int nRed = 0;
    for (const std::string& line : DebugLines())
        nRed += line == "No answer from the debugging server!";
    EXPECT_EQ(nRed, 1);
    EXPECT_TRUE(session->IsDebugging());
}

TEST_F(SessionTest, ABreakpointHitStopsAndShowsItsTarget) {
    QX_DebugMessage info = Entity(QX_DM::eng_entity_info, 5);
    // With an empty stack there is no frame to ask about, so answers for the entity and its
    // globals are enough.
    info.SetInt("stackSize", 0);
    info.SetString("behavior", "");
    info.SetStringArray("polyIndices", {});
    info.SetInt("alive", 0);
    info.SetInt("updates", 0);
    QX_DebugMessage globals = Entity(QX_DM::eng_global_vars_info, 5);
    globals.SetStringArray("varNames", {});
    globals.SetParamArray("varValues", AI_ParamVec());
    engine.Answer(QX_DM::gui_get_entity, {&info});
    engine.Answer(QX_DM::gui_get_global_vars, {&globals});
    CBreakpoint* pBreakpoint =
        session->GetBreakpoints().AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[2]));
    ConnectOk();
    engine.SendMessage(EntityCreated(5, "Guard"));
    session->OnStart();
    // While the engine runs, pause is available and stepping is not. The hit turns this around.
    EXPECT_FALSE(session->IsPaused());
    EXPECT_TRUE(session->IsCommandEnabled(CDebugSession::ID_DEBUG_PAUSE));
    EXPECT_FALSE(session->IsCommandEnabled(CDebugSession::ID_DEBUG_STEP));
    QX_DebugMessage hit(QX_DM::eng_breakpoint_hit);
    hit.SetInt("breakpointId", pBreakpoint->m_nId);
    hit.SetInt("entity", 5);
    hit.SetInt("frame", 0);
    hit.SetInt("iteration", 1);
    engine.SendMessage(hit);
    // The hit alone has to pause the session, with no step finished before it.
    ASSERT_TRUE(TickUntil([&] { return session->IsPaused(); }));
    EXPECT_TRUE(session->IsStopReported());
    EXPECT_EQ(session->GetLastCommand(), CDebugSession::kCmdBreakpointHit);
    EXPECT_EQ(session->GetCurrentEntity(), 5);
    EXPECT_EQ(session->GetSelectedEntityId(), 5);
    // Showing the breakpoint is the last thing the frame is told, after the entity has been
    // selected and its data fetched.
    EXPECT_EQ(frame.calls.back(), "show breakpoint " + std::to_string(pBreakpoint->m_nId));
    EXPECT_TRUE(HasLine("Sent entity query: gui_get_entity [entity = 5]", CDebugSession::kBlack));
    EXPECT_TRUE(session->IsCommandEnabled(CDebugSession::ID_DEBUG_STEP_ONE_TICK));

    // Outside debug mode every stepping command is off, whatever the engine left.
    session->OnStop();
    for (int i = 0; i < CDebugSession::kShutdownTicks; ++i)
        session->OnTimer();
    ASSERT_FALSE(session->IsDebugging());
    // The stop's own messages reach the engine before its packets are counted.
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<int> types = engine.MessageTypes();
        return !types.empty() && types.back() == QX_DM::gui_shutdown;
    }));
    for (int nId : {CDebugSession::ID_DEBUG_START, CDebugSession::ID_DEBUG_STEP, CDebugSession::ID_DEBUG_STEP_INTO,
                    CDebugSession::ID_DEBUG_PAUSE, CDebugSession::ID_DEBUG_STOP, CDebugSession::ID_DEBUG_SHOW_CURRENT})
        EXPECT_FALSE(session->IsCommandEnabled(nId)) << nId;
    EXPECT_TRUE(session->IsCommandEnabled(CDebugSession::ID_DEBUG_CONNECT));
    const size_t nSent = engine.Packets().size();
    session->OnStep();
    session->OnStart();
    // The commands called directly must do nothing either; a disabled menu entry is not the only
    // barrier.
    EXPECT_EQ(engine.Packets().size(), nSent);
}

TEST_F(SessionTest, ADamagedBreakpointFileIsReportedAndWhatItHeldKept) {
    std::vector<uint8_t> bytes = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};   // version 0 is read as well
    const std::vector<uint8_t> record = {6, 'P', 'a', 't', 'r', 'o', 'l', 1, 0, 5, 'G', 'u', 'a', 'r', 'd',
                                         1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                         0, 0, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0};
    bytes.insert(bytes.end(), record.begin(), record.end());
    // The same record is appended a second time, but only its first 20 bytes, so the reader runs
    // out of data inside it.
    bytes.insert(bytes.end(), record.begin(), record.begin() + 20);   // the second record is cut short
    {
        // The enclosing block closes the stream, so the bytes are on disk before LoadBreakpoints
        // opens the file.
        std::ofstream out(folder / "brkpts.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    GetBuildPage().Clear();
    // The load reports failure, yet the record read before the cut stays in the list. Callers must
    // not take false to mean an empty list.
    EXPECT_FALSE(session->LoadBreakpoints(frame.strFolder));
    ASSERT_EQ(session->GetBreakpoints().GetCount(), 1);
    EXPECT_EQ(session->GetBreakpoints().GetAt(0)->GetElement(), project.nodes[2]);
    ASSERT_GE(GetBuildPage().GetLineCount(), 1);
    EXPECT_EQ(GetBuildPage().GetLine(0).strText, "Format error in " + CString((folder / "brkpts.dat").string()));
    EXPECT_EQ(GetBuildPage().GetLine(0).crText, COutputPage::kRed);
    // The next save writes what was kept.
    EXPECT_TRUE(session->SaveBreakpoints(frame.strFolder));
    // The saved file loads without an error. The count stays at 1, so loading replaces the list
    // and does not append to it.
    EXPECT_TRUE(session->LoadBreakpoints(frame.strFolder));
    EXPECT_EQ(session->GetBreakpoints().GetCount(), 1);
}

TEST(DebugDescriptions, MessagesAndValues) {
    QX_DebugMessage::InitSchema();
    QX_DebugMessage var(QX_DM::eng_var_changed);
    var.SetInt("entity", 3);
    var.SetInt("frame", 2);
    var.SetString("varName", "pos");
    var.SetParam("value", Vector(1.0f, -2.5f, 0.0f));
    // Vector components are written with six decimals, in parentheses and without blanks.
    EXPECT_EQ(CDebugSession::DescribeDebugMessage(var),
              "eng_var_changed [id = 3, frame = 2, var = pos, value = (1.000000,-2.500000,0.000000)]");
    QX_DebugMessage hit(QX_DM::eng_breakpoint_hit);
    hit.SetInt("breakpointId", 4);
    hit.SetInt("entity", 9);
    hit.SetInt("frame", 1);
    hit.SetInt("iteration", 0);
    // The iteration is part of the message but is left out of the description.
    EXPECT_EQ(CDebugSession::DescribeDebugMessage(hit), "eng_breakpoint_hit [id = 4, entity = 9, frame = 1]");
    QX_DebugMessage note(QX_DM::eng_msg);
    note.SetString("message", std::string(600, 'x'));
    // The description is cut to 499 characters, the type name and bracket included, so the end of
    // the 600-character text is lost.
    EXPECT_EQ(CDebugSession::DescribeDebugMessage(note).GetLength(), 499);
    // None of its fields is set here; the description is the bare name and does not fail over the
    // missing values.
    EXPECT_EQ(CDebugSession::DescribeDebugMessage(QX_DebugMessage(QX_DM::eng_behavior_changed)), "eng_behavior_changed");

    EXPECT_EQ(CDebugSession::FormatDebugValue(Bool(true)), "true");
    EXPECT_EQ(CDebugSession::FormatDebugValue(Int(-7)), "-7");
    EXPECT_EQ(CDebugSession::FormatDebugValue(Float(0.5f)), "0.500000");
    EXPECT_EQ(CDebugSession::FormatDebugValue(Text("text")), "text");
    // A value without a type gives an empty text here, not the "<INVALID>" used when it is sent to
    // the engine.
    EXPECT_EQ(CDebugSession::FormatDebugValue(AI_Param()), "");

    EXPECT_EQ(FormatEntityTime(0), "0:00:00");
    EXPECT_EQ(FormatEntityTime(59), "0:00:59");
    // The hours start again after a day: 86405 is 86400 + 5, which leaves five seconds.
    EXPECT_EQ(FormatEntityTime(86405), "0:00:05");
}

}  // namespace
