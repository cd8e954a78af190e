// Find, Replace and their lines reach exactly their object, on every kind of
// element, in the started editor: Replace All over canvases never shown
// changes compound actions' entries, conditions, connectors' bindings and
// elements in frames, and the saved files hold it; a Find line whose element
// was deleted, brought back by undo, or belongs to a project opened before
// reaches that element or nothing; a compound action's breakpoint row names it
// after the project is opened again.
#include "ui/frame/MainFrame.h"

#include "StartedFrameTest.h"
#include "TypingDriver.h"
#include "debugger/bars/BreakpointsBar.h"
#include "debugger/bars/XListCtrl.h"
#include "model/OutputWindow.h"
#include "model/canvas/Breakpoint.h"
#include "model/canvas/BreakpointList.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/decl/Binding.h"
#include "platform/MessageBox.h"
#include "ui/canvas/GraphView.h"
#include "ui/dialogs/FindReplace.h"
#include "ui/frame/BehaviorNavigator.h"
#include "ui/frame/Commands.h"
#include "ui/frame/OutputView.h"
#include "ui/frame/RecentFileMenu.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

CBinding Bind(const char* pszName, const char* pszExpression) {
    CVariable variable;
    variable.SetName(pszName);
    return CBinding(variable, "", pszExpression);
}

class FindReachTest : public StartedFrameTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        SetDebugModeFlag(false);
        FindReplaceShared() = CFindReplaceShared();
        FindReplaceShared().bAllBehaviors = true;
        WritePatrol();
        StartFrame(true, QSize(1200, 900));
    }

    // Patrol as another tool wrote it: a compound action whose file keeps no
    // text for it, a condition, a connector with a binding and a rectangle in a
    // frame, each using Speed; and two rectangles whose ids a delete renumbers.
    void WritePatrol() {
        CProjectBar bar(Program());
        ASSERT_TRUE(bar.OpenProject(Project()));
        CBehavior* pPatrol = GetBehaviorComposite(bar.GetCatalog()).FindBehavior("Patrol");
        ASSERT_NE(pPatrol, nullptr);
        CNetwork& net = *pPatrol->GetPolymorphism(0);
        auto pMulti = std::make_unique<CMultiNode>();
        pMulti->m_entries.Add(std::make_unique<CMultiEntry>(Bind("Speed", "Speed + 1")));
        pMulti->m_entries.Add(std::make_unique<CMultiEntry>(CString("MoveTo(Speed)")));
        pMulti->m_rect = CRect(100, 150, 220, 210);
        net.AddElement(std::move(pMulti));
        CElement* pCondition = Add(net, std::make_unique<CCondition>(), "Speed > 2", 300, 150);
        CElement* pWait = Add(net, std::make_unique<CNode>(), "Wait()", 500, 150);
        Add(net, std::make_unique<CNode>(), "MoveTo(1)", 100, 300);
        Add(net, std::make_unique<CNode>(), "Flee(2)", 300, 300);
        CConnector* pConnector = net.AddConnector(std::make_unique<CConnector>());
        pConnector->SetStartElement(pWait);
        pConnector->SetEndElement(pCondition);
        pConnector->m_bindings.Add(Bind("Speed", "Speed * 2"));
        pConnector->Reroute();
        CElement* pRun = Add(net, std::make_unique<CNode>(), "Run(Speed)", 500, 400);
        CElement* pRest = Add(net, std::make_unique<CNode>(), "Rest()", 700, 400);
        net.Select(false);
        pRun->Select(true);
        pRest->Select(true);
        auto pFrame = CSubBehavior::CreateFromSelection(net);
        ASSERT_TRUE(pFrame);
        net.AddSubBehavior(std::move(pFrame));
        net.Select(false);
        pPatrol->SetModified(true);
        ASSERT_TRUE(bar.SaveProject(Project(), CString()));
    }
    static CElement* Add(CNetwork& net, std::unique_ptr<CElement> pElement, const char* pszExpression, int x, int y) {
        pElement->SetExpression(pszExpression);
        pElement->m_rect = CRect(x, y, x + 100, y + 50);
        return net.AddElement(std::move(pElement));
    }

    CNetwork& Patrol() { return *m_frame->Navigator().FindBehavior("Patrol")->GetPolymorphism(0); }
    std::vector<CElement*> SelectedElements() {
        std::vector<CElement*> selected;
        for (const auto& pChild : Patrol().Elements().m_children)
            if (pChild->IsSelected())
                selected.push_back(static_cast<CElement*>(pChild.get()));
        return selected;
    }
    static int LineWith(const char* pszText) {
        COutputPage& page = GetFindPage();
        for (int i = 0; i < page.GetLineCount(); ++i)
            if (page.GetLine(i).strText.Find(pszText) >= 0)
                return i;
        return -1;
    }
    void DoubleClickFindLine(int nLine) {
        m_frame->GetOutputBar()->ShowPage(GetFindPage(), true);
        CHistoryCtrl* pView = nullptr;
        for (QListView* pList : m_frame->findChildren<QListView*>())
            if (auto* p = dynamic_cast<CHistoryCtrl*>(pList); p && &p->GetPage() == &GetFindPage())
                pView = p;
        ASSERT_NE(pView, nullptr);
        pView->EnsureLineVisible(nLine);
        const QRect rect = pView->visualRect(pView->model()->index(nLine, 0));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseDClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    void FocusCanvas() {
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        m_frame->GetActiveGraphView()->setFocus();
        m_frame->UpdateCommandUI();
    }
    void KeyOnCanvas(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        FocusCanvas();
        QTest::keyClick(m_frame->GetActiveGraphView(), key, modifiers);
    }
    void Find(const char* pszText) {
        GetFindPage().Clear();
        TypingDriver driver({pszText}, {"Find"}, QString());
        KeyOnCanvas(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver.m_bDone; }));
    }
    void ReplaceAll(const char* pszFind, const char* pszReplace) {
        ReplaceDriver driver(pszFind, pszReplace, {"Replace &All"});
        KeyOnCanvas(Qt::Key_H, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver.m_bDone; }));
    }
    void Save() {
        m_frame->UpdateCommandUI();
        m_frame->GetAction(ID_FILE_SAVE)->trigger();
    }
    // File > the project again, from the recent list: a project of its own.
    void ReopenFromRecentList() {
        m_frame->UpdateCommandUI();
        for (QAction* pAction : m_frame->GetRecentFileMenu()->actions())
            if (pAction->data().toUInt() == ID_FILE_MRU_FILE1 && pAction->isVisible()) {
                pAction->trigger();
                return;
            }
        FAIL() << "no recent project";
    }
};

TEST_F(FindReachTest, ReplaceAllReachesEveryKindOfTextOnCanvasesNeverShown) {
    ASSERT_EQ(m_frame->GetCurrentBehavior()->GetName(), CString("Main"));
    CMessageBoxRecorder messages;
    messages.Answer(IDOK);
    ReplaceAll("Speed", "Pace");
    EXPECT_LT(LineWith("NOT REPLACED"), 0);
    // The call in the compound action's text, then its binding entry: name and expression.
    EXPECT_GE(LineWith("REPLACED: [Speed]\nMoveTo(Pace)"), 0);
    EXPECT_GE(LineWith("REPLACED: Pace = Speed + 1"), 0);
    EXPECT_GE(LineWith("REPLACED: Pace = Pace + 1"), 0);
    Find("Speed");
    EXPECT_GE(LineWith("0 occurrences have been found."), 0);

    Save();
    CProjectBar bar(Program());
    ASSERT_TRUE(bar.OpenProject(Project()));
    CNetwork& net = *GetBehaviorComposite(bar.GetCatalog()).FindBehavior("Patrol")->GetPolymorphism(0);
    std::vector<std::string> texts;
    for (const auto& pChild : net.Elements().m_children) {
        auto* pElement = static_cast<CElement*>(pChild.get());
        texts.push_back(pElement->GetExpression().str());
        if (auto* pMulti = dynamic_cast<CMultiNode*>(pElement))
            texts.push_back(pMulti->m_entries.GetAt(0)->m_pBinding->GetText().str());
    }
    for (const auto& pChild : net.Connectors().m_children)
        texts.push_back(static_cast<CConnector*>(pChild.get())->m_bindings.GetAt(0)->GetText().str());
    EXPECT_EQ(texts, (std::vector<std::string>{"", "[Pace]\nMoveTo(Pace)", "Pace = Pace + 1", "Pace > 2", "Wait()",
                                                "MoveTo(1)", "Flee(2)", "Run(Pace)", "Rest()", "Pace = Pace * 2"}));
}

TEST_F(FindReachTest, AFindLineReachesItsOwnElementOrNothing) {
    Find("MoveTo");
    const int nLine = LineWith("Patrol: Empty: MoveTo(1)");
    ASSERT_GE(nLine, 0);
    DoubleClickFindLine(nLine);
    ASSERT_EQ(SelectedElements().size(), 1u);
    EXPECT_EQ(SelectedElements()[0]->GetExpression(), "MoveTo(1)");

    // Deleted: Flee(2) takes its id, and the line selects nothing.
    KeyOnCanvas(Qt::Key_Delete);
    ASSERT_TRUE(SelectedElements().empty());
    DoubleClickFindLine(nLine);
    EXPECT_TRUE(SelectedElements().empty());

    // Brought back by undo: the line reaches it again.
    KeyOnCanvas(Qt::Key_Z, Qt::ControlModifier);
    m_frame->GetActiveGraphView()->viewport()->repaint();
    Patrol().Select(false);
    DoubleClickFindLine(nLine);
    ASSERT_EQ(SelectedElements().size(), 1u);
    EXPECT_EQ(SelectedElements()[0]->GetExpression(), "MoveTo(1)");

    // The same project opened again is another project: its MoveTo(1) is not the line's.
    CMessageBoxRecorder messages;
    messages.Answer(IDNO);   // "Save changes?"
    ReopenFromRecentList();
    ASSERT_GE(LineWith("Patrol: Empty: MoveTo(1)"), 0);
    m_frame->Navigator().SetCurrent(m_frame->Navigator().FindBehavior("Main"), true);
    DoubleClickFindLine(LineWith("Patrol: Empty: MoveTo(1)"));
    EXPECT_TRUE(SelectedElements().empty());
    EXPECT_EQ(m_frame->GetCurrentBehavior()->GetName(), CString("Main"));
}

TEST_F(FindReachTest, ACompoundActionsBreakpointRowNamesItAfterAReopen) {
    Find("MoveTo");
    DoubleClickFindLine(LineWith("Patrol: Empty: [Speed]"));
    ASSERT_EQ(SelectedElements().size(), 1u);
    KeyOnCanvas(Qt::Key_F9);
    ASSERT_EQ(m_frame->GetBreakpoints().GetCount(), 1);
    const CString strRow = "Behavior Patrol : Node [Speed]\nMoveTo";
    EXPECT_EQ(m_frame->GetBreakpoints().GetAt(0)->GetDescription(), strRow);
    Save();

    ReopenFromRecentList();
    ASSERT_EQ(m_frame->GetBreakpoints().GetCount(), 1);
    EXPECT_EQ(m_frame->GetBreakpoints().GetAt(0)->GetDescription(), strRow);
    EXPECT_EQ(m_frame->GetBreakpointsWindow()->GetList()->GetItemText(0, 1), strRow);
}

}  // namespace

namespace {

// A project written by another tool may show a global in the tree by its bare
// name: Find... on it still searches for it.
TEST_F(FindReachTest, FindOnAGlobalShownWithoutItsTypeSearchesForIt) {
    CCatTreeCtrl& tree = m_frame->GetProjectBar().GetCatalogTree();
    HTREEITEM hSpeed = tree.GetChildItem(tree.m_hGlobals);
    while (hSpeed && tree.GetItemText(hSpeed).Left(5) != "Speed")
        hSpeed = tree.GetNextSiblingItem(hSpeed);
    ASSERT_TRUE(hSpeed);
    ASSERT_TRUE(tree.IsGlobal(hSpeed)) << tree.GetItemText(hSpeed).str();
    tree.SetItemText(hSpeed, "Speed");
    GetFindPage().Clear();
    m_frame->GetCatalogCommands().Run(kCatCmdFindVariable, hSpeed);
    EXPECT_GE(LineWith("Searching for global variable 'Speed'..."), 0);
    EXPECT_GE(LineWith("7 occurrences have been found."), 0);
}

}  // namespace
