/*
 * These tests drive the debugger's entity, execution stack, variables and array bars against a
 * fake source and compare the cells, colours, marks and recorded calls with what is expected. The
 * fixture builds a small project and a fake session. A bar reads both when it is built or
 * refreshed, and clicks and edits flow back into the source's watches, picks, messages and
 * breakpoints or into the navigator. Changing a field of the source shows in a bar only after that
 * bar is refreshed or shown again. Tests that use the mouse first give the bar a size and show it.
 */
#include "debugger/bars/ArrayBar.h"
#include "debugger/bars/BarRows.h"
#include "debugger/bars/EntityBar.h"
#include "debugger/bars/ExecStackBar.h"
#include "debugger/bars/VarDebugBar.h"
#include "debugger/bars/XListCtrl.h"

#include "BarsTestSupport.h"
#include "DebugTestProject.h"

#include "expr/AI_Param.h"
#include "model/decl/TypeManager.h"
#include "platform/MessageBox.h"

#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Collects the text of the cells only. A checkbox column therefore yields an empty string whether
// its box is ticked or not, and the tests read the box separately through GetCheckbox.
std::vector<std::string> RowTexts(const CXListCtrl& list, int nRow) {
    std::vector<std::string> texts;
    for (int c = 0; c < list.columnCount(); ++c)
        texts.push_back(list.GetItemText(nRow, c).str());
    return texts;
}

// Each column needs a header item here, because the pointer is used without a null check.
std::vector<std::string> Titles(const CXListCtrl& list) {
    std::vector<std::string> titles;
    for (int c = 0; c < list.columnCount(); ++c)
        titles.push_back(list.horizontalHeaderItem(c)->text().toStdString());
    return titles;
}

// The result is in viewport coordinates, so the click must be sent to list.viewport() and not to
// the list itself. The cell must have an item and must lie inside the visible area, which is why
// the callers resize and show the bar first.
QPoint CellCentre(CXListCtrl& list, int nRow, int nColumn) {
    return list.visualItemRect(list.item(nRow, nColumn)).center();
}

// A project, a session state on it and the type names.
class BarsTest : public ::testing::Test {
protected:
    // The two expressions decide what the stack bar prints as the current rectangle: "Walk(3, 4)"
    // shows as "Walk", and the empty one shows as "None".
    BarsTest() {
        types.AddBuiltInTypes();
        SetCurrentTypeManager(&types);
        project.nodes[0]->SetExpression("Walk(3, 4)");
        project.nodes[1]->SetExpression("");
    }
    // The current type manager is a global pointer to a member of this fixture, so it has to be
    // cleared before that member is destroyed.
    ~BarsTest() override { SetCurrentTypeManager(nullptr); }

    // Entity 5 "Guard" stopped in Patrol: frames 1 to 3, frame 3 started by an
    // interrupt of frame 1.
    CEntity& AddGuard() {
        // Guard is added before the other entities in these tests, so it is row 0 of the entity
        // bar.
        CEntity& guard = source.AddEntity(5, "Guard");
        guard.m_strBehaviorName = "Patrol";
        guard.m_nStackSize = 3;
        // 3725 is 1 * 3600 + 2 * 60 + 5 seconds, which the entity bar prints as 1:02:05.
        guard.m_nAlive = 3725;
        // The third frame gets no element at all. Its rectangle cell stays blank, unlike that of
        // the second frame, whose element exists but has an empty expression.
        CNode* elements[3] = {project.nodes[0], project.nodes[1], nullptr};
        for (int i = 0; i < 3; ++i) {
            auto pFrame = std::make_unique<CExecStackEntry>();
            // The frame reaches the catalog through a callback that captures the fixture, so the
            // fixture has to outlive the frames.
            pFrame->SetCanvas(project.pPatrolCanvas, [this] { return &project.catalog; });
            pFrame->SetElement(elements[i]);
            // Index 2 is level 3, since levels count from 1. Only this frame is given an invoking
            // frame explicitly.
            if (i == 2)
                pFrame->m_nInvokingFrame = 1;
            guard.AddFrame(std::move(pFrame));
        }
        // The frames were added by hand, so they are flagged as current rather than waiting to be
        // fetched.
        guard.m_bFramesStale = false;
        return guard;
    }

    // The order of these members matters because they are destroyed in reverse. The source, whose
    // frames point at the project's canvas and nodes, goes before the project, and the application
    // guard exists before any widget and outlives them all.
    CBarsAppGuard app;
    DebugTestProject project;
    CTypeManager types;
    CFakeBarSource source;
    CRecordingNavigator navigator;
};

// ---------------------------------------------------------------- Entities

TEST_F(BarsTest, EntitiesShowWhatTheEngineReported) {
    AddGuard();
    // Scout gets no stack size, behaviour or time, so those cells stay blank. Only its Watch box
    // differs from the default.
    source.AddEntity(7, "Scout").m_bWatched = true;
    CEntityBar bar(source);
    const CXListCtrl& list = *bar.GetList();
    EXPECT_EQ(bar.windowTitle(), "Entities");
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"ID", "Entity Name", "Current Behavior", "Stack", "H:M:S", "Watch"}));
    ASSERT_EQ(list.GetItemCount(), 2);
    // Running: no behaviour and no time.
    EXPECT_EQ(RowTexts(list, 0), (std::vector<std::string>{"5", "Guard", "", "3", "", ""}));
    EXPECT_EQ(RowTexts(list, 1), (std::vector<std::string>{"7", "Scout", "", "", "", ""}));
    // Column 5 is Watch, where 0 is unticked and 1 is ticked.
    EXPECT_EQ(list.GetCheckbox(0, 5), 0);
    EXPECT_EQ(list.GetCheckbox(1, 5), 1);
    // With nothing paused there is no stopped entity to mark, and -1 means no row.
    EXPECT_EQ(list.GetMarkedItem(), -1);

    source.bPaused = true;
    source.nCurrentEntity = 5;
    source.nSelectedEntity = 5;
    // Refresh fills the same list again, so the reference taken above remains usable.
    bar.Refresh();
    EXPECT_EQ(RowTexts(list, 0), (std::vector<std::string>{"5", "Guard", "Patrol", "3", "1:02:05", ""}));
    EXPECT_EQ(list.GetMarkedItem(), 0);
    EXPECT_EQ(list.GetSelectedItem(), 0);
}

TEST_F(BarsTest, WatchTellsTheSessionForThatEntityOnly) {
    AddGuard();
    source.AddEntity(7, "Scout").m_bWatched = true;
    // The bar is built after both entities exist, so its rows are there without a refresh.
    CEntityBar bar(source);
    bar.resize(400, 260);
    bar.show();
    CXListCtrl& list = *bar.GetList();
    // Scout starts watched, so this click unticks it and reports {7, false}. The next one ticks
    // Guard and reports {5, true}.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 1, 5));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 0, 5));
    EXPECT_EQ(source.watches, (std::vector<std::pair<int, bool>>{{7, false}, {5, true}}));
    EXPECT_TRUE(source.picks.empty());   // the boxes do not select
}

TEST_F(BarsTest, PickingAnEntityAsksForItsStoppedFrameOrTheTop) {
    AddGuard();
    source.AddEntity(7, "Scout");
    source.bPaused = true;
    source.nCurrentEntity = 5;
    // Guard is the stopped entity, at frame 2. Picking it asks for that frame, while picking
    // Scout, which did not stop, asks for INT_MAX, meaning its top frame.
    source.nCurrentFrame = 2;
    CEntityBar bar(source);
    bar.resize(400, 260);
    bar.show();
    CXListCtrl& list = *bar.GetList();
    // Refreshes the bar from inside its own click, so the bar has to cope with its rows being
    // updated before the mouse handler returns.
    source.onPick = [&](int nEntity, int) {
        source.nSelectedEntity = nEntity;
        bar.Refresh();
    };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 1, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 0, 1));
    EXPECT_EQ(source.picks, (std::vector<std::pair<int, int>>{{7, INT_MAX}, {5, 2}}));
    // The last pick was Guard, and the selection follows the source's selected entity back to row
    // 0.
    EXPECT_EQ(list.GetSelectedItem(), 0);
}

TEST_F(BarsTest, ARemovedEntityLeavesNoRowBehind) {
    AddGuard();
    source.AddEntity(7, "Scout");
    CEntityBar bar(source);
    // The entity disappears from the source while the bar still has a row for it. The refresh that
    // names no entity has to take its rows from the source's present list and not from anything
    // kept about the old one.
    source.entities.erase(source.entities.begin());
    bar.RefreshEntity(nullptr);
    ASSERT_EQ(bar.GetList()->GetItemCount(), 1);
    EXPECT_EQ(bar.GetList()->GetItemText(0, 0), "7");
}

// ---------------------------------------------------------------- Execution Stack

TEST_F(BarsTest, TheStackShowsFramesBottomFirstWithInterruptsInTheirColour) {
    AddGuard();
    source.nSelectedEntity = 5;
    // Levels count from 1 and rows from 0, so level 2 is expected as the selected row 1.
    source.nSelectedLevel = 2;
    CExecStackBar bar(source, navigator);
    const CXListCtrl& list = *bar.GetList();
    EXPECT_EQ(bar.windowTitle(), "Execution Stack");
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"Level", "Behavior", "Current Rectangle", "Invoking Frame"}));
    ASSERT_EQ(list.GetItemCount(), 3);
    // The bottom frame has no invoker and shows a dash. Frame 2 shows 1, the frame directly below
    // it. Frame 3 also shows 1, although frame 2 is below it, because its invoking frame was set
    // explicitly.
    EXPECT_EQ(RowTexts(list, 0), (std::vector<std::string>{"1", "Patrol", "Walk", "-"}));
    EXPECT_EQ(RowTexts(list, 1), (std::vector<std::string>{"2", "Patrol", "None", "1"}));
    EXPECT_EQ(RowTexts(list, 2), (std::vector<std::string>{"3", "Patrol", "", "1"}));
    for (int c = 0; c < 4; ++c) {
        // An ordinary frame keeps text colour 0. For an interrupt frame only the text changes
        // colour, and the background stays white.
        EXPECT_EQ(list.GetCell(0, c)->crText, 0u);
        EXPECT_EQ(list.GetCell(2, c)->crText, kInterruptFrameColour);
        EXPECT_EQ(list.GetCell(2, c)->crBackground, kWhite);
    }
    EXPECT_EQ(list.GetSelectedItem(), 1);
    EXPECT_EQ(list.GetMarkedItem(), -1);   // the entity is not the one that stopped
}

TEST_F(BarsTest, TheStoppedFrameIsMarkedAndAPickGoesToTheSession) {
    AddGuard();
    source.nSelectedEntity = 5;
    source.bPaused = true;
    source.nCurrentEntity = 5;
    // INT_MAX stands for the top frame whatever the depth, so with three frames the mark belongs
    // on row 2.
    source.nCurrentFrame = INT_MAX;
    CExecStackBar bar(source, navigator);
    bar.resize(400, 200);
    bar.show();
    CXListCtrl& list = *bar.GetList();
    EXPECT_EQ(list.GetMarkedItem(), 2);
    // The session answers a pick by selecting the level and refreshing the bar
    // while the click is still being handled.
    source.onPick = [&](int, int nLevel) {
        source.nSelectedLevel = nLevel;
        bar.Refresh();
    };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 0, 1));
    // Row 0 is level 1, so the pick carries entity 5 and level 1.
    EXPECT_EQ(source.picks, (std::vector<std::pair<int, int>>{{5, 1}}));
    EXPECT_EQ(list.GetSelectedItem(), 0);
    // From here on, picks made by the double click no longer change the level or refresh the bar.
    source.onPick = nullptr;
    // A double click, and Enter, bring the frame's rectangle into view.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 0, 1));
    QTest::keyClick(&list, Qt::Key_Enter);
    // One entry comes from the double click and one from Enter. Both are the element of the frame
    // in row 0.
    EXPECT_EQ(navigator.selected, (std::vector<CDrawable*>(2, project.nodes[0])));
    EXPECT_EQ(navigator.pCurrent, project.patrol);

    // With no entity selected there is no stack to show, so the old rows must go.
    source.nSelectedEntity = -1;
    bar.Refresh();
    EXPECT_EQ(list.GetItemCount(), 0);
}

// ---------------------------------------------------------------- Variables

class VariablesTest : public BarsTest {
protected:
    // Adds two globals to the project and gives values to some of the variables. The number beside
    // each value is the step in which it last changed. With the source at step 4, "speed" and
    // "count" count as changed now, while "alarm", "path" and "steps" do not. "label" deliberately
    // gets no value, to cover a variable the engine has not reported.
    VariablesTest() {
        auto pName = std::make_unique<CGlobal>();
        pName->SetName("label");
        pName->SetType(AI_Param::kString);
        project.catalog.GetGlobals().Add(std::move(pName));
        auto pPath = std::make_unique<CGlobal>();
        pPath->SetName("path");
        pPath->SetType(8);
        project.catalog.GetGlobals().Add(std::move(pPath));
        CEntity& guard = AddGuard();
        guard.m_globals["speed"] = {"1.500000", 4};
        guard.m_globals["alarm"] = {"0.000000", 2};
        guard.m_globals["path"] = {"{1, 2, 3}", 1};
        // Locals and parameters share one map per frame. They are put in the bottom frame, which
        // is level 1, the level selected below.
        guard.m_frames[0]->m_locals["count"] = {"3", 4};
        guard.m_frames[0]->m_locals["steps"] = {"10", 1};
        source.nSelectedEntity = 5;
        source.nSelectedLevel = 1;
        source.nStep = 4;
        source.pCatalog = &project.catalog;
    }
    // Finds a row by the variable name in column 1 and returns -1 when there is none. The tests
    // look the row up again after a rebuild instead of trusting an old index.
    int Row(const char* pszName) const {
        for (int r = 0; r < bar.GetList()->GetItemCount(); ++r)
            if (bar.GetList()->GetItemText(r, 1) == pszName)
                return r;
        return -1;
    }

    // Declared before the variables bar, which is given its address, so it is built first and
    // destroyed last.
    CArrayBar arrayBar;
    CVarDebugBar bar{source, &arrayBar};
};

TEST_F(VariablesTest, RowsAreGlobalsThenLocalsThenParameters) {
    // Values are shown only while the engine is paused; the end of this test checks that they
    // vanish when it is not.
    source.bPaused = true;
    bar.ShowVariables(project.pPatrolCanvas);
    const CXListCtrl& list = *bar.GetList();
    EXPECT_EQ(bar.windowTitle(), "Variables");
    EXPECT_EQ(bar.GetControlId(), 1014);
    EXPECT_EQ(arrayBar.property("controlId").toInt(), 1015);
    EXPECT_NE(bar.objectName(), arrayBar.objectName());
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"G/L/P", "Variable Name", "Type", "Value", "Breakpoint"}));
    // Four globals, then the local "count", then the parameter "steps". Row 3 is "path", which
    // other tests cover.
    ASSERT_EQ(list.GetItemCount(), 6);
    EXPECT_EQ(RowTexts(list, 0), (std::vector<std::string>{"G", "speed", "FLOAT", "1.500000", ""}));
    EXPECT_EQ(RowTexts(list, 1), (std::vector<std::string>{"G", "alarm", "FLOAT", "0.000000", ""}));
    EXPECT_EQ(RowTexts(list, 2), (std::vector<std::string>{"G", "label", "STRING", "", ""}));   // not reported
    EXPECT_EQ(RowTexts(list, 4), (std::vector<std::string>{"L", "count", "INTEGER", "3", ""}));
    EXPECT_EQ(RowTexts(list, 5), (std::vector<std::string>{"P", "steps", "INTEGER", "10", ""}));
    // Values of this step are red.
    EXPECT_EQ(list.GetCell(0, 3)->crText, kChangedValueColour);
    // Changed in step 2 while the source is at step 4, so it keeps the normal colour.
    EXPECT_EQ(list.GetCell(1, 3)->crText, 0u);
    EXPECT_EQ(list.GetCell(4, 3)->crText, kChangedValueColour);
    EXPECT_TRUE(list.GetCell(0, 3)->bEditable);
    EXPECT_EQ(list.GetCheckbox(0, 4), 0);

    source.bPaused = false;
    bar.ShowVariables(project.pPatrolCanvas);
    EXPECT_EQ(list.GetItemText(0, 3), "");
}

TEST_F(VariablesTest, NoCanvasLeavesTheListEmpty) {
    // Fills the list first, so that the null canvas has rows to remove.
    bar.ShowVariables(project.pPatrolCanvas);
    bar.ShowVariables(nullptr);
    EXPECT_EQ(bar.GetList()->GetItemCount(), 0);
    // A list left with updates disabled would stop repainting, so the path for a null canvas has
    // to leave them enabled.
    EXPECT_TRUE(bar.GetList()->updatesEnabled());
}

TEST_F(VariablesTest, RowsOfAClosedProjectAreNeverReadAgain) {
    source.bPaused = true;
    {
        DebugTestProject other;   // the session's project while it lives
        source.pCatalog = &other.catalog;
        bar.ShowVariables(other.pPatrolCanvas);
        // Only four rows, because "label" and "path" were added to the fixture's project and not
        // to this one.
        ASSERT_EQ(bar.GetList()->GetItemCount(), 4);
        // Cleared before the other project is destroyed at the end of the block, so the source
        // never hands out a dangling catalog.
        source.pCatalog = nullptr;
    }
    // The frame refreshes the values of the canvas the bar shows.
    bar.ShowVariables(bar.GetCanvas());
    // Without a catalog the bar cannot find its canvas again, so GetCanvas gave null and showing
    // that emptied the list.
    EXPECT_EQ(bar.GetList()->GetItemCount(), 0);
    EXPECT_EQ(bar.GetCanvas(), nullptr);
}

// A behaviour file read again replaces Patrol's canvas, its local and its
// parameter with new objects (here under another polymorphism's name, so the
// old canvas is the only one of that name until it goes). The rows name their
// variables, so they find the new ones; nothing reads the old ones.
TEST_F(VariablesTest, ARowsVariableIsFoundAgainAfterItsBehaviourIsReloaded) {
    source.bPaused = true;
    bar.ShowVariables(project.pPatrolCanvas);
    ASSERT_EQ(bar.GetVariable(Row("count")), project.local);
    CBehaviorComposite& behaviors = GetBehaviorComposite(project.catalog);
    auto pNew = std::make_unique<CBehavior>();
    pNew->SetName("Patrol");
    auto pSteps = std::make_unique<CParam>();
    pSteps->SetName("steps");
    pSteps->SetType(6);
    pNew->GetParams().Add(std::move(pSteps));
    auto pCanvas = std::make_unique<CNetwork>();
    pCanvas->SetIndices(project.pPatrolCanvas->GetIndices());
    auto pCount = std::make_unique<CVariable>();
    pCount->SetName("count");
    pCount->SetType(6);
    // The canvas takes ownership, and the raw pointer is kept only to compare identities later.
    CVariable* pNewCount = pCanvas->m_locals.Add(std::move(pCount));
    CNetwork* pNewCanvas = pNew->AddPolymorphism(std::move(pCanvas));
    // Detaching hands the old behaviour to this test, so it stays alive until the new one is in
    // the catalog and is then destroyed explicitly.
    std::unique_ptr<CFunction> pOld = behaviors.Detach(project.patrol);
    behaviors.AddBehavior(std::move(pNew));
    pOld.reset();   // the old canvas, local and parameter are gone
    // These fixture pointers now refer to freed objects, so they are cleared to keep later code
    // from using them.
    project.patrol = nullptr;
    project.local = nullptr;
    project.pPatrolCanvas = nullptr;

    // Before the frame shows the canvas again, the old rows reach the new variables.
    EXPECT_EQ(bar.GetCanvas(), pNewCanvas);
    EXPECT_EQ(bar.GetVariable(Row("count")), pNewCount);
    CXListCtrl& list = *bar.GetList();
    // An accepted edit returns true and sends one message. That message names the variable by
    // text, so it does not depend on which object the row was built from.
    EXPECT_TRUE(list.EndEdit(Row("count"), 3, "7"));
    ASSERT_EQ(source.sent.size(), 1u);
    EXPECT_EQ(source.sent[0]->GetString("varName"), "count");
    bar.resize(500, 300);
    bar.show();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, Row("count"), 4));
    ASSERT_EQ(source.breakpoints.GetCount(), 1);
    // The breakpoint must hang on the new object, since the one the row was built from no longer
    // exists.
    EXPECT_EQ(source.breakpoints.GetAt(0)->GetVariable(), pNewCount);
    EXPECT_EQ(list.GetCheckbox(Row("count"), 4), 1);
    // Shown again, the rows stay and show the value typed.
    bar.ShowVariables(pNewCanvas);
    EXPECT_EQ(list.GetItemText(Row("count"), 3), "7");
    EXPECT_EQ(bar.GetVariable(Row("steps")), behaviors.FindBehavior("Patrol")->GetParams().GetAt(0));

    // A reload that drops the local leaves its row naming nothing: the box and
    // the value do nothing until the rows are built again.
    pNewCanvas->m_locals.Remove(pNewCount);
    EXPECT_EQ(bar.GetVariable(Row("count")), nullptr);
    EXPECT_FALSE(list.EndEdit(Row("count"), 3, "8"));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, Row("count"), 4));
    // Still the one message from the first edit, so the refused one sent nothing.
    EXPECT_EQ(source.sent.size(), 1u);
    bar.ShowVariables(pNewCanvas);
    // Showing the canvas again rebuilds the rows, and the variable that no longer exists loses its
    // row.
    EXPECT_EQ(Row("count"), -1);
}

TEST_F(VariablesTest, TypedValuesGoToTheEngineOnlyWhenTheyFit) {
    source.bPaused = true;
    bar.ShowVariables(project.pPatrolCanvas);
    // A refused value goes back and the user reads why; the value it has already is no refusal.
    struct Case {
        // One typed text and its expected outcome. A null log means nothing was sent, and a null
        // message means no box appeared. The word PARSER is a marker and not a real message: only
        // the start of the text is compared then.
        const char* variable;
        const char* text;
        bool accepted;
        const char* log;
        const char* message;
    } cases[] = {
        {"count", "5", true, "Sent gui_set_local [var = count, value = 5]", nullptr},
        {"count", "5", false, nullptr, nullptr},       // the value it has
        {"count", "-4", true, "Sent gui_set_local [var = count, value = -4]", nullptr},
        {"count", "2.5", false, nullptr, "Cannot set count: an integer is expected."},   // would be cut to 2
        {"count", "1+2", false, nullptr, "Cannot set count: only a constant value can be set."},
        {"count", "true", false, nullptr, "Cannot set count: an integer is expected."},
        {"count", "abc", false, nullptr, "Cannot set count: No variables allowed in expression."},
        {"speed", "2", true, "Sent gui_set_global [var = speed, value = 2]", nullptr},
        {"speed", "[1, 2, 3]", false, nullptr, "Cannot set speed: a number is expected."},
        {"speed", "(1", false, nullptr, "PARSER"},
        {"label", "abc", false, nullptr, "Cannot set label: No variables allowed in expression."},
        {"label", "5", false, nullptr, "Cannot set label: a string in double quotes is expected."},
        {"label", "\"abc\"", true, "Sent gui_set_global [var = label, value = \"abc\"]", nullptr},
        {"path", "{1, 2}", false, nullptr, "Cannot set path: an array or a table cannot be set as a whole."},
    };
    // The cases share one bar and run in order, so each starts from the value the previous ones
    // left. The second "5" is turned down only because the first one was accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + " <- " + c.text);
        const int nRow = Row(c.variable);
        ASSERT_GE(nRow, 0);
        // Taken before the edit, because a refusal has to put exactly this text back.
        const CString old = bar.GetList()->GetItemText(nRow, 3);
        source.log.clear();
        // A new recorder for each case, so its messages belong to this edit alone.
        CMessageBoxRecorder boxes;
        EXPECT_EQ(bar.GetList()->EndEdit(nRow, 3, c.text), c.accepted);
        // After "-4" is accepted, the four refused texts for "count" must each leave "-4" in the
        // cell.
        EXPECT_EQ(bar.GetList()->GetItemText(nRow, 3), c.accepted ? CString(c.text) : old);
        EXPECT_EQ(source.log, c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{});
        if (!c.message) {
            EXPECT_TRUE(boxes.Messages().empty());
            continue;
        }
        ASSERT_EQ(boxes.Messages().size(), 1u);
        const std::string text = boxes.Messages()[0].text.str();
        if (std::string(c.message) == "PARSER") {
            // A text that does not parse: the parser's own words follow.
            EXPECT_EQ(text.substr(0, 18), "Cannot set speed: ");
            EXPECT_GT(text.size(), 18u);
        } else {
            EXPECT_EQ(text, c.message);
        }
    }
    // The accepted edits are 5 and -4 for "count", 2 for "speed" and the quoted text for "label".
    // Refused and unchanged values add nothing.
    ASSERT_EQ(source.sent.size(), 4u);
    const QX_DebugMessage& local = *source.sent[0];
    EXPECT_STREQ(local.GetTypeName(), "gui_set_local");
    EXPECT_EQ(local.GetInt("entity"), 5);
    // The frame number is the selected level, counted from 1.
    EXPECT_EQ(local.GetInt("frame"), 1);
    EXPECT_EQ(local.GetString("varName"), "count");
    EXPECT_EQ(local.GetParam("varValue").GetType(), AI_Param::kInteger);
    EXPECT_EQ(local.GetParam("varValue").GetInteger(), 5);
    EXPECT_EQ(source.sent[1]->GetParam("varValue").GetInteger(), -4);
    EXPECT_STREQ(source.sent[2]->GetTypeName(), "gui_set_global");
    // The text "2" has no decimal point, yet it is sent as a float because the variable's type
    // decides the conversion.
    EXPECT_FLOAT_EQ(source.sent[2]->GetParam("varValue").GetFloat(), 2.0f);
    // The quotes are part of the value sent and are not stripped.
    EXPECT_STREQ(source.sent[3]->GetParam("varValue").GetString(), "\"abc\"");
    // Showing the frame again keeps what was typed.
    bar.ShowVariables(project.pPatrolCanvas);
    EXPECT_EQ(bar.GetList()->GetItemText(Row("count"), 3), "-4");
    // An edit counts as a change in the current step, so the cell is red like a value the engine
    // reported now.
    EXPECT_EQ(bar.GetList()->GetCell(Row("count"), 3)->crText, kChangedValueColour);   // changed in this step
    EXPECT_EQ(bar.GetList()->GetItemText(Row("speed"), 3), "2");
}

TEST_F(VariablesTest, EditsAreRefusedWhileTheEngineRunsOrNothingIsSelected) {
    bar.ShowVariables(project.pPatrolCanvas);
    CMessageBoxRecorder boxes;
    EXPECT_FALSE(bar.GetList()->EndEdit(Row("count"), 3, "5"));
    source.bPaused = true;
    // Level 0 means no frame is selected. The engine is paused by now, so this edit gets past the
    // first check and fails on the second.
    source.nSelectedLevel = 0;
    EXPECT_FALSE(bar.GetList()->EndEdit(Row("count"), 3, "5"));   // no frame to send it to
    EXPECT_TRUE(source.sent.empty());
    // One box per refused edit, in the order they were made.
    ASSERT_EQ(boxes.Messages().size(), 2u);
    EXPECT_EQ(boxes.Messages()[0].text.str(), "Cannot set count: values can be set only while the engine is paused.");
    EXPECT_EQ(boxes.Messages()[1].text.str(), "Cannot set count: no frame is selected in the Execution Stack bar.");
}

// GetValueParam turns typed text into a value of the given type, and CheckTypedValue returns the
// reason for a refusal, or an empty string when the text fits.
TEST(VariableValues, TextsBecomeTheEnginesValues) {
    const AI_Param vector = GetValueParam(AI_Param::kVector, "[1, 2, 3]");
    ASSERT_EQ(vector.GetType(), AI_Param::kVector);
    EXPECT_FLOAT_EQ(vector.GetVector().y, 2.0f);
    EXPECT_FLOAT_EQ(vector.GetVector().z, 3.0f);
    // A leading blank and a minus sign are both accepted.
    EXPECT_FLOAT_EQ(GetValueParam(AI_Param::kFloat, " -2.5").GetFloat(), -2.5f);
    EXPECT_EQ(GetValueParam(AI_Param::kInteger, "42").GetInteger(), 42);
    EXPECT_TRUE(GetValueParam(AI_Param::kBoolean, "true").GetBoolean());
    EXPECT_FALSE(GetValueParam(AI_Param::kBoolean, "0").GetBoolean());
    EXPECT_TRUE(GetValueParam(AI_Param::kBoolean, "1").GetBoolean());
    // An entity cannot be typed as text, so the conversion gives an invalid value and the check
    // gives a reason.
    EXPECT_EQ(GetValueParam(AI_Param::kEntity, "3").GetType(), AI_Param::kInvalid);
    EXPECT_FALSE(CheckTypedValue(AI_Param::kEntity, "3").IsEmpty());
    EXPECT_TRUE(CheckTypedValue(AI_Param::kVector, "[1, 2, 3]").IsEmpty());
    EXPECT_TRUE(CheckTypedValue(AI_Param::kBoolean, "false").IsEmpty());
}

// Three clicks on one box take it through its states: the first adds a breakpoint, the second
// enables it after it was disabled, the third removes it. The engine is not paused here, so
// breakpoints do not need a stop.
TEST_F(VariablesTest, TheBreakpointBoxSetsEnablesAndRemoves) {
    bar.ShowVariables(project.pPatrolCanvas);
    bar.resize(500, 300);
    bar.show();
    CXListCtrl& list = *bar.GetList();
    const int nRow = Row("count");
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, nRow, 4));
    ASSERT_EQ(source.breakpoints.GetCount(), 1);
    // The list of breakpoints owns this object. The pointer is good until the third click removes
    // it, and it is not used after that.
    CBreakpoint* pBreakpoint = source.breakpoints.GetAt(0);
    EXPECT_EQ(pBreakpoint->GetVariable(), project.local);
    EXPECT_EQ(list.GetCheckbox(nRow, 4), 1);

    // A disabled breakpoint shows grey and is enabled by the click, not removed.
    pBreakpoint->m_bEnabled = 0;
    // The flag was changed directly on the breakpoint, so the bar has to be told to redraw the
    // row.
    bar.RedrawEntry(project.local);
    EXPECT_EQ(list.GetCell(nRow, 4)->crText, kGrayTextColour);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, nRow, 4));
    ASSERT_EQ(source.breakpoints.GetCount(), 1);
    EXPECT_EQ(pBreakpoint->m_bEnabled, 1);
    EXPECT_EQ(list.GetCheckbox(nRow, 4), 1);
    EXPECT_EQ(list.GetCell(nRow, 4)->crText, 0u);

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, nRow, 4));
    EXPECT_EQ(source.breakpoints.GetCount(), 0);
    // Removal must also clear the variable's own link to the breakpoint, not just take it out of
    // the list.
    EXPECT_EQ(project.local->GetWatchBreakpoint(), nullptr);
    EXPECT_EQ(list.GetCheckbox(nRow, 4), 0);
}

TEST_F(VariablesTest, ADoubleClickOnAnArrayOpensItInTheArrayBar) {
    source.bPaused = true;
    bar.ShowVariables(project.pPatrolCanvas);
    bar.resize(500, 300);
    bar.show();
    CXListCtrl& list = *bar.GetList();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, Row("path"), 1));
    EXPECT_TRUE(arrayBar.isVisible());
    EXPECT_EQ(arrayBar.windowTitle(), "path");
    // The value {1, 2, 3} is flat, so each element becomes a row of a single column, and row 2
    // holds "3".
    EXPECT_EQ(arrayBar.GetGrid()->rowCount(), 3);
    EXPECT_EQ(arrayBar.GetGrid()->columnCount(), 1);
    EXPECT_EQ(arrayBar.GetGrid()->item(2, 0)->text(), "3");
    // Another canvas empties and hides it.
    bar.ShowVariables(project.pIdleCanvas);
    EXPECT_FALSE(arrayBar.isVisible());
    EXPECT_EQ(arrayBar.GetGrid()->rowCount(), 0);
}

// ---------------------------------------------------------------- Array/Table

TEST(ArrayGrid, CellsComeFromTheValueText) {
    // A value text and the size of the grid it should give. The last field is the bottom right
    // cell, null where there is no grid to look at.
    struct Case {
        const char* value;
        int rows, columns;
        const char* last;
    } cases[] = {
        {"{1, 2, 3}", 3, 1, "3"},
        {"{{1, 2}, {3, 4}}", 2, 2, "4"},
        {"{{1}, {2, 3}}", 2, 1, "2"},   // columns from row 0: the longer row is cut
        {"{{1, 2}, {3}}", 2, 2, ""},    // the shorter row leaves a cell empty
        {"{\"a\"}", 1, 1, "\"a\""},
        {"7", 0, 0, nullptr},
        {"", 0, 0, nullptr},
        {"{1, ", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Starts at -1, so a column count that was never written cannot pass for a real one.
        int nColumns = -1;
        const auto grid = ArrayGridCells(c.value, nColumns);
        ASSERT_EQ(int(grid.size()), c.rows);
        // With no rows there is nothing more to compare, and calling back() on an empty grid would
        // be undefined.
        if (c.rows == 0)
            continue;
        EXPECT_EQ(nColumns, c.columns);
        EXPECT_EQ(grid.back().back(), c.last);
    }
}

TEST_F(BarsTest, TheArrayBarKeepsItsTitleWhenEmptied) {
    CArrayBar bar;
    EXPECT_EQ(bar.windowTitle(), "Array/Table");
    CGlobal value;
    value.SetName("weights");
    value.SetType(8);
    value.SetValueText("{{1, 2}, {3, 4}}");
    bar.ShowVariable(&value);
    EXPECT_EQ(bar.GetGrid()->rowCount(), 2);
    EXPECT_EQ(bar.GetGrid()->columnCount(), 2);
    // Row 1 is the second inner list, {3, 4}, so its first cell is "3".
    EXPECT_EQ(bar.GetGrid()->item(1, 0)->text(), "3");
    // A plain number is not an array, so the grid empties while the title still names the
    // variable.
    value.SetValueText("5");
    bar.ShowVariable(&value);
    EXPECT_EQ(bar.GetGrid()->rowCount(), 0);
    EXPECT_EQ(bar.windowTitle(), "weights");
    // Null carries no name, so the title stays as the last variable left it and does not return to
    // "Array/Table".
    bar.ShowVariable(nullptr);
    EXPECT_EQ(bar.GetGrid()->rowCount(), 0);
    EXPECT_EQ(bar.windowTitle(), "weights");
}

}  // namespace
