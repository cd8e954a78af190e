// The reports the engine sends while it runs, applied when it stops. Entity 5
// runs Patrol [Guard] with its one frame loaded; each test then steps into
// (which fetches nothing at the next stop), lets the engine report and stop,
// and looks at what the editor now shows.
#include "SessionFixture.h"

#include "model/canvas/ViewState.h"

#include <climits>

namespace {

// Fixture of the report tests. SetUp leaves the engine running with entity 5 at one loaded frame,
// so a test only builds its reports, hands them to ReportAndStop and reads the result through
// pEntity and session. The static builders below make the messages, so a test spells out just the
// fields it is about.
class DebugStateTest : public SessionTest {
protected:
    static QX_DebugMessage FrameMessage(int nType, int nEntity, int nFrame, const char* pszBehavior, int nNode,
                                        int nInterrupt = 0, int nParent = 0) {
        QX_DebugMessage m = Entity(nType, nEntity);
        m.SetInt("frame", nFrame);
        m.SetInt("parent", nParent);
        m.SetString("behavior", pszBehavior);
        // Only Patrol carries a poly index here; Idle and the unknown name Nope get an empty list.
        // The std::string makes == compare the text, since two const char* would compare
        // addresses.
        m.SetStringArray("polyIndices", std::string(pszBehavior) == "Patrol" ? std::vector<std::string>{"Guard"}
                                                                             : std::vector<std::string>{});
        m.SetInt("currentNode", nNode);
        m.SetInt("interrupt", nInterrupt);
        return m;
    }
    // A new frame on top of the stack. Frames count from 1, so with frame 1 loaded the next one
    // expected is 2. An interrupt also passes 1 for nInterrupt and the interrupted frame as
    // nParent.
    static QX_DebugMessage Pushed(int nEntity, int nFrame, const char* pszBehavior, int nNode, int nInterrupt = 0,
                                  int nParent = 0) {
        return FrameMessage(QX_DM::eng_frame_created, nEntity, nFrame, pszBehavior, nNode, nInterrupt, nParent);
    }
    static QX_DebugMessage Popped(int nEntity, int nFrame) {
        QX_DebugMessage m = Entity(QX_DM::eng_frame_completed, nEntity);
        m.SetInt("frame", nFrame);
        return m;
    }
    static QX_DebugMessage WithFrame(int nType, int nEntity, int nFrame) {
        QX_DebugMessage m = Entity(nType, nEntity);
        m.SetInt("frame", nFrame);
        return m;
    }
    // The stop itself. It names frame 1 whatever the stack looks like, yet the tests expect frames
    // 0, 2 or 3 to be shown too: the choice comes from the reports before it, not from this field.
    static QX_DebugMessage StepFinished(int nEntity, int nQuery) {
        QX_DebugMessage m = WithFrame(QX_DM::eng_step_finished, nEntity, 1);
        m.SetInt("alive", 10);
        m.SetInt("query", nQuery);
        return m;
    }
    // Integer parameters in the order given. Array fields take the whole vector; tests needing one
    // value write Values({4})[0].
    static AI_ParamVec Values(std::initializer_list<int> values) {
        AI_ParamVec out;
        for (int v : values) {
            AI_Param p;
            p.SetInteger(v);
            out.push_back(p);
        }
        return out;
    }

    // Scripts the answers first and connects after, so each request the session makes from the
    // connection on finds its answer. Entity 5 is then announced, pushed and stopped, which gives
    // every test the same loaded start.
    void SetUp() override {
        QX_DebugMessage info = Entity(QX_DM::eng_entity_info, 5);
        info.SetInt("stackSize", 1);
        info.SetString("behavior", "Patrol");
        info.SetStringArray("polyIndices", {"Guard"});
        info.SetInt("alive", 1);
        info.SetInt("updates", 0);
        // The loaded frame stands at node 1, although the push further down says node 0. Tests
        // that move the current node start from this 1.
        const QX_DebugMessage frameInfo = FrameMessage(QX_DM::eng_frame_info, 5, 1, "Patrol", 1);
        QX_DebugMessage globals = Entity(QX_DM::eng_global_vars_info, 5);
        globals.SetStringArray("varNames", {"speed"});
        globals.SetParamArray("varValues", Values({1}));
        // The locals of whichever frame is asked for (bytes made here: the
        // engine's thread only picks them).
        std::vector<ScriptedEngine::Bytes> locals;
        // One ready answer for each of the frames 0 to 3, with the index in the vector equal to
        // the frame number.
        for (int nFrame = 0; nFrame <= 3; ++nFrame) {
            QX_DebugMessage m = WithFrame(QX_DM::eng_local_vars_info, 5, nFrame);
            m.SetStringArray("varNames", {"count"});
            m.SetParamArray("varValues", Values({0}));
            locals.push_back(m.Serialize());
        }
        engine.Answer(QX_DM::gui_get_entity, {&info});
        engine.Answer(QX_DM::gui_get_frame, {&frameInfo});
        engine.Answer(QX_DM::gui_get_global_vars, {&globals});
        // The lambda holds its own copy of the answers, so it stays usable after SetUp returns and
        // the local vector is gone.
        engine.AnswerWith(QX_DM::gui_get_local_vars, [locals](const ScriptedEngine::Bytes& request) {
            // gui_get_local_vars: type byte, entity, frame (32-bit little-endian).
            const size_t nFrame = request.size() >= 9 ? size_t(request[5]) : 0;
            // The entity takes bytes 1 to 4, so byte 5 is the lowest byte of the frame and enough
            // for these small numbers. A request shorter than 9 bytes gets frame 0, and a frame
            // above 3 gets the last answer, so the index stays in range.
            return std::vector<ScriptedEngine::Bytes>{locals[std::min<size_t>(nFrame, 3)]};
        });
        ConnectOk();
        engine.SendMessage(EntityCreated(5, "Guard"));
        engine.SendMessage(Pushed(5, 1, "Patrol", 0));
        engine.SendMessage(StepFinished(5, 0));
        // Waits for both conditions, as the tests need entity 5 to be the current one and not just
        // a reported stop.
        ASSERT_TRUE(TickUntil([&] { return session->IsStopReported() && session->GetCurrentEntity() == 5; }));
        pEntity = session->FindEntity(5);
        ASSERT_NE(pEntity, nullptr);
        ASSERT_FALSE(pEntity->m_bFramesStale);
        ASSERT_EQ(pEntity->GetFrameCount(), 1);
        // The engine runs again from here. Reports sent now stay pending until the next stop,
        // which is the state the tests want to begin in.
        session->OnStepInto();
    }

    // The engine reports, then stops at entity 5.
    void ReportAndStop(const std::vector<QX_DebugMessage>& reports, int nStopEntity = 5) {
        for (const QX_DebugMessage& m : reports)
            engine.SendMessage(m);
        engine.SendMessage(StepFinished(nStopEntity, 0));
        ASSERT_TRUE(TickUntil([&] { return session->IsStopReported(); }));
    }

    // Found in the session by SetUp and kept for the tests, which read frames, globals and stack
    // size through it after a stop.
    CEntity* pEntity = nullptr;
};

TEST_F(DebugStateTest, PushesFollowTheStackAndTheLastFrameNamedIsShown) {
    // The stack grows from 1 to 3. Frame 3 is named last, so it is the one shown, and the entity
    // takes over its behaviour name, Idle.
    ReportAndStop({Pushed(5, 2, "Patrol", 2), Pushed(5, 3, "Idle", 0)});
    ASSERT_EQ(pEntity->GetFrameCount(), 3);
    EXPECT_EQ(pEntity->m_nStackSize, 3);
    EXPECT_EQ(pEntity->GetFrame(2)->GetElement(), project.nodes[2]);
    EXPECT_EQ(pEntity->GetFrame(3)->GetCanvas(), project.pIdleCanvas);
    EXPECT_EQ(pEntity->m_strBehaviorName, "Idle");
    EXPECT_EQ(session->GetCurrentFrame(), 3);
    EXPECT_EQ(session->GetSelectedLevel(), 3);
}

TEST_F(DebugStateTest, APopOfAnInterruptReturnsToTheInterruptedFrame) {
    // Frame 3 interrupts frame 1 while frame 2 lies between them. Its pop leaves two frames, but
    // the one shown is the parent, 1, and not the new top, 2.
    ReportAndStop({Pushed(5, 2, "Patrol", 2), Pushed(5, 3, "Idle", 0, 1, 1), Popped(5, 3)});
    EXPECT_EQ(pEntity->GetFrameCount(), 2);
    EXPECT_EQ(session->GetCurrentFrame(), 1);
    EXPECT_EQ(session->GetSelectedLevel(), 1);
}

TEST_F(DebugStateTest, OnlyTheStoppedEntitysReportsChooseTheFrame) {
    engine.SendMessage(EntityCreated(6, "Scout"));
    ReportAndStop({Pushed(6, 1, "Idle", 0), Pushed(6, 2, "Idle", 0), Popped(6, 2)});
    // No report for 5: the largest int, which becomes its top frame.
    EXPECT_EQ(session->GetCurrentFrame(), 1);
    EXPECT_EQ(session->GetSelectedLevel(), 1);
    CEntity* pScout = session->FindEntity(6);
    ASSERT_NE(pScout, nullptr);
    EXPECT_EQ(pScout->m_nStackSize, 2);   // not loaded: only the pushes count
}

TEST_F(DebugStateTest, AVariableOfFrameZeroOnlyChoosesTheFrame) {
    QX_DebugMessage changed = WithFrame(QX_DM::eng_var_changed, 5, 0);
    changed.SetString("varName", "count");
    changed.SetParam("value", Values({4})[0]);
    // Taken before the stop, because the check below only asks that the count has grown.
    const int nRepaints = frame.nRepaints;
    ReportAndStop({changed});
    EXPECT_EQ(session->GetCurrentFrame(), 0);
    EXPECT_GT(frame.nRepaints, nRepaints);
    // Frame 1 has a count of its own, still the fetched 0: the 4 reported for frame 0 must not
    // land there.
    EXPECT_EQ(pEntity->GetFrame(1)->m_locals["count"].strText, "0");
}

TEST_F(DebugStateTest, ChangedValuesCarryTheStepOfTheReport) {
    QX_DebugMessage local = WithFrame(QX_DM::eng_var_changed, 5, 1);
    local.SetString("varName", "count");
    local.SetParam("value", Values({4})[0]);
    QX_DebugMessage global = WithFrame(QX_DM::eng_global_changed, 5, 1);
    global.SetString("varName", "speed");
    global.SetParam("value", Values({9})[0]);
    // The global's report names frame 1 as well, but its value belongs to the entity and is looked
    // up in m_globals. Both values must carry the current step count.
    ReportAndStop({local, global});
    const CDebugValue& count = pEntity->GetFrame(1)->m_locals["count"];
    EXPECT_EQ(count.strText, "4");
    EXPECT_EQ(count.nStep, session->GetStepCount());
    EXPECT_EQ(pEntity->m_globals["speed"].strText, "9");
    EXPECT_EQ(pEntity->m_globals["speed"].nStep, session->GetStepCount());
}

// A variable's reports fold into its last report, across reports of other
// variables of the frame, so each ends with its own latest value. Globals and
// locals alike; a global and a local of the same name never fold together.
TEST_F(DebugStateTest, RepeatedReportsLeaveEachVariablesLatestValue) {
    // The same six reports run once as globals and once as locals. Each pass ends with a step
    // into, so the next one again starts with a running engine.
    for (const int nType : {int(QX_DM::eng_global_changed), int(QX_DM::eng_var_changed)}) {
        SCOPED_TRACE(nType);
        const auto report = [nType](const char* pszName, int nValue) {
            QX_DebugMessage m = WithFrame(nType, 5, 1);
            m.SetString("varName", pszName);
            m.SetParam("value", Values({nValue})[0]);
            return m;
        };
        const std::vector<QX_DebugMessage> reports = {report("speed", 1), report("speed", 2), report("heading", 3),
                                                      report("speed", 4), report("speed", 5), report("heading", 6)};
        // Empties the log so that the count below sees only the lines of this pass.
        GetDebugPage().Clear();
        for (const QX_DebugMessage& m : reports)
            engine.SendMessage(m);
        // Six reports about two variables leave two pending. This has to be checked before the
        // stop, which applies them and brings the count to 0.
        ASSERT_TRUE(TickUntil([&] { return session->GetPendingCount() == 2; }));
        ReportAndStop({});
        EXPECT_EQ(session->GetPendingCount(), 0u);
        const CDebugValues& values =
            nType == QX_DM::eng_global_changed ? pEntity->m_globals : pEntity->GetFrame(1)->m_locals;
        EXPECT_EQ(values.at("speed").strText, "5");
        EXPECT_EQ(values.at("heading").strText, "6");
        int nLogged = 0;
        const std::string strPrefix = std::string("Received ") + QX_DebugMessage::GetTypeName(nType);
        // rfind from position 0 matches only at the start of a line. Folding shortens the pending
        // list but not the log: all six reports have their line.
        for (const std::string& line : DebugLines())
            nLogged += line.rfind(strPrefix, 0) == 0;
        EXPECT_EQ(nLogged, int(reports.size()));
        session->OnStepInto();
    }
    QX_DebugMessage global = WithFrame(QX_DM::eng_global_changed, 5, 1);
    global.SetString("varName", "speed");
    global.SetParam("value", Values({7})[0]);
    QX_DebugMessage local = WithFrame(QX_DM::eng_var_changed, 5, 1);
    local.SetString("varName", "speed");
    local.SetParam("value", Values({8})[0]);
    engine.SendMessage(global);
    engine.SendMessage(local);
    // Same name, same frame, different type: both stay pending. Had they folded, the count would
    // stay at 1.
    ASSERT_TRUE(TickUntil([&] { return session->GetPendingCount() == 2; }));
}

// A folded report is applied where its latest value came: when that was the
// stopped entity's last report, the frame it names is the one shown.
TEST_F(DebugStateTest, AFoldedReportChoosesTheFrameWhereItsLatestValueCame) {
    const auto speed = [](int nValue) {
        QX_DebugMessage m = WithFrame(QX_DM::eng_global_changed, 5, 1);
        m.SetString("varName", "speed");
        m.SetParam("value", Values({nValue})[0]);
        return m;
    };
    // The second speed report folds the first into itself and stands last, after the one naming
    // frame 2, so frame 1 is shown. If the value were updated in the place of the 7, frame 2 would
    // win.
    ReportAndStop({Pushed(5, 2, "Patrol", 2), speed(7), WithFrame(QX_DM::eng_frame_current, 5, 2), speed(8)});
    EXPECT_EQ(pEntity->GetFrameCount(), 2);
    EXPECT_EQ(pEntity->m_globals["speed"].strText, "8");
    EXPECT_EQ(session->GetCurrentFrame(), 1);
    EXPECT_EQ(session->GetSelectedLevel(), 1);
}

TEST_F(DebugStateTest, TheCurrentRectangleMovesItsHighlight) {
    // Ends the run SetUp began with nothing reported, so the frame is shown at node 1 before the
    // next run moves it to node 2.
    ReportAndStop({});
    QX_DebugMessage node = WithFrame(QX_DM::eng_node_changed, 5, 1);
    node.SetInt("nodeId", 2);
    session->OnStepInto();
    ReportAndStop({node});
    EXPECT_EQ(pEntity->GetFrame(1)->GetElement(), project.nodes[2]);
    EXPECT_TRUE(project.nodes[2]->m_bHighlight);
    EXPECT_FALSE(project.nodes[1]->m_bHighlight);
}

TEST_F(DebugStateTest, ASecondConditionTakesOverTheHighlight) {
    // The canvas owns the new condition; the plain pointer is for the checks. It is added before
    // the reports, which name it by its id.
    auto* pSecond = static_cast<CCondition*>(project.pPatrolCanvas->AddElement(std::make_unique<CCondition>()));
    QX_DebugMessage checked = WithFrame(QX_DM::eng_condition_checked, 5, 1);
    checked.SetInt("conditionId", project.condition->m_nId);
    checked.SetParam("value", Values({1})[0]);
    checked.SetParam("conditionValue", Values({1})[0]);
    QX_DebugMessage followed = WithFrame(QX_DM::eng_condition_followed, 5, 1);
    followed.SetInt("conditionId", pSecond->m_nId);
    ReportAndStop({checked, followed});
    EXPECT_TRUE(project.condition->m_bHighlight);
    EXPECT_TRUE(pSecond->m_bHighlight);
    // A COLORREF is laid out as 0x00bbggrr, so this is a green without red or blue.
    EXPECT_EQ(environment.crConditionHighlight, COLORREF(0x00E800));
    // The next stop clears the remembered one only.
    session->OnStepInto();
    ReportAndStop({});
    EXPECT_FALSE(pSecond->m_bHighlight);
    EXPECT_TRUE(project.condition->m_bHighlight);
}

TEST_F(DebugStateTest, AnUnexpectedFrameNumberFetchesTheEntityAgain) {
    // Connecting has already asked for the entity once. Only requests from this index on count as
    // the new query.
    const size_t nBefore = Received().size();
    // With one frame loaded the next number would be 2, so a push of 4 does not fit the stack the
    // editor holds.
    ReportAndStop({Pushed(5, 4, "Patrol", 0)});
    EXPECT_TRUE(HasLine("UNEXPECTED FRAME NUMBER, RE-QUERY", CDebugSession::kRed));
    auto received = Received();
    bool bQueried = false;
    for (size_t i = nBefore; i < received.size(); ++i)
        bQueried = bQueried || received[i]->type == QX_DM::gui_get_entity;
    EXPECT_TRUE(bQueried);
}

TEST_F(DebugStateTest, ReportsNamingWhatIsNotThereChangeNothingElse) {
    QX_DebugMessage node = WithFrame(QX_DM::eng_node_changed, 5, 1);
    node.SetInt("nodeId", 42);
    QX_DebugMessage condition = WithFrame(QX_DM::eng_condition_checked, 5, 1);
    condition.SetInt("conditionId", 42);
    condition.SetParam("conditionValue", Values({0})[0]);
    QX_DebugMessage stranger = WithFrame(QX_DM::eng_var_changed, 77, 3);
    stranger.SetString("varName", "x");
    stranger.SetParam("value", Values({1})[0]);
    // Five reports that miss: a frame never pushed, an unknown behaviour, a node and a condition
    // with no such id, and an unknown entity. The push still counts, so the stack has two frames,
    // the second naming no canvas and no element.
    ReportAndStop({Popped(5, 9), Pushed(5, 2, "Nope", 0), node, condition, stranger});
    EXPECT_TRUE(session->IsDebugging());
    ASSERT_EQ(pEntity->GetFrameCount(), 2);
    EXPECT_EQ(pEntity->GetFrame(2)->GetCanvas(), nullptr);
    EXPECT_EQ(pEntity->GetFrame(2)->GetElement(), nullptr);
}

// The behaviour a frame runs goes while the engine is stopped (deleted, or
// read again from its file): the frame and the highlighted condition name
// nothing from then on, and the next reports for them change nothing. The
// freed canvas is never looked at again.
TEST_F(DebugStateTest, FramesOfABehaviourThatWentNameNothing) {
    QX_DebugMessage checked = WithFrame(QX_DM::eng_condition_checked, 5, 1);
    checked.SetInt("conditionId", project.condition->m_nId);
    checked.SetParam("conditionValue", Values({1})[0]);
    // Leaves the condition as the remembered highlight, which the next stop would clear. That stop
    // comes after the behaviour is gone.
    ReportAndStop({checked});
    ASSERT_EQ(pEntity->GetFrame(1)->GetCanvas(), project.pPatrolCanvas);
    GetBehaviorComposite(project.catalog).Detach(project.patrol);   // and freed
    project.patrol = nullptr;
    EXPECT_EQ(pEntity->GetFrame(1)->GetCanvas(), nullptr);
    EXPECT_EQ(pEntity->GetFrame(1)->GetElement(), nullptr);
    QX_DebugMessage node = WithFrame(QX_DM::eng_node_changed, 5, 1);
    node.SetInt("nodeId", 1);
    session->OnStepInto();
    // The checked message can be sent again, since it carries the condition's id as a number taken
    // before the behaviour was freed.
    ReportAndStop({node, checked});
    EXPECT_TRUE(session->IsDebugging());
    EXPECT_EQ(pEntity->GetFrame(1)->GetElement(), nullptr);
}

TEST_F(DebugStateTest, WatchAndShowCurrent) {
    // Frame 2 is where the engine stopped, which gives Show Current a level other than the one
    // picked below.
    ReportAndStop({Pushed(5, 2, "Patrol", 2)});
    session->SetWatched(*pEntity, true);
    session->SetWatched(*pEntity, false);
    EXPECT_TRUE(HasLine("Sent gui_add_to_watch [entity = 5]", CDebugSession::kBlack));
    EXPECT_TRUE(HasLine("Sent gui_remove_from_watch [entity = 5]", CDebugSession::kBlack));
    EXPECT_FALSE(pEntity->m_bWatched);

    // The user looks at frame 1; Show Current goes back to where the engine stopped.
    session->OnUserSelect(5, 1);
    EXPECT_EQ(session->GetSelectedLevel(), 1);
    session->OnShowCurrent();
    EXPECT_EQ(session->GetSelectedLevel(), 2);

    // While the engine runs a pick waits for the next stop.
    session->OnStepInto();
    session->OnUserSelect(5, 1);
    // The pick is kept but not shown yet, so the level stays at 2 until the engine has stopped.
    EXPECT_EQ(session->GetSelectedLevel(), 2);
    engine.SendMessage(StepFinished(5, 0));
    ASSERT_TRUE(TickUntil([&] { return session->IsStopReported(); }));
    session->OnTimer();   // the first tick without a message shows it
    EXPECT_EQ(session->GetSelectedLevel(), 1);
}

}  // namespace
