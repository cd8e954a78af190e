// From an output line to its place, in the started editor: double-clicking a
// Build page line or stepping to it with Next Error shows the behaviour and
// selects the element, the binding or the local the line is about; Find and
// Replace walk the hits on the canvases, and every replacement undoes.
#include "ui/frame/MainFrame.h"

#include "ModalDriver.h"
#include "TypingDriver.h"
#include "StartedFrameTest.h"
#include "tests/model/BtnTestCanvas.h"
#include "model/OutputWindow.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/TextHelpers.h"
#include "model/decl/Binding.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "ui/canvas/GraphView.h"
#include "ui/dialogs/FindReplace.h"
#include "ui/frame/BehaviorNavigator.h"
#include "ui/frame/Commands.h"
#include "ui/frame/OutputView.h"
#include "ui/frame/ToolbarEdits.h"
#include "ui/trees/LocalsPanel.h"
#include "ui/trees/LocalsPanelWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace {

class OutputLinksTest : public StartedFrameTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        SetDebugModeFlag(false);
        FindReplaceShared() = CFindReplaceShared();
        StartFrame(true, QSize(1200, 900));
        m_pPatrol = m_frame->Navigator().FindBehavior("Patrol");
        ASSERT_NE(m_pPatrol, nullptr);
    }

    CNetwork& Patrol() { return *m_pPatrol->GetPolymorphism(0); }
    CNode* AddNode(const char* pszExpression, int nX) {
        auto node = std::make_unique<CNode>();
        node->SetExpression(pszExpression);
        node->m_rect = CRect(nX, 300, nX + 80, 340);
        return static_cast<CNode*>(Patrol().AddElement(std::move(node)));
    }
    static void Bind(CNode* pNode, const char* pszVariable, const char* pszExpression) {
        CVariable variable;
        variable.SetName(pszVariable);
        pNode->m_bindings.Add(CBinding(variable, "", pszExpression));
    }

    CHistoryCtrl* PageView(COutputPage& page) {
        // The views declare no meta-object of their own: find them by their C++ type.
        for (QListView* pList : m_frame->findChildren<QListView*>())
            if (auto* pView = dynamic_cast<CHistoryCtrl*>(pList); pView && &pView->GetPage() == &page)
                return pView;
        return nullptr;
    }
    static int LineWith(COutputPage& page, const char* pszText) {
        for (int i = 0; i < page.GetLineCount(); ++i)
            if (page.GetLine(i).strText.Find(pszText) >= 0)
                return i;
        return -1;
    }
    // Double-clicks the line as shown on its page.
    void DoubleClickLine(COutputPage& page, int nLine) {
        m_frame->GetOutputBar()->ShowPage(page, true);
        CHistoryCtrl* pView = PageView(page);
        ASSERT_NE(pView, nullptr);
        pView->EnsureLineVisible(nLine);
        const QRect rect = pView->visualRect(pView->model()->index(nLine, 0));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseDClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    void Compile() {
        CMessageBoxRecorder messages;
        messages.Answer(IDYES);
        m_frame->UpdateCommandUI();
        m_frame->GetAction(ID_COMPILE)->trigger();
    }
    std::vector<CDrawable*> Selected() {
        std::vector<CDrawable*> selected;
        for (const auto& pChild : Patrol().Elements().m_children)
            if (pChild->IsSelected())
                selected.push_back(pChild.get());
        return selected;
    }
    void ShowMain() {
        m_frame->Navigator().SetCurrent(m_frame->Navigator().FindBehavior("Main"), true);
        ASSERT_EQ(m_frame->GetCurrentBehavior()->GetName(), CString("Main"));
    }

    // Ctrl and the key on the canvas, once the frame is the active window again.
    void PressCtrlOnCanvas(Qt::Key key) {
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        m_frame->GetActiveGraphView()->setFocus();
        QTest::keyClick(m_frame->GetActiveGraphView(), key, Qt::ControlModifier);
    }
    void OpenReplace() { PressCtrlOnCanvas(Qt::Key_H); }
    // Ctrl+H on the canvas, the two texts typed and the buttons clicked in
    // order; true once the dialog has closed.
    bool RunReplace(const char* pszFind, const char* pszReplace, std::vector<QString> buttons);

    CBehavior* m_pPatrol = nullptr;
};

TEST_F(OutputLinksTest, BuildLinesLeadToTheirElementBindingAndLocal) {
    CNode* pCall = AddNode("Foo()", 100);
    CNode* pBound = AddNode("", 300);
    Bind(pBound, "Speed", "Bar");
    auto local = std::make_unique<CVariable>();
    local->SetName("tmp");
    local->SetType(999);   // a type the project does not have
    Patrol().m_locals.Add(std::move(local));
    ShowMain();
    Compile();

    COutputPage& build = GetBuildPage();
    const int nElementLine = LineWith(build, "'Foo'");
    const int nBindingLine = LineWith(build, "'Bar'");
    const int nLocalLine = LineWith(build, "Local 'tmp'");
    ASSERT_GE(nElementLine, 0);
    ASSERT_GE(nBindingLine, 0);
    ASSERT_GE(nLocalLine, 0);

    {
        SCOPED_TRACE("element");
        DoubleClickLine(build, nElementLine);
        EXPECT_EQ(m_frame->GetCurrentBehavior(), m_pPatrol);
        EXPECT_EQ(m_frame->GetActiveGraphView()->GetNetwork(), &Patrol());
        EXPECT_EQ(Selected(), std::vector<CDrawable*>{pCall});
        EXPECT_EQ(m_frame->Edits().GetExpressionText(), CString("Foo()"));
        EXPECT_EQ(build.GetSelectedLine(), nElementLine);
    }
    ShowMain();
    {
        SCOPED_TRACE("binding");
        DoubleClickLine(build, nBindingLine);
        EXPECT_EQ(m_frame->GetCurrentBehavior(), m_pPatrol);
        EXPECT_EQ(Selected(), std::vector<CDrawable*>{pBound});
        EXPECT_EQ(m_frame->Edits().GetBindingSel(), 0);
        EXPECT_EQ(m_frame->Edits().GetBindingText(), CString("Bar"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->Edits().GetBindingEdit()->hasFocus(); }));
    }
    ShowMain();
    {
        SCOPED_TRACE("local");
        DoubleClickLine(build, nLocalLine);
        EXPECT_EQ(m_frame->GetCurrentBehavior(), m_pPatrol);
        CLocalsPanelWindow* pLocals = m_frame->GetLocalsPanel();
        ASSERT_NE(pLocals, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pLocals->isVisible(); }));
        CLocalsTreeCtrl& tree = pLocals->GetTree();
        ASSERT_NE(tree.GetSelectedItem(), nullptr);
        EXPECT_EQ(GetNameBeforeColon(tree.GetItemText(tree.GetSelectedItem())), CString("tmp"));
        EXPECT_TRUE(Selected().empty());
    }
}

TEST_F(OutputLinksTest, NextErrorStepsThroughTheErrorsAndAStaleLineChangesNothing) {
    CNode* pFirst = AddNode("Foo()", 100);
    CNode* pSecond = AddNode("Baz()", 300);
    ShowMain();
    Compile();
    COutputPage& build = GetBuildPage();
    ASSERT_GE(LineWith(build, "'Foo'"), 0);

    // Ctrl+Down from no selection: the first error, then on through the rest.
    std::vector<CDrawable*> visited;
    for (int i = 0; i < 8 && build.HasNextError(); ++i) {
        QTest::keyClick(m_frame.get(), Qt::Key_Down, Qt::ControlModifier);
        for (CDrawable* p : Selected())
            if (visited.empty() || visited.back() != p)
                visited.push_back(p);
    }
    EXPECT_NE(std::find(visited.begin(), visited.end(), pFirst), visited.end());
    EXPECT_NE(std::find(visited.begin(), visited.end(), pSecond), visited.end());

    // The arrow keys move the page's selection; Enter goes to the line.
    DoubleClickLine(build, LineWith(build, "'Foo'"));
    CHistoryCtrl* pView = PageView(build);
    const int nFooLine = build.GetSelectedLine();
    const int nBazLine = LineWith(build, "'Baz'");
    ASSERT_GE(nBazLine, 0);
    const int nSteps = nBazLine - nFooLine;
    for (int i = 0; i < std::abs(nSteps); ++i)
        QTest::keyClick(pView, nSteps > 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(build.GetSelectedLine(), nBazLine);
    QTest::keyClick(pView, Qt::Key_Return);
    EXPECT_EQ(Selected(), std::vector<CDrawable*>{pSecond});

    // The element of a line is deleted: going to it leaves the canvas as it is.
    const int nSecondLine = LineWith(build, "'Baz'");
    ASSERT_GE(nSecondLine, 0);
    DoubleClickLine(build, LineWith(build, "'Foo'"));
    ASSERT_EQ(Selected(), std::vector<CDrawable*>{pFirst});
    Patrol().Select(false);
    pSecond->Select(true);
    Patrol().DeleteSelected();
    pFirst->Select(true);
    DoubleClickLine(build, nSecondLine);
    EXPECT_TRUE(Selected().empty());   // cleared, with a beep
}

// Ctrl+Down past the last error, and Ctrl+Up before the first, leave the Build
// page's selection where it is, whichever page has the focus and whether or not
// the commands are enabled at that moment.
TEST_F(OutputLinksTest, ErrorKeysPastTheLastErrorAreSwallowed) {
    AddNode("Foo()", 100);
    AddNode("Baz()", 300);
    ShowMain();
    Compile();
    COutputPage& build = GetBuildPage();
    ASSERT_GE(LineWith(build, "'Foo'"), 0);
    for (int i = 0; i < 8 && build.HasNextError(); ++i)
        QTest::keyClick(m_frame.get(), Qt::Key_Down, Qt::ControlModifier);
    ASSERT_FALSE(build.HasNextError());
    const int nLastError = build.GetSelectedLine();
    ASSERT_LT(nLastError, build.GetLineCount() - 1);   // ordinary lines follow it

    CHistoryCtrl* pBuildView = PageView(build);
    CHistoryCtrl* pFindView = PageView(GetFindPage());
    for (bool bUpdated : {false, true}) {
        SCOPED_TRACE(bUpdated ? "commands updated" : "commands as they were");
        if (bUpdated)
            m_frame->UpdateCommandUI();
        pBuildView->setFocus();
        QTest::keyClick(pBuildView, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(pBuildView, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(build.GetSelectedLine(), nLastError);
        // From the Find page the key still acts on the Build page, and shows it.
        m_frame->GetOutputBar()->ShowPage(GetFindPage(), true);
        QTest::keyClick(pFindView, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(build.GetSelectedLine(), nLastError);
        EXPECT_EQ(&m_frame->GetOutputBar()->GetActivePage(), &build);
    }
    // Before the first error Ctrl+Up stays too.
    DoubleClickLine(build, LineWith(build, "'Foo'"));
    const int nFirstError = build.GetSelectedLine();
    ASSERT_FALSE(build.HasPrevError());
    m_frame->UpdateCommandUI();
    QTest::keyClick(pBuildView, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(build.GetSelectedLine(), nFirstError);
}

bool OutputLinksTest::RunReplace(const char* pszFind, const char* pszReplace, std::vector<QString> buttons) {
    ReplaceDriver driver(pszFind, pszReplace, std::move(buttons));
    OpenReplace();
    return QTest::qWaitFor([&] { return driver.m_bDone; });
}

TEST_F(OutputLinksTest, ReplaceChangesExpressionsAndBindingsAndEachStepUndoes) {
    CNode* pExpression = AddNode("Chase(Speed, Speed)", 100);
    CNode* pBound = AddNode("", 300);
    Bind(pBound, "Speed", "Speed + 1");
    m_frame->Navigator().SetCurrent(m_pPatrol, true);
    m_frame->GetActiveGraphView()->setFocus();
    m_frame->GetActiveGraphView()->viewport()->repaint();   // labels laid out as the user sees them
    const std::vector<uint8_t> before = btn_test::WriteCanvas(Patrol());

    CMessageBoxRecorder messages;
    messages.Answer(IDOK);
    // Replace twice: the first click finds and replaces the first hit, the next the following one.
    ASSERT_TRUE(RunReplace("Speed", "Pace", {"&Replace", "&Replace"}));
    EXPECT_EQ(pExpression->GetExpression(), CString("Chase(Pace, Pace)"));
    EXPECT_GE(LineWith(GetFindPage(), "REPLACED: Chase(Pace, Speed)"), 0);
    EXPECT_TRUE(m_pPatrol->IsModified());

    ASSERT_TRUE(RunReplace("Speed", "Pace", {"Replace &All"}));
    // The binding's variable and its expression both changed.
    ASSERT_EQ(pBound->m_bindings.GetSize(), 1);
    EXPECT_EQ(pBound->m_bindings.GetAt(0)->GetText(), CString("Pace = Pace + 1"));

    // Four replacements, four undoable steps; undoing them all gives the canvas back.
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    m_frame->GetActiveGraphView()->setFocus();
    for (int i = 0; i < 4; ++i) {
        m_frame->UpdateCommandUI();
        ASSERT_TRUE(m_frame->GetAction(ID_EDIT_UNDO)->isEnabled()) << i;
        m_frame->GetAction(ID_EDIT_UNDO)->trigger();
    }
    m_frame->GetActiveGraphView()->viewport()->repaint();
    EXPECT_EQ(btn_test::WriteCanvas(Patrol()), before);
}

// Replace All over many hits: every one replaced, the Find page laid out once
// for the walk rather than for each of its lines, and the commands following
// once the window has its events again.
TEST_F(OutputLinksTest, ReplaceAllOverManyHitsTellsThePageAndTheCommandsOnce) {
    std::vector<CNode*> nodes;
    for (int i = 0; i < 40; ++i)
        nodes.push_back(AddNode("Chase(Speed, Speed + Speed)", 100 + 100 * i));
    m_frame->Navigator().SetCurrent(m_pPatrol, true);
    m_frame->GetActiveGraphView()->setFocus();
    m_frame->UpdateCommandUI();
    ASSERT_FALSE(m_frame->GetAction(ID_FILE_SAVE)->isEnabled());

    int nResets = 0;
    QObject::connect(PageView(GetFindPage())->model(), &QAbstractItemModel::modelReset, [&] { ++nResets; });
    CMessageBoxRecorder messages;
    messages.Answer(IDOK);
    ASSERT_TRUE(RunReplace("Speed", "Pace", {"Replace &All"}));
    for (CNode* pNode : nodes)
        EXPECT_EQ(pNode->GetExpression(), CString("Chase(Pace, Pace + Pace)"));
    int nReplaced = 0;
    for (int i = 0; i < GetFindPage().GetLineCount(); ++i)
        nReplaced += GetFindPage().GetLine(i).strText.Find("REPLACED: ") == 0 ? 1 : 0;
    EXPECT_EQ(nReplaced, 3 * 40);
    // The search, the walk and the dialog's own steps: a handful, not one a line.
    EXPECT_LE(nResets, 8);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->GetAction(ID_FILE_SAVE)->isEnabled(); }));
}

// Replace All over every behaviour, with Main shown: the replacements in
// Patrol, a canvas no view shows, leave the expression field and the bindings
// box on Main's selected rectangle. Undone once Patrol is shown, they show there.
TEST_F(OutputLinksTest, ReplacementsOnACanvasNotShownLeaveTheFieldsToTheShownOne) {
    CNode* pChase = AddNode("Chase(Speed)", 100);
    CNode* pBound = AddNode("", 300);
    Bind(pBound, "X", "Speed + 1");
    CNetwork& main = *m_frame->Navigator().FindBehavior("Main")->GetPolymorphism(0);
    auto* pGo = dynamic_cast<CNode*>(main.Elements().GetElements().front());
    ASSERT_NE(pGo, nullptr);
    pGo->SetExpression("Go(Speed)");
    Bind(pGo, "Other", "2");
    ShowMain();
    const auto boxItems = [&] {
        std::vector<std::string> items;
        QComboBox* pBox = m_frame->Edits().GetBindingsCombo();
        for (int i = 0; i < pBox->count(); ++i)
            items.push_back(pBox->itemText(i).toStdString());
        return items;
    };

    FindReplaceShared().bAllBehaviors = true;
    m_frame->GetOutputBar()->ShowPage(GetBuildPage(), false);
    CMessageBoxRecorder messages;
    messages.Answer(IDOK);
    ASSERT_TRUE(RunReplace("Speed", "Pace", {"Replace &All"}));
    // The search shows its results on the Find page.
    EXPECT_EQ(&m_frame->GetOutputBar()->GetActivePage(), &GetFindPage());
    EXPECT_EQ(pChase->GetExpression(), CString("Chase(Pace)"));
    ASSERT_EQ(pBound->m_bindings.GetSize(), 1);
    EXPECT_EQ(pBound->m_bindings.GetAt(0)->GetText(), CString("X = Pace + 1"));
    // The first hit was shown and replaced there: Main's rectangle is the current object.
    ASSERT_EQ(m_frame->GetCurrentBehavior()->GetName(), CString("Main"));
    EXPECT_EQ(pGo->GetExpression(), CString("Go(Pace)"));
    EXPECT_TRUE(pGo->IsSelected());
    EXPECT_EQ(m_frame->Edits().GetExpressionText(), CString("Go(Pace)"));
    EXPECT_EQ(boxItems(), (std::vector<std::string>{"Other", "Insert Binding..."}));
    EXPECT_EQ(m_frame->Edits().GetBindingText(), CString("2"));

    // Patrol shown: undoing its binding's replacement shows that binding.
    m_frame->Navigator().SetCurrent(m_pPatrol, true);
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    m_frame->GetActiveGraphView()->setFocus();
    m_frame->UpdateCommandUI();
    QTest::keyClick(m_frame->GetActiveGraphView()->viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pBound->m_bindings.GetAt(0)->GetText(), CString("X = Speed + 1"));
    EXPECT_EQ(boxItems(), (std::vector<std::string>{"X", "Insert Binding..."}));
    EXPECT_EQ(m_frame->Edits().GetBindingSel(), 0);
    EXPECT_EQ(m_frame->Edits().GetBindingText(), CString("Speed + 1"));
    m_frame->UpdateCommandUI();
    QTest::keyClick(m_frame->GetActiveGraphView()->viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pChase->GetExpression(), CString("Chase(Speed)"));
    EXPECT_EQ(m_frame->Edits().GetExpressionText(), CString("Chase(Speed)"));
}

// Patrol shown at its first tab: Replace All in the behaviour reaches a
// rectangle on the second tab, which has a view but is not the one shown. The
// bindings box stays on the shown canvas's element.
TEST_F(OutputLinksTest, AReplacementOnATabNotShownLeavesTheBindingsBoxAlone) {
    AddNode("Chase(Speed)", 100);
    CNode* pBound = AddNode("", 300);
    Bind(pBound, "X", "Speed + 1");
    auto second = std::make_unique<CNetwork>();
    second->m_indices.Add("Night");
    CNetwork* pSecond = m_pPatrol->AddPolymorphism(std::move(second));
    auto node = std::make_unique<CNode>();
    node->m_rect = CRect(100, 100, 180, 140);
    Bind(node.get(), "Y", "Speed * 2");
    auto* pOther = static_cast<CNode*>(pSecond->AddElement(std::move(node)));
    m_frame->Navigator().SetCurrent(m_pPatrol, true);
    ASSERT_EQ(m_frame->GetActiveGraphView()->GetNetwork(), &Patrol());
    ASSERT_NE(pSecond->m_pView, nullptr);   // the second tab's page

    FindReplaceShared().bAllBehaviors = false;
    CMessageBoxRecorder messages;
    messages.Answer(IDOK);
    ASSERT_TRUE(RunReplace("Speed", "Pace", {"Replace &All"}));
    EXPECT_EQ(pOther->m_bindings.GetAt(0)->GetText(), CString("Y = Pace * 2"));
    ASSERT_EQ(m_frame->GetActiveGraphView()->GetNetwork(), &Patrol());
    EXPECT_TRUE(pBound->IsSelected());
    EXPECT_EQ(m_frame->Edits().GetBindingsCombo()->itemText(0).toStdString(), "X");
    EXPECT_EQ(m_frame->Edits().GetBindingText(), CString("Pace + 1"));
}

// An element beyond the shown part of the canvas has not been laid out; Replace
// All lengthens its binding until its label reaches into the view: the
// replacement lays it out, on the canvas, and the next frame draws it there.
TEST_F(OutputLinksTest, ALabelThatReplaceGrowsIntoTheViewIsDrawnThere) {
    m_frame->Navigator().SetCurrent(m_pPatrol, true);
    CGraphView* pView = m_frame->GetActiveGraphView();
    ASSERT_EQ(pView->GetNetwork(), &Patrol());
    const int nRightEdge = pView->GetScrollPosition().x + pView->viewport()->width();
    for (int i = 0; i < 40; ++i)   // enough for the canvas to draw through its index
        AddNode("Wait()", 20 + (i % 8) * 90)->m_rect.OffsetRect(0, (i / 8) * 100 - 280);
    CNode* pFar = AddNode("", nRightEdge + 300);
    pFar->m_nLabelMode = kLabelFull;   // no truncation caps how far it reaches
    Bind(pFar, "Speed", "Far");
    pView->viewport()->repaint();
    ASSERT_TRUE(pFar->m_bNeedsLayout) << "drawn although out of sight";

    FindReplaceShared().bAllBehaviors = false;
    CMessageBoxRecorder messages;
    messages.Answer(IDOK);
    ASSERT_TRUE(RunReplace("Far", "Farther + Farther + Farther + Farther + Farther + Farther", {"Replace &All"}));
    ASSERT_EQ(pFar->m_bindings.GetAt(0)->GetText(),
              CString("Speed = Farther + Farther + Farther + Farther + Farther + Farther"));
    EXPECT_GT(pView->GetScrollPosition().x + pView->viewport()->width(), pFar->m_rect.left) << "reaches into the view";
    EXPECT_LE(pFar->m_rect.right, Patrol().m_nWidth);
    pView->viewport()->repaint();
    EXPECT_FALSE(pFar->m_bNeedsLayout) << "not drawn although its label reaches into the view";
}

TEST_F(OutputLinksTest, AReadOnlyBehaviourIsNotReplacedIn) {
    CNode* pExpression = AddNode("Chase(Speed)", 100);
    m_pPatrol->SetReadOnly(true);
    m_frame->Navigator().SetCurrent(m_pPatrol, true);
    CMessageBoxRecorder messages;
    messages.Answer(IDOK);
    ASSERT_TRUE(RunReplace("Speed", "Pace", {"Replace &All"}));
    EXPECT_EQ(pExpression->GetExpression(), CString("Chase(Speed)"));
    // The page says that it was not replaced, and nothing reads as replaced.
    EXPECT_GE(LineWith(GetFindPage(), "NOT REPLACED: Chase(Speed)"), 0);
    for (int i = 0; i < GetFindPage().GetLineCount(); ++i)
        EXPECT_NE(GetFindPage().GetLine(i).strText.Find("REPLACED"), 0);
}

// A search in the shown behaviour only, in the project the frame opened and
// in the one File > New makes: each project's behaviour list asks this frame
// which behaviour is shown.
TEST_F(OutputLinksTest, AFindInTheShownBehaviourSearchesItInEveryProjectOfTheFrame) {
    FindReplaceShared().bAllBehaviors = false;
    CMessageBoxRecorder messages;
    messages.Answer(IDNO);   // a "Save changes?" question
    AddNode("Wait(Speed)", 100);   // in Patrol, not shown
    for (const char* pszProject : {"opened", "new"}) {
        SCOPED_TRACE(pszProject);
        if (std::string(pszProject) == "new") {
            m_frame->UpdateCommandUI();
            m_frame->GetAction(ID_FILE_NEW)->trigger();
        }
        ShowMain();
        CNetwork* pMain = m_frame->GetCurrentNetwork();
        ASSERT_NE(pMain, nullptr);
        auto node = std::make_unique<CNode>();
        node->SetExpression("Wait(Speed)");
        node->m_rect = CRect(300, 100, 380, 140);
        pMain->AddElement(std::move(node));
        GetFindPage().Clear();
        TypingDriver driver({"Wait"}, {"Find"}, QString());
        PressCtrlOnCanvas(Qt::Key_F);
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver.m_bDone; }));
        EXPECT_GE(LineWith(GetFindPage(), "1 occurrence has been found."), 0);
    }
}

// Earlier, longer entries in both histories: what is typed is still what is
// searched for and written, never the entry it is a prefix of.
TEST_F(OutputLinksTest, FindAndReplaceUseTheTypedPrefixOfALongerEarlierEntry) {
    CNode* pNode = AddNode("Wait(Speed)", 100);
    m_frame->Navigator().SetCurrent(m_pPatrol, true);
    AddToHistory(FindReplaceShared().findHistory, "Waitx");
    AddToHistory(FindReplaceShared().replaceHistory, "Jump");
    CMessageBoxRecorder messages;
    messages.Answer(IDOK);
    {
        TypingDriver driver({"Wait"}, {"Find"}, QString());
        PressCtrlOnCanvas(Qt::Key_F);
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver.m_bDone; }));
    }
    EXPECT_GE(LineWith(GetFindPage(), "1 occurrence"), 0);
    EXPECT_EQ(FindReplaceShared().findHistory[FindReplaceShared().findHistory.GetSize() - 1], CString("Wait"));
    ASSERT_TRUE(RunReplace("Wait", "Ju", {"&Replace"}));
    EXPECT_EQ(pNode->GetExpression(), CString("Ju(Speed)"));
    EXPECT_GE(LineWith(GetFindPage(), "REPLACED: Ju(Speed)"), 0);
}

// Whatever tab is in front when lines come, a page the user did not scroll up
// shows its last line once it is in front: the Debug page filled behind the
// Build tab, and the Build page after F7 pressed on the Debug tab.
TEST_F(OutputLinksTest, EachPageShowsItsLastLineWhicheverTabWasInFront) {
    m_frame->resize(900, 600);
    QTabBar* pTabs = m_frame->GetOutputBar()->GetTabs()->tabBar();
    auto clickTab = [&](int nTab) { QTest::mouseClick(pTabs, Qt::LeftButton, {}, pTabs->tabRect(nTab).center()); };
    auto atEnd = [](CHistoryCtrl* pView) {
        const QScrollBar* pBar = pView->verticalScrollBar();
        return pView->isVisible() && pBar->maximum() > 0 && pBar->value() == pBar->maximum();
    };
    CHistoryCtrl* pBuild = PageView(GetBuildPage());
    CHistoryCtrl* pDebug = PageView(GetDebugPage());
    ASSERT_TRUE(pBuild && pDebug);
    ASSERT_TRUE(pBuild->isVisible());

    for (int i = 0; i < 100; ++i)
        GetDebugPage().AddLine("Received eng_step");
    clickTab(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return atEnd(pDebug); }));

    for (int i = 0; i < 40; ++i)
        GetBuildPage().AddLine("Loaded BTN file (v16) [Patrol.btn]");
    CMessageBoxRecorder messages;
    messages.Answer(IDYES);
    QTest::keyClick(m_frame.get(), Qt::Key_F7);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        COutputPage& build = GetBuildPage();
        return build.GetLineCount() > 0 && build.GetLine(build.GetLineCount() - 1).strText.Find(" errors, ") >= 0;
    }));
    for (int i = 0; i < 40; ++i)
        GetBuildPage().AddLine("WARNING: unused");
    EXPECT_TRUE(QTest::qWaitFor([&] { return atEnd(pBuild); }));
}

// A clicked line keeps the focus frame as lines come, and the page stays where
// the wheel put it instead of coming back to that line.
TEST_F(OutputLinksTest, AClickedLineStaysSelectedWithoutPullingThePageBack) {
    CHistoryCtrl* pBuild = PageView(GetBuildPage());
    ASSERT_TRUE(pBuild && pBuild->isVisible());
    for (int i = 0; i < 100; ++i)
        GetBuildPage().AddLine("Loaded BTN file (v16) [Patrol.btn]");
    QScrollBar* pBar = pBuild->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pBar->maximum() > 0 && pBar->value() == pBar->maximum(); }));

    const int nLast = GetBuildPage().GetLineCount() - 1;
    const QRect rect = pBuild->visualRect(pBuild->model()->index(nLast, 0));
    ASSERT_TRUE(pBuild->viewport()->rect().contains(rect.center()));
    QTest::mouseClick(pBuild->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    ASSERT_EQ(GetBuildPage().GetSelectedLine(), nLast);

    const QPoint at = pBuild->viewport()->rect().center();
    QWheelEvent wheel(at, pBuild->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 1200), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pBuild->viewport(), &wheel);
    const int nScrolled = pBar->value();
    ASSERT_LT(nScrolled, pBar->maximum());

    for (int i = 0; i < 20; ++i)
        GetBuildPage().AddLine("WARNING: unused");
    pBuild->LayOutNow();
    EXPECT_EQ(pBar->value(), nScrolled);
    EXPECT_EQ(GetBuildPage().GetSelectedLine(), nLast);
    EXPECT_EQ(pBuild->currentIndex().row(), nLast);
}

}  // namespace
