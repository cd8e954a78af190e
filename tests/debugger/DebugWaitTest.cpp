// The session's waits and ticks against the scripted engine: a flood of
// reports before a stop, waits that let the window run and can be cancelled,
// queries that go unanswered, and breakpoint edits during a session.
#include "WaitUntil.h"
#include "SessionFixture.h"
#include "StalledListener.h"

#include "debugger/NetInterface.h"
#include "model/canvas/BreakpointList.h"


#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Splits at '\n' and drops one '\r' from the end of each line, so "a\r\nb\n" gives "a" and "b". A
// final newline adds no empty line, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Copies four bytes in the machine's own byte order; memcpy is used because the offset need not be
// aligned. A payload too short for them gives 0 instead of a read past its end.
int32_t ReadInt(const ScriptedEngine::Bytes& payload, size_t at) {
    int32_t n = 0;
    if (payload.size() >= at + 4)
        std::memcpy(&n, payload.data() + at, 4);
    return n;
}

// An entity info with an empty stack must not name a behaviour, so the name depends on nStackSize.
QX_DebugMessage EntityInfo(int nEntity, int nStackSize) {
    QX_DebugMessage info(QX_DM::eng_entity_info);
    info.SetInt("entity", nEntity);
    info.SetInt("stackSize", nStackSize);
    info.SetString("behavior", nStackSize > 0 ? "Patrol" : "");
    info.SetStringArray("polyIndices", {});
    info.SetInt("alive", 0);
    info.SetInt("updates", 0);
    return info;
}

// Frames count from 1 and the parent is the number below, so frame 1 gets parent 0. The index
// "Guard" is the one the project's Patrol canvas has, which lets the frame be matched to that
// canvas.
QX_DebugMessage FrameInfo(int nEntity, int nFrame, const char* pszBehavior, int nNode) {
    QX_DebugMessage m(QX_DM::eng_frame_info);
    m.SetInt("entity", nEntity);
    m.SetInt("frame", nFrame);
    m.SetInt("parent", nFrame - 1);
    m.SetString("behavior", pszBehavior);
    m.SetStringArray("polyIndices", {"Guard"});
    m.SetInt("currentNode", nNode);
    m.SetInt("interrupt", 0);
    return m;
}

// A variable report with no variables. The frame field is set for the local kind alone and is
// fixed at 1, whichever frame was asked for.
QX_DebugMessage NoVars(int nType, int nEntity) {
    QX_DebugMessage m(nType);
    m.SetInt("entity", nEntity);
    if (nType == QX_DM::eng_local_vars_info)
        m.SetInt("frame", 1);
    m.SetStringArray("varNames", {});
    m.SetParamArray("varValues", AI_ParamVec());
    return m;
}

QX_DebugMessage Hit(int nBreakpoint, int nEntity, int nFrame) {
    QX_DebugMessage hit(QX_DM::eng_breakpoint_hit);
    hit.SetInt("breakpointId", nBreakpoint);
    hit.SetInt("entity", nEntity);
    hit.SetInt("frame", nFrame);
    hit.SetInt("iteration", 1);
    return hit;
}

// Puts a CPlainWaiter into the session, so a test can run code inside a wait through
// waiter.onPump. The hook's result decides what follows: true goes on waiting, false cancels the
// wait as a user would.
class WaitTest : public SessionTest {
protected:
    WaitTest() { session->SetWaiter(&waiter); }

    // Entity 5 exists and the engine answers its entity and variable queries.
    void ConnectWithGuard(int nStackSize = 0) {
        const QX_DebugMessage info = EntityInfo(5, nStackSize);
        const QX_DebugMessage globals = NoVars(QX_DM::eng_global_vars_info, 5);
        const QX_DebugMessage locals = NoVars(QX_DM::eng_local_vars_info, 5);
        // The answers are scripted before ConnectOk, so they are in place for any query the
        // session sends once it is connected.
        engine.Answer(QX_DM::gui_get_entity, {&info});
        engine.Answer(QX_DM::gui_get_global_vars, {&globals});
        engine.Answer(QX_DM::gui_get_local_vars, {&locals});
        ConnectOk();
        engine.SendMessage(EntityCreated(5, "Guard"));
        ASSERT_TRUE(TickUntil([&] { return session->FindEntity(5) != nullptr; }));
    }

    // Sends the messages and waits until the editor's side holds all of them.
    void Deliver(const std::vector<QX_DebugMessage>& messages) {
        // The target is what already waits plus the serialized size of each message, without
        // packet headers. The comparison is for equality, so nothing may tick the session or take
        // messages until this returns.
        size_t nBytes = session->GetNetInterface().GetIncomingBytes();
        for (const QX_DebugMessage& m : messages) {
            nBytes += m.Serialize().size();
            engine.SendMessage(m);
        }
        ASSERT_TRUE(WaitUntil([&] { return session->GetNetInterface().GetIncomingBytes() == nBytes; }));
    }

    // The types of the messages the engine has received so far, handshake included; tests cut off
    // the part sent before the step they check.
    std::vector<int> ReceivedTypes() const {
        std::vector<int> types;
        for (const auto& p : Received())
            types.push_back(p->type);
        return types;
    }

    CPlainWaiter waiter;
};

TEST_F(WaitTest, OneTickTakesAFloodOfReportsAndTheStopAfterIt) {
    ConnectWithGuard();
    CBreakpoint* pBreakpoint =
        session->GetBreakpoints().AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[0]));
    session->OnStart();
    constexpr int kReports = 10000;
    std::vector<QX_DebugMessage> flood;
    for (int i = 0; i < kReports; ++i) {
        QX_DebugMessage m(QX_DM::eng_global_changed);
        m.SetInt("entity", 5);
        m.SetInt("frame", 1);
        m.SetString("varName", "speed");
        AI_Param value;
        value.SetInteger(i);
        m.SetParam("value", value);
        flood.push_back(std::move(m));
    }
    flood.push_back(Hit(pBreakpoint->m_nId, 5, 0));
    // All 10001 messages must be on the editor's side first, or the single tick below could run
    // out of messages before the stop arrives.
    Deliver(flood);

    // An hour is far more than the tick needs, so time cannot be what ends it.
    session->SetTickBudget(std::chrono::hours(1));
    session->OnTimer();
    EXPECT_TRUE(session->IsPaused());
    EXPECT_TRUE(session->IsStopReported());
    EXPECT_EQ(session->GetLastCommand(), CDebugSession::kCmdBreakpointHit);
    EXPECT_EQ(session->GetPendingCount(), 0u);
    // The reports were applied before the stop was shown: the last one counts.
    EXPECT_EQ(session->FindEntity(5)->m_globals["speed"].strText, "9999");
    // The value also carries the step in which it was changed, which must be the current one.
    EXPECT_EQ(session->FindEntity(5)->m_globals["speed"].nStep, session->GetStepCount());

    // Every message reached the log, in the order sent.
    int nNext = 0;
    // -1 means that no hit was logged; the assertion after the loop then ends the test before the
    // value is used as an index.
    int nHitLine = -1;
    const std::vector<std::string> lines = Lines(LogFile());
    for (int i = 0; i < int(lines.size()); ++i) {
        // rfind with position 0 can match at the start of the line alone, so this is a plain
        // "starts with" test.
        if (lines[size_t(i)].rfind("Received eng_global_changed", 0) == 0) {
            // The value sent equals the report's place in the flood, so a lost, doubled or swapped
            // report shows up at the first line that differs from nNext.
            ASSERT_EQ(lines[size_t(i)], "Received eng_global_changed [id = 5, frame = 1, var = speed, value = " +
                                            std::to_string(nNext) + "]");
            ++nNext;
        } else if (lines[size_t(i)].rfind("Received eng_breakpoint_hit", 0) == 0) {
            nHitLine = i;
        }
    }
    EXPECT_EQ(nNext, kReports);
    ASSERT_GE(nHitLine, 0);
    // The last report stands directly above the hit, so nothing else was logged between them.
    EXPECT_EQ(lines[size_t(nHitLine) - 1], "Received eng_global_changed [id = 5, frame = 1, var = speed, value = 9999]");
}

TEST_F(WaitTest, ASpentBudgetLeavesTheRestForTheNextTick) {
    ConnectOk();
    std::vector<QX_DebugMessage> notes;
    for (const char* pszText : {"one", "two", "three"}) {
        QX_DebugMessage note(QX_DM::eng_msg);
        note.SetString("message", pszText);
        notes.push_back(note);
    }
    Deliver(notes);
    // No budget at all: each tick still takes one message, the oldest.
    session->SetTickBudget(std::chrono::microseconds(0));
    for (size_t n = 1; n <= notes.size(); ++n) {
        session->OnTimer();
        // A message that was taken is logged in the same tick but still counts as pending, so the
        // count grows 1, 2, 3 over the three ticks.
        EXPECT_EQ(session->GetPendingCount(), n);
        EXPECT_EQ(DebugLines().back(), "Received eng_msg [message = " + notes[n - 1].GetString("message") + "]");
    }
}

// An engine that never answers a query: the wait lets the window run, refuses
// every command meanwhile, and ends at the time-out or when the user cancels.
TEST_F(WaitTest, AQueryWaitLetsTheWindowRunAndRefusesOtherCommands) {
    // Long enough for the twenty pumps below, so that the cancel ends the wait and not the
    // time-out. No answer to gui_get_entity is scripted, which is why this test does not use
    // ConnectWithGuard.
    session->SetQueryTimeout(30);
    ConnectOk();
    engine.SendMessage(EntityCreated(5, "Guard"));
    ASSERT_TRUE(TickUntil([&] { return session->FindEntity(5) != nullptr; }));
    // Taken once the entity is known, so the handshake's packets are left out of the comparison at
    // the end.
    const size_t nSentBefore = engine.Packets().size();
    int nPumps = 0;
    std::vector<bool> enabled;
    // Runs inside the wait, once per pump. Calls 1 to 19 return true and call 20 returns false, so
    // nPumps must end at exactly 20.
    waiter.onPump = [&](const CString& strWhat) {
        EXPECT_EQ(strWhat, "Waiting for eng_entity_info from the debugging server...");
        EXPECT_TRUE(session->IsWaiting());
        for (int nId : {CDebugSession::ID_DEBUG_CONNECT, CDebugSession::ID_DEBUG_STOP, CDebugSession::ID_DEBUG_STEP})
            enabled.push_back(session->IsCommandEnabled(nId));
        // What a click or the timer would do while the window runs.
        session->OnStep();
        session->OnStop();
        session->OnTimer();
        session->OnUserSelect(5, 1);
        EXPECT_FALSE(session->OnConnect());
        return ++nPumps < 20;   // then the user cancels
    };
    // This report sets off the stop, and with it the entity query that stays unanswered.
    QX_DebugMessage finished = Entity(QX_DM::eng_step_finished, 5);
    finished.SetInt("frame", 1);
    finished.SetInt("alive", 0);
    finished.SetInt("query", 1);
    engine.SendMessage(finished);
    ASSERT_TRUE(TickUntil([&] { return session->IsStopReported() && nPumps > 0; }));

    EXPECT_EQ(nPumps, 20);
    // Three commands over 20 pumps give 60 entries. none_of also holds for an empty list, so the
    // check of nPumps above is what gives this one its meaning.
    EXPECT_TRUE(std::none_of(enabled.begin(), enabled.end(), [](bool b) { return b; }));
    EXPECT_FALSE(session->IsWaiting());
    EXPECT_TRUE(session->IsDebugging());
    EXPECT_EQ(session->GetShutdownCountdown(), 0);   // the Stop inside the wait was refused
    EXPECT_TRUE(HasLine("No answer from the debugging server!", CDebugSession::kRed));
    // Only the query went out; nothing else started inside the wait, and the
    // other queries of that stop did not ask again.
    ASSERT_TRUE(engine.WaitForPackets(nSentBefore + 1));
    // Packets on one connection keep their order, so once the marker has arrived, everything sent
    // before it has too. Without it, a surplus query still on its way would go unnoticed.
    session->SendDebugMessage(std::make_unique<QX_DebugMessage>(QX_DM::eng_shutdown_ok));   // a marker
    ASSERT_TRUE(engine.WaitForPackets(nSentBefore + 2));
    std::vector<int> types = ReceivedTypes();
    types.erase(types.begin(), types.begin() + long(nSentBefore));
    EXPECT_EQ(types, (std::vector<int>{QX_DM::gui_get_entity, QX_DM::eng_shutdown_ok}));
}

TEST_F(WaitTest, ASilentHandshakeLetsTheWindowRunUntilCancelled) {
    frame.nTimeout = 30;
    int nPumps = 0;
    waiter.onPump = [&](const CString& strWhat) {
        // Other waits, such as the one for the connection itself, go on and are not counted; just
        // the wait for the gui_init answer is cancelled, at its fifth pump.
        if (strWhat != "Waiting for the debugging server to answer gui_init...")
            return true;
        return ++nPumps < 5;
    };
    EXPECT_FALSE(session->OnConnect());
    EXPECT_EQ(nPumps, 5);
    EXPECT_TRUE(HasLine("No answer from the debugging server!", CDebugSession::kRed));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(session->IsDebugging());
    // The failed handshake keeps its connection for the next try.
    EXPECT_EQ(engine.Connections(), 1);
    // The hook must go before the second try: nPumps is already 5, so it would cancel the next
    // handshake wait at its first pump.
    waiter.onPump = nullptr;
    ConnectOk();
    EXPECT_EQ(engine.Connections(), 1);
}

TEST_F(WaitTest, CancelDuringConnectTakesTheFailurePath) {
    CStalledListener stalled;
    // Sends the session to the stalled listener instead of the scripted engine, so the wait
    // happens while connecting, before any handshake.
    session->SetPort(stalled.Port());
    frame.nTimeout = 30;
    int nPumps = 0;
    waiter.onPump = [&](const CString&) { return ++nPumps < 10; };
    EXPECT_FALSE(session->OnConnect());
    EXPECT_EQ(nPumps, 10);
    ASSERT_FALSE(waiter.GetWaits().empty());
    EXPECT_EQ(waiter.GetWaits().front(),
              "Contacting the debugging server at 127.0.0.1:" + CString(std::to_string(stalled.Port())) + "...");
    EXPECT_EQ(DebugLines().back(), "Unable to connect to the debugging server!");
    EXPECT_TRUE(HasLine("Unable to connect to the debugging server!", CDebugSession::kRed));
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Failed to open interactive debugging session.  See debug output window for details."}));
    EXPECT_FALSE(session->IsDebugging());
    EXPECT_FALSE(session->IsWaiting());
    // A failed connect must leave the session ready for another try.
    EXPECT_TRUE(session->IsCommandEnabled(CDebugSession::ID_DEBUG_CONNECT));
}

// A frame that is never answered leaves no stack: a part of one beside frames
// the engine never sent would be a stack it never had.
TEST_F(WaitTest, AnUnansweredFrameQueryLeavesNoHalfStack) {
    // Kept short because this test really runs into the time-out: the query for frame 2 gets no
    // usable answer.
    session->SetQueryTimeout(1);
    const ScriptedEngine::Bytes frame1 = FrameInfo(5, 1, "Patrol", 0).Serialize();
    const ScriptedEngine::Bytes frame2 = FrameInfo(5, 2, "Patrol", 2).Serialize();
    bool bAnswerFrame2 = false;
    // Guards bAnswerFrame2, which the answer callback reads and the test body changes later.
    std::mutex lock;
    engine.AnswerWith(QX_DM::gui_get_frame, [&](const ScriptedEngine::Bytes& request) {
        std::lock_guard<std::mutex> guard(lock);
        // The frame number is read from bytes 5 to 8 of the request. A shorter payload would read
        // as 0 and be treated like a request for frame 2.
        const int nFrame = ReadInt(request, 5);
        if (nFrame == 1)
            return std::vector<ScriptedEngine::Bytes>{frame1};
        // The first time frame 2 is asked for, only a late copy of frame 1 comes.
        return bAnswerFrame2 ? std::vector<ScriptedEngine::Bytes>{frame2} : std::vector<ScriptedEngine::Bytes>{frame1};
    });
    // A stack size of 2 makes the session ask for both frames.
    ConnectWithGuard(2);
    session->OnStep();
    QX_DebugMessage finished = Entity(QX_DM::eng_step_finished, 5);
    finished.SetInt("frame", 2);
    finished.SetInt("alive", 0);
    finished.SetInt("query", 1);
    engine.SendMessage(finished);
    ASSERT_TRUE(TickUntil([&] { return session->IsStopReported(); }));

    CEntity* pEntity = session->FindEntity(5);
    // Frame 1 was answered properly, yet it is dropped as well. The stale flag stays set, so that
    // a later selection fetches the stack again.
    EXPECT_EQ(pEntity->GetFrameCount(), 0);
    EXPECT_TRUE(pEntity->m_bFramesStale);
    EXPECT_EQ(session->GetSelectedFrame(), nullptr);
    // The copy of frame 1 that came in reply to the request for frame 2 is reported and does not
    // end the wait.
    EXPECT_TRUE(HasLine("Received unwanted msg while waiting for response: eng_frame_info [id = 5, frame = 1, "
                        "behavior = Patrol]",
                        CDebugSession::kRed));
    EXPECT_TRUE(HasLine("No answer from the debugging server!", CDebugSession::kRed));

    // The user picks the entity again once the engine answers: the whole stack comes.
    {
        std::lock_guard<std::mutex> guard(lock);
        bAnswerFrame2 = true;
    }
    // INT_MAX lies beyond any real stack, so the selection ends at the deepest level, here 2.
    session->OnUserSelect(5, INT_MAX);
    ASSERT_EQ(pEntity->GetFrameCount(), 2);
    EXPECT_FALSE(pEntity->m_bFramesStale);
    EXPECT_EQ(pEntity->GetFrame(2)->GetElement(), project.nodes[2]);
    EXPECT_EQ(session->GetSelectedLevel(), 2);
}

// An edit of a breakpoint sends it again; a disabled one is disabled at once,
// so the engine never stops at a breakpoint the list shows unchecked.
TEST_F(WaitTest, EditingABreakpointInASessionKeepsItsEnabledState) {
    ConnectOk();
    CBreakpoint* pBreakpoint =
        session->GetBreakpoints().AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[1]));
    // bEnabled is the check box state set before the edit, and nColumn and pszText are the edit
    // itself. The list in sent holds what the edit alone must send, without the check box's
    // message and the marker.
    struct Case {
        bool bEnabled;
        int nColumn;
        const char* pszText;
        std::vector<int> sent;
    } cases[] = {
        {false, 3, "4", {QX_DM::gui_add_break_elem, QX_DM::gui_disable_breakpoint}},
        {false, 2, "W", {QX_DM::gui_add_break_elem, QX_DM::gui_disable_breakpoint}},
        {false, 4, "count > 1", {QX_DM::gui_add_break_elem, QX_DM::gui_disable_breakpoint}},
        {true, 3, "5", {QX_DM::gui_add_break_elem}},
    };
    // Counts the packets received up to the start of a case. In the first case nBefore is 3, and
    // two messages and the marker bring nSent to 6, so the second case starts with nBefore at 7.
    size_t nSent = 2;   // gui_init, gui_add_break_elem
    ASSERT_TRUE(engine.WaitForPackets(nSent));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        const size_t nBefore = nSent + 1;   // and the check box's own message
        // Sends a message in each case, even where the box already had that state, as in the
        // second and third; nBefore relies on this.
        pBreakpoint->OnCheckChanged(0, c.bEnabled ? 1 : 0);
        ASSERT_TRUE(engine.WaitForPackets(nBefore));
        CString text = c.pszText;
        ASSERT_TRUE(pBreakpoint->OnEndEdit(c.nColumn, text));
        session->SendDebugMessage(std::make_unique<QX_DebugMessage>(QX_DM::eng_shutdown_ok));   // a marker
        ASSERT_TRUE(engine.WaitForPackets(nBefore + c.sent.size() + 1));
        std::vector<int> types = ReceivedTypes();
        types.erase(types.begin(), types.begin() + long(nBefore));
        std::vector<int> expected = c.sent;
        expected.push_back(QX_DM::eng_shutdown_ok);
        EXPECT_EQ(types, expected);
        const auto received = Received();
        // Index nBefore is the first packet after the check box's message. The unchanged id shows
        // that the edit sends the same breakpoint again and not a new one.
        EXPECT_EQ(received[nBefore]->GetInt("breakpointId"), pBreakpoint->m_nId);
        if (c.sent.size() > 1) {
            EXPECT_EQ(received[nBefore + 1]->GetInt("breakpointId"), pBreakpoint->m_nId);
        }
        nSent = nBefore + c.sent.size() + 1;
    }
}

// A constraint that does not parse is refused by OnEndEdit, and its error must appear both in the
// log file and, in red, in the debug output.
TEST_F(WaitTest, ConstraintErrorsReachTheLogFile) {
    ConnectOk();
    CBreakpoint* pBreakpoint =
        session->GetBreakpoints().AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[1]));
    // The comparison lacks its right side, which makes the expression incomplete.
    CString text = "count >";
    EXPECT_FALSE(pBreakpoint->OnEndEdit(4, text));
    std::vector<std::string> errors;
    for (const std::string& line : Lines(LogFile()))
        if (line.rfind("CONSTRAINT ERROR: ", 0) == 0)
            errors.push_back(line);
    // front() on an empty vector is undefined, so the test has to stop here if no error was
    // logged.
    ASSERT_FALSE(errors.empty());
    EXPECT_TRUE(HasLine(errors.front(), CDebugSession::kRed));
}

}  // namespace
