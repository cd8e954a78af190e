// The started main frame against the scripted engine: breakpoints from the
// canvas with F9, the Breakpoint List leading to an element on the canvas or
// a variable in its tree, a hit showing where the entity stands, the Variables
// bar following the canvas, the debug layout, and the wait window.
#include "ui/frame/MainFrame.h"

#include "ScriptedEngine.h"
#include "StalledListener.h"
#include "UiTestSupport.h"

#include "debugger/DebugMessage.h"
#include "debugger/DebugSession.h"
#include "debugger/bars/ArrayBar.h"
#include "debugger/bars/BreakpointsBar.h"
#include "debugger/bars/EntityBar.h"
#include "debugger/bars/ExecStackBar.h"
#include "debugger/bars/VarDebugBar.h"
#include "debugger/bars/XListCtrl.h"
#include "model/OutputWindow.h"
#include "model/canvas/Breakpoint.h"
#include "model/canvas/BreakpointList.h"
#include "model/canvas/Condition.h"
#include "model/canvas/DebugMode.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "ui/canvas/GraphView.h"
#include "ui/frame/OutputView.h"
#include "ui/trees/TreeView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>


#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::unique_ptr<QX_DebugMessage>> Decode(const ScriptedEngine& engine) {
    std::vector<std::unique_ptr<QX_DebugMessage>> out;
    for (const ScriptedEngine::Packet& packet : engine.Packets())
        if (packet.type == 0)
            if (auto p = QX_DebugMessage::CreateFromBytes(packet.payload.data(), int(packet.payload.size())))
                out.push_back(std::move(p));
    return out;
}

// Asks the window to close, as the window manager's close box and Alt+F4 do,
// once, as soon as the debugger's wait window shows.
class CCloseWhenWaiting {
public:
    explicit CCloseWhenWaiting(CMainFrame& frame) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &frame] {
            auto* pDialog = frame.findChild<QProgressDialog*>("DebugWaitDialog");
            if (m_bAsked || !pDialog || !pDialog->isVisible())
                return;
            m_bAsked = true;
            m_bModal = QApplication::activeModalWidget() != nullptr;
            QCloseEvent close;
            QCoreApplication::sendEvent(frame.windowHandle(), &close);
        });
        m_timer.start();
    }
    void Stop() { m_timer.stop(); }
    bool Asked() const { return m_bAsked; }
    bool WasModal() const { return m_bModal; }

private:
    QTimer m_timer;
    bool m_bAsked = false;
    bool m_bModal = true;
};

class DebuggerFrameTest : public SavedProjectTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        QX_DebugMessage::InitSchema();
        frame = CreateMainFrame(Program(), m_profile);
        ASSERT_TRUE(frame->StartWith(Project()));
        frame->GetDebugSession().SetPort(engine.Port());
        QX_DebugMessage ok(QX_DM::eng_init_ok);
        ok.SetString("engineVersion", "test");
        engine.Answer(QX_DM::gui_init, {&ok});
        // Main's canvas: its rectangle and a condition beside it.
        pCanvas = frame->GetCurrentNetwork();
        ASSERT_NE(pCanvas, nullptr);
        pNode = dynamic_cast<CNode*>(pCanvas->Elements().GetElements().front());
        ASSERT_NE(pNode, nullptr);
        pNode->m_rect = CRect(100, 100, 200, 175);
        pCondition = static_cast<CCondition*>(pCanvas->AddElement(std::make_unique<CCondition>()));
        pCondition->m_rect = CRect(300, 110, 400, 160);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void TearDown() override {
        frame.reset();
        SavedProjectTest::TearDown();
    }

    // The user quits without saving and starts the program on the project again.
    void CloseAndStartAgain() {
        {
            CMessageBoxRecorder messages;
            messages.Answer(IDNO);   // "Save changes?"
            frame->close();
        }
        frame.reset();
        frame = CreateMainFrame(Program(), m_profile);
        ASSERT_TRUE(frame->StartWith(Project()));
        frame->GetDebugSession().SetPort(engine.Port());
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void Connect() {
        frame->ExecuteCommand(ID_CONNECT);
        ASSERT_TRUE(IsDebugMode());
    }
    // Clicks the element on the canvas, as the user selects it.
    void Click(const CElement& element) {
        CGraphView* pView = frame->GetActiveGraphView();
        const CPoint scroll = pView->GetScrollPosition();
        const QPoint at(element.m_rect.CenterPoint().x - scroll.x, element.m_rect.CenterPoint().y - scroll.y);
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void PressF9() { QTest::keyClick(frame->GetActiveGraphView()->viewport(), Qt::Key_F9); }
    // The engine's messages after the first n, once there are n + count of them.
    std::vector<std::unique_ptr<QX_DebugMessage>> NextMessages(size_t& n, size_t count) {
        EXPECT_TRUE(engine.WaitForPackets(n + count));
        auto all = Decode(engine);
        std::vector<std::unique_ptr<QX_DebugMessage>> next;
        for (size_t i = n; i < all.size(); ++i)
            next.push_back(std::move(all[i]));
        n += count;
        return next;
    }

    // Patrol's one rectangle, "MoveTo", far down its canvas; Main's rectangle calls Patrol.
    CNode* PreparePatrol() {
        pPatrol = GetBehaviorComposite(frame->GetProjectBar().GetCatalog()).FindBehavior("Patrol");
        pPatrolCanvas = pPatrol->GetPolymorphism(0);
        auto* pMoveTo = dynamic_cast<CNode*>(pPatrolCanvas->Elements().GetElements().front());
        pMoveTo->SetExpression("MoveTo");
        pMoveTo->m_rect = CRect(820, 860, 920, 935);
        pNode->SetExpression("Patrol()");
        return pMoveTo;
    }
    // The element is selected on the shown canvas and stands inside the view.
    ::testing::AssertionResult Shows(CNetwork* pNetwork, const CElement& element) {
        CGraphView* pView = frame->GetActiveGraphView();
        if (frame->GetCurrentNetwork() != pNetwork || !pView || pView->GetNetwork() != pNetwork)
            return ::testing::AssertionFailure() << "another canvas is shown";
        if (!element.IsSelected())
            return ::testing::AssertionFailure() << "the element is not selected";
        const CPoint scroll = pView->GetScrollPosition();
        const QRect visible(scroll.x, scroll.y, pView->viewport()->width(), pView->viewport()->height());
        const QRect rect(element.m_rect.left, element.m_rect.top, element.m_rect.Width(), element.m_rect.Height());
        if (!visible.contains(rect))
            return ::testing::AssertionFailure() << "the element is out of view";
        return ::testing::AssertionSuccess();
    }
    void ShowMain() {
        frame->Navigator().SetCurrent(GetBehaviorComposite(frame->GetProjectBar().GetCatalog()).FindBehavior("Main"),
                                      true);
        pCanvas->Select(false);
        ASSERT_EQ(frame->GetCurrentNetwork(), pCanvas);
    }
    static std::vector<std::string> Indices(const CNetwork& canvas) {
        std::vector<std::string> out;
        for (int i = 0; i < canvas.GetIndices().GetSize(); ++i)
            out.push_back(canvas.GetIndices().GetAt(i).str());
        return out;
    }
    // Entity 1 "Scout" stands in Patrol's MoveTo (frame 2), called from Main's
    // rectangle (frame 1): the engine answers every query so.
    void AnswerQueriesForScout(const CNode& moveTo) {
        QX_DebugMessage info(QX_DM::eng_entity_info);
        info.SetInt("entity", 1);
        info.SetInt("stackSize", 2);
        info.SetString("behavior", "Patrol");
        info.SetStringArray("polyIndices", Indices(*pPatrolCanvas));
        info.SetInt("alive", 3725);
        info.SetInt("updates", 0);
        engine.Answer(QX_DM::gui_get_entity, {&info});
        std::vector<ScriptedEngine::Bytes> frames;
        for (int nFrame = 1; nFrame <= 2; ++nFrame) {
            QX_DebugMessage m(QX_DM::eng_frame_info);
            m.SetInt("entity", 1);
            m.SetInt("frame", nFrame);
            m.SetInt("parent", nFrame - 1);
            m.SetString("behavior", nFrame == 1 ? "Main" : "Patrol");
            m.SetStringArray("polyIndices", Indices(nFrame == 1 ? *pCanvas : *pPatrolCanvas));
            m.SetInt("currentNode", nFrame == 1 ? pNode->m_nId : moveTo.m_nId);
            m.SetInt("interrupt", 0);
            frames.push_back(m.Serialize());
        }
        // gui_get_frame: type byte, entity, frame (32-bit little-endian).
        engine.AnswerWith(QX_DM::gui_get_frame, [frames](const ScriptedEngine::Bytes& request) {
            const size_t nFrame = request.size() >= 9 ? size_t(request[5]) : 1;
            return std::vector<ScriptedEngine::Bytes>{frames[std::clamp<size_t>(nFrame, 1, 2) - 1]};
        });
        QX_DebugMessage globals(QX_DM::eng_global_vars_info);
        globals.SetInt("entity", 1);
        globals.SetStringArray("varNames", {});
        globals.SetParamArray("varValues", {});
        engine.Answer(QX_DM::gui_get_global_vars, {&globals});
        std::vector<ScriptedEngine::Bytes> locals;
        for (int nFrame = 1; nFrame <= 2; ++nFrame) {
            QX_DebugMessage m(QX_DM::eng_local_vars_info);
            m.SetInt("entity", 1);
            m.SetInt("frame", nFrame);
            m.SetStringArray("varNames", {});
            m.SetParamArray("varValues", {});
            locals.push_back(m.Serialize());
        }
        engine.AnswerWith(QX_DM::gui_get_local_vars, [locals](const ScriptedEngine::Bytes& request) {
            const size_t nFrame = request.size() >= 9 ? size_t(request[5]) : 1;
            return std::vector<ScriptedEngine::Bytes>{locals[std::clamp<size_t>(nFrame, 1, 2) - 1]};
        });
    }
    // Each debugger bar shows its columns whole, and is at least as wide as they need.
    void ExpectEveryColumnShown() {
        for (CListBar* pBar :
             std::vector<CListBar*>{frame->GetEntityBar(), frame->GetVariablesBar(), frame->GetExecStackBar()}) {
            SCOPED_TRACE(pBar->windowTitle().toStdString());
            CXListCtrl* pList = pBar->GetList();
            const auto columns = [pList] {
                int nColumns = 0;
                for (int c = 0; c < pList->columnCount(); ++c)
                    nColumns += pList->columnWidth(c);
                return nColumns;
            };
            EXPECT_TRUE(QTest::qWaitFor([&] { return pList->viewport()->width() >= columns(); }))
                << pList->viewport()->width() << " < " << columns();
            EXPECT_GE(pBar->width(), pBar->GetMinimumWidth());
        }
    }
    void SendHit(int nBreakpoint, int nFrame) {
        QX_DebugMessage created(QX_DM::eng_entity_created);
        created.SetInt("entity", 1);
        created.SetString("name", "Scout");
        engine.SendMessage(created);
        QX_DebugMessage hit(QX_DM::eng_breakpoint_hit);
        hit.SetInt("breakpointId", nBreakpoint);
        hit.SetInt("entity", 1);
        hit.SetInt("frame", nFrame);
        hit.SetInt("iteration", 0);
        engine.SendMessage(hit);
    }

    CMemoryProfile m_profile;
    ScriptedEngine engine;
    std::unique_ptr<CMainFrame> frame;
    CNetwork* pCanvas = nullptr;
    CNode* pNode = nullptr;
    CCondition* pCondition = nullptr;
    CBehavior* pPatrol = nullptr;
    CNetwork* pPatrolCanvas = nullptr;
};

TEST_F(DebuggerFrameTest, F9SetsBreakpointsOnARectangleAndAConditionForTheEngine) {
    // Nothing selected: the command is grey.
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->GetAction(ID_BREAKPOINT)->isEnabled());
    Connect();
    size_t nSeen = 1;   // gui_init
    CBreakpointList& list = frame->GetBreakpoints();

    Click(*pNode);
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->GetAction(ID_BREAKPOINT)->isEnabled());
    PressF9();
    ASSERT_EQ(list.GetCount(), 1);
    CBreakpoint* pRect = list.GetAt(0);
    EXPECT_EQ(pNode->m_pBreakpoint, pRect);
    auto sent = NextMessages(nSeen, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->type, QX_DM::gui_add_break_elem);
    EXPECT_EQ(sent[0]->GetString("behavior"), "Main");
    EXPECT_EQ(sent[0]->GetInt("elemId"), pNode->m_nId);
    EXPECT_EQ(sent[0]->GetInt("type"), 0);
    EXPECT_EQ(sent[0]->GetInt("entity"), -1);

    Click(*pCondition);
    PressF9();
    ASSERT_EQ(list.GetCount(), 2);
    sent = NextMessages(nSeen, 1);
    EXPECT_EQ(sent[0]->GetInt("elemId"), pCondition->m_nId);
    EXPECT_EQ(sent[0]->GetInt("type"), 1);

    // The canvas shows the breakpoint's mark.
    QImage shown(500, 300, QImage::Format_RGB32);
    {
        QPainter painter(&shown);
        frame->GetActiveGraphView()->DrawCanvas(painter, QRect(0, 0, 500, 300));
    }
    bool bMarked = false;
    for (int y = 0; y < shown.height() && !bMarked; ++y)
        for (int x = 0; x < shown.width() && !bMarked; ++x)
            bMarked = shown.pixelColor(x, y) == QColor(128, 0, 0);
    EXPECT_TRUE(bMarked);

    // The per-entity and conditional forms, edited in the Breakpoint List.
    CXListCtrl* pList = frame->GetBreakpointsWindow()->GetList();
    const int nRow = list.GetAt(0) == pRect ? 0 : 1;
    ASSERT_TRUE(pList->EndEdit(nRow, 2, "3"));
    ASSERT_TRUE(pList->EndEdit(list.GetAt(0) == pRect ? 0 : 1, 4, "Speed > 1"));
    sent = NextMessages(nSeen, 2);
    EXPECT_EQ(sent[0]->GetInt("entity"), 3);
    EXPECT_EQ(sent[1]->GetInt("entity"), 3);
    EXPECT_EQ(sent[1]->GetString("constraint"), "Speed > 1");

    // F9 again: an enabled breakpoint goes; a disabled one is enabled instead.
    PressF9();   // the condition is still selected
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(pCondition->m_pBreakpoint, nullptr);
    sent = NextMessages(nSeen, 1);
    EXPECT_EQ(sent[0]->type, QX_DM::gui_remove_breakpoint);
    Click(*pNode);
    pRect->OnCheckChanged(0, 0);
    sent = NextMessages(nSeen, 1);
    EXPECT_EQ(sent[0]->type, QX_DM::gui_disable_breakpoint);
    PressF9();
    EXPECT_TRUE(pRect->m_bEnabled);
    EXPECT_EQ(list.GetCount(), 1);
    sent = NextMessages(nSeen, 1);
    EXPECT_EQ(sent[0]->type, QX_DM::gui_enable_breakpoint);

    // Stored beside the project when it closes, though the document was not changed.
    frame->ExecuteCommand(ID_STOP);
    ASSERT_TRUE(QTest::qWaitFor([] { return !IsDebugMode(); }));
    EXPECT_FALSE(frame->GetDocument().IsModified());
    frame->close();
    std::ifstream in(ProjectFile("brkpts.dat").GetString(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("Speed > 1"), std::string::npos);
    EXPECT_NE(bytes.find("Main"), std::string::npos);
}

TEST_F(DebuggerFrameTest, TheBreakpointListFindsAGlobalInTheCatalogTree) {
    CGlobal* pSpeed = frame->GetProjectBar().GetCatalog().GetGlobals().FindByName("Speed");
    ASSERT_NE(pSpeed, nullptr);
    CBreakpointList& list = frame->GetBreakpoints();
    CBreakpoint* pGlobal =
        list.AddBreakpoint(std::make_unique<CBreakpoint>(pCanvas, static_cast<CVariable*>(pSpeed)));
    list.AddBreakpoint(std::make_unique<CBreakpoint>(pCanvas, pNode));   // the selected row
    CBreakpointsBar* pWindow = frame->GetBreakpointsWindow();
    frame->ExecuteCommand(ID_BREAKPOINT_LIST);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow));
    CXListCtrl* pList = pWindow->GetList();
    const int nRow = list.GetAt(0) == pGlobal ? 0 : 1;
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pList->visualItemRect(pList->item(nRow, 1)).center());
    CCatTreeCtrl& tree = frame->GetProjectBar().GetCatalogTree();
    ASSERT_NE(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), pSpeed->GetDisplayText());
    // After the click the tree has the keyboard.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->GetCatalogView()->hasFocus(); }));
}

// While Main is shown, a click on a row, a double click on it and Enter each
// open Patrol at MoveTo, selected and scrolled into view.
TEST_F(DebuggerFrameTest, TheBreakpointListShowsItsElementOnTheCanvas) {
    CNode* pMoveTo = PreparePatrol();
    CBreakpointList& list = frame->GetBreakpoints();
    list.AddBreakpoint(std::make_unique<CBreakpoint>(pCanvas, pNode));
    CBreakpoint* pTarget = list.AddBreakpoint(std::make_unique<CBreakpoint>(pPatrolCanvas, pMoveTo));
    CBreakpointsBar* pWindow = frame->GetBreakpointsWindow();
    frame->ExecuteCommand(ID_BREAKPOINT_LIST);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow));
    CXListCtrl* pList = pWindow->GetList();
    const auto rowOf = [&](const CBreakpoint* p) { return list.GetAt(0) == p ? 0 : 1; };
    const auto cell = [&](int nRow) { return pList->visualItemRect(pList->item(nRow, 1)).center(); };
    EXPECT_EQ(pList->GetItemText(rowOf(pTarget), 1), "Behavior Patrol : Node MoveTo");

    // A click on another row.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, cell(1 - rowOf(pTarget)));
    ShowMain();
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, cell(rowOf(pTarget)));
    EXPECT_TRUE(Shows(pPatrolCanvas, *pMoveTo));

    ShowMain();
    QTest::mouseDClick(pList->viewport(), Qt::LeftButton, {}, cell(rowOf(pTarget)));
    EXPECT_TRUE(Shows(pPatrolCanvas, *pMoveTo));

    ShowMain();
    pList->setFocus();
    QTest::keyClick(pList, Qt::Key_Return);
    EXPECT_TRUE(Shows(pPatrolCanvas, *pMoveTo));
}

// A breakpoint through the edits that take its element away and give it
// back: deleted, undone, its behaviour reloaded from the file. Each time the
// list, the engine, brkpts.dat and the canvas see the element that is there;
// the one that went is never looked at again.
TEST_F(DebuggerFrameTest, ABreakpointFollowsItsElementThroughDeleteUndoAndReload) {
    CBreakpointList& list = frame->GetBreakpoints();
    const auto key = [&](int nKey, Qt::KeyboardModifiers modifiers) {
        frame->UpdateCommandUI();
        QTest::keyClick(frame->GetActiveGraphView()->viewport(), Qt::Key(nKey), modifiers);
    };
    Click(*pNode);
    PressF9();
    Click(*pCondition);
    PressF9();
    ASSERT_EQ(list.GetCount(), 2);

    // Delete takes the rectangle's breakpoint with it. Undo gives the
    // rectangle back with its breakpoint and rebuilds the canvas: the
    // condition is a new object that keeps its breakpoint.
    Click(*pNode);
    key(Qt::Key_Delete, Qt::NoModifier);
    ASSERT_EQ(frame->GetCurrentNetwork()->Elements().GetChildCount(), 1);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetElement(), pCondition);
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(frame->GetCurrentNetwork()->Elements().GetChildCount(), 2);
    ASSERT_EQ(list.GetCount(), 2);
    auto* pRebuilt =
        dynamic_cast<CCondition*>(frame->GetCurrentNetwork()->Elements().FindById(0, RUNTIME_CLASS(CCondition)));
    ASSERT_NE(pRebuilt, nullptr);
    EXPECT_TRUE(list.Contains(pRebuilt->m_pBreakpoint));
    pNode = dynamic_cast<CNode*>(frame->GetCurrentNetwork()->Elements().FindById(0, RUNTIME_CLASS(CNode)));
    ASSERT_NE(pNode, nullptr);
    ASSERT_TRUE(list.Contains(pNode->m_pBreakpoint));
    EXPECT_EQ(pNode->m_pBreakpoint->GetElement(), pNode);

    // The file changed outside the editor is read again: other objects, the
    // same rectangle id, and no condition (it was never saved).
    const std::filesystem::path btn = m_root / "project" / "Main.btn";
    std::filesystem::last_write_time(btn, std::filesystem::last_write_time(btn) + std::chrono::seconds(30));
    {
        CMessageBoxRecorder messages;
        messages.Answer(IDYES);
        frame->OnActivateApp();
    }
    pCanvas = nullptr;
    pCondition = nullptr;
    pNode = nullptr;
    CNetwork* pMain = frame->GetCurrentNetwork();
    ASSERT_NE(pMain, nullptr);
    ASSERT_EQ(list.GetCount(), 1);
    CBreakpoint* pBreakpoint = list.GetAt(0);
    auto* pReloaded = dynamic_cast<CNode*>(pBreakpoint->GetElement());
    ASSERT_NE(pReloaded, nullptr);
    pNode = pReloaded;   // Main's rectangle, read anew
    EXPECT_EQ(pBreakpoint->GetCanvas(), pMain);
    EXPECT_EQ(pReloaded->m_pBreakpoint, pBreakpoint);
    CBreakpointsBar* pWindow = frame->GetBreakpointsWindow();
    frame->ExecuteCommand(ID_BREAKPOINT_LIST);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow));
    CXListCtrl* pList = pWindow->GetList();
    ASSERT_EQ(pList->GetItemCount(), 1);
    EXPECT_EQ(pList->GetItemText(0, 1), "Behavior Main : " + pReloaded->GetLabel());

    // Written to brkpts.dat: one record, the rectangle of Main by its id.
    list.SetDirty(true);
    ASSERT_TRUE(list.Save(CString((m_root / "project").string())));
    std::ifstream in(m_root / "project" / "brkpts.dat", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Behaviour "Main", its one index "Empty", an element, a rectangle, its id.
    std::string record("\x04" "Main" "\1\0" "\x05" "Empty" "\1\0\0\0" "\1\0\0\0", 21);
    record.append(reinterpret_cast<const char*>(&pReloaded->m_nId), 4);
    EXPECT_EQ(bytes.substr(8, 4), std::string("\1\0\0\0", 4));   // the count
    EXPECT_EQ(bytes.substr(12, record.size()), record);

    // Shown from the list, and sent to the engine when a session starts.
    PreparePatrol();
    frame->Navigator().SetCurrent(pPatrol, true);
    QTest::mouseDClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pList->item(0, 1)).center());
    EXPECT_TRUE(Shows(pMain, *pReloaded));
    Connect();
    size_t nSeen = 1;   // gui_init
    auto sent = NextMessages(nSeen, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->type, QX_DM::gui_add_break_elem);
    EXPECT_EQ(sent[0]->GetString("behavior"), "Main");
    EXPECT_EQ(sent[0]->GetInt("elemId"), pReloaded->m_nId);
}

// A delete undone after the canvas was left and shown again (its view is a new
// one by then): the breakpoints of the elements that stayed are in the frame's
// Breakpoint List again, renumbered ones included, and those of another canvas
// are untouched.
TEST_F(DebuggerFrameTest, AnUndoneDeleteKeepsTheBreakpointsOfACanvasShownAgain) {
    CBreakpointList& list = frame->GetBreakpoints();
    const auto key = [&](int nKey, Qt::KeyboardModifiers modifiers) {
        frame->UpdateCommandUI();
        QTest::keyClick(frame->GetActiveGraphView()->viewport(), Qt::Key(nKey), modifiers);
    };
    CNode* pMoveTo = PreparePatrol();
    auto* pSecond = static_cast<CNode*>(pCanvas->AddElement(std::make_unique<CNode>()));
    pSecond->SetExpression("Wait()");
    pSecond->m_rect = CRect(100, 250, 200, 325);
    frame->Navigator().SetCurrent(pPatrol, true);
    Click(*pMoveTo);
    PressF9();
    ShowMain();
    Click(*pSecond);
    PressF9();
    Click(*pCondition);
    PressF9();
    ASSERT_EQ(list.GetCount(), 3);

    Click(*pNode);
    key(Qt::Key_Delete, Qt::NoModifier);
    ASSERT_EQ(list.GetCount(), 3);   // the deleted rectangle had none
    EXPECT_EQ(pSecond->m_nId, 0);    // renumbered
    frame->Navigator().SetCurrent(pPatrol, true);
    ShowMain();
    // A click on an empty spot gives the new view the keyboard.
    QTest::mouseClick(frame->GetActiveGraphView()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    key(Qt::Key_Z, Qt::ControlModifier);

    CNetwork* pMain = frame->GetCurrentNetwork();
    ASSERT_EQ(pMain->Elements().GetChildCount(), 3);
    auto* pRestored = dynamic_cast<CNode*>(pMain->Elements().FindById(1, RUNTIME_CLASS(CNode)));
    auto* pRebuilt = dynamic_cast<CCondition*>(pMain->Elements().FindById(0, RUNTIME_CLASS(CCondition)));
    ASSERT_TRUE(pRestored && pRebuilt);
    EXPECT_EQ(pRestored->GetExpression(), "Wait()");
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.Contains(pRestored->m_pBreakpoint));
    EXPECT_TRUE(list.Contains(pRebuilt->m_pBreakpoint));
    EXPECT_TRUE(list.Contains(pMoveTo->m_pBreakpoint));
    EXPECT_EQ(pRestored->m_pBreakpoint->GetElement(), pRestored);
    EXPECT_EQ(pMoveTo->m_pBreakpoint->GetElement(), pMoveTo);
    CBreakpointsBar* pWindow = frame->GetBreakpointsWindow();
    frame->ExecuteCommand(ID_BREAKPOINT_LIST);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow));
    std::vector<std::string> rows;
    for (int i = 0; i < pWindow->GetList()->GetItemCount(); ++i)
        rows.push_back(pWindow->GetList()->GetItemText(i, 1).str());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{("Behavior Main : " + pRebuilt->GetLabel()).str(),
                                              ("Behavior Main : " + pRestored->GetLabel()).str(),
                                              "Behavior Patrol : Node MoveTo"}));
}

// The frame's Output bar shows the Debug page when a typed constraint does not
// parse and when a session is connected.
TEST_F(DebuggerFrameTest, TheOutputBarShowsTheDebugPageWhenTheDebuggerWritesToIt) {
    COutputBar* pOutput = frame->GetOutputBar();
    CBreakpointList& list = frame->GetBreakpoints();
    Click(*pNode);
    PressF9();
    ASSERT_EQ(list.GetCount(), 1);
    CBreakpointsBar* pWindow = frame->GetBreakpointsWindow();
    frame->ExecuteCommand(ID_BREAKPOINT_LIST);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow));
    pOutput->ShowPage(GetBuildPage(), false);

    // Typed into the Constraint cell: refused, said on the Debug page.
    CXListCtrl* pList = pWindow->GetList();
    QTest::mouseDClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pList->item(0, 4)).center());
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    QWidget* pEditor = QApplication::focusWidget();
    QTest::keyClicks(pEditor, "Speed >");
    QTest::keyClick(pEditor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return &pOutput->GetActivePage() == &GetDebugPage(); }));
    EXPECT_EQ(list.GetAt(0)->m_strConstraint, CString());
    bool bSaid = false;
    for (int i = 0; i < GetDebugPage().GetLineCount(); ++i)
        bSaid = bSaid || GetDebugPage().GetLine(i).strText.Find("CONSTRAINT ERROR: ") == 0;
    EXPECT_TRUE(bSaid);

    pOutput->ShowPage(GetBuildPage(), false);
    Connect();
    EXPECT_EQ(&pOutput->GetActivePage(), &GetDebugPage());
}

// A hit at MoveTo shows it; the stack's rows mark where the entity stands in
// each frame (Main's Patrol() rectangle and MoveTo); a double click on the
// bottom row leads back to Main's rectangle.
TEST_F(DebuggerFrameTest, AHitShowsTheTargetAndMarksTheRectangleOfEveryFrame) {
    CNode* pMoveTo = PreparePatrol();
    CBreakpoint* pTarget =
        frame->GetBreakpoints().AddBreakpoint(std::make_unique<CBreakpoint>(pPatrolCanvas, pMoveTo));
    AnswerQueriesForScout(*pMoveTo);
    Connect();
    ASSERT_EQ(frame->GetCurrentNetwork(), pCanvas);
    SendHit(pTarget->m_nId, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetDebugSession().GetCurrentEntity() == 1; }, 10000));
    EXPECT_TRUE(Shows(pPatrolCanvas, *pMoveTo));
    EXPECT_TRUE(pMoveTo->m_bHighlight);
    EXPECT_TRUE(pNode->m_bHighlight);
    CXListCtrl* pStack = frame->GetExecStackBar()->GetList();
    ASSERT_EQ(pStack->GetItemCount(), 2);
    EXPECT_EQ(pStack->GetItemText(0, 2), "Patrol");
    EXPECT_EQ(pStack->GetItemText(1, 2), "MoveTo");
    EXPECT_EQ(pStack->GetMarkedItem(), 1);
    // The time shows whole.
    CXListCtrl* pEntities = frame->GetEntityBar()->GetList();
    ASSERT_EQ(pEntities->GetItemCount(), 1);
    EXPECT_EQ(pEntities->GetItemText(0, 4), "1:02:05");
    EXPECT_GT(pEntities->columnWidth(4), pEntities->fontMetrics().horizontalAdvance("1:02:05") + 8);

    QTest::mouseDClick(pStack->viewport(), Qt::LeftButton, {}, pStack->visualItemRect(pStack->item(0, 1)).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->GetCurrentNetwork() == pCanvas; }));
    EXPECT_TRUE(Shows(pCanvas, *pNode));
    // Still marked: the stack did not change.
    EXPECT_TRUE(pMoveTo->m_bHighlight);
    EXPECT_TRUE(pNode->m_bHighlight);
}

TEST_F(DebuggerFrameTest, TheVariablesBarFollowsTheCanvasWhilePaused) {
    Connect();
    CVarDebugBar* pVariables = frame->GetVariablesBar();
    EXPECT_EQ(pVariables->GetCanvas(), pCanvas);
    CArrayBar* pArray = frame->GetArrayBar();
    pArray->show();
    CBehavior* pPatrol = GetBehaviorComposite(frame->GetProjectBar().GetCatalog()).FindBehavior("Patrol");
    frame->Navigator().SetCurrent(pPatrol, true);
    EXPECT_EQ(pVariables->GetCanvas(), pPatrol->GetPolymorphism(0));
    EXPECT_FALSE(pArray->isVisibleTo(frame.get()));
}

// Patrol's file is read again while the Variables bar shows its canvas: the
// rows lead to the variables read anew, and the Breakpoint box of the local
// sets its breakpoint there, for the engine.
TEST_F(DebuggerFrameTest, AReloadWhileTheVariablesBarShowsALocalLeadsItsRowsToTheNewCanvas) {
    PreparePatrol();
    auto pCount = std::make_unique<CVariable>();
    pCount->SetName("count");
    pCount->SetType(6);
    pPatrolCanvas->m_locals.Add(std::move(pCount));
    pPatrol->SetModified(true);
    frame->UpdateCommandUI();
    frame->ExecuteCommand(ID_FILE_SAVE);
    ASSERT_FALSE(pPatrol->IsModified());
    Connect();
    frame->Navigator().SetCurrent(pPatrol, true);
    CVarDebugBar* pVariables = frame->GetVariablesBar();
    ASSERT_EQ(pVariables->GetCanvas(), pPatrolCanvas);
    CXListCtrl* pList = pVariables->GetList();
    const auto row = [&] {
        for (int r = 0; r < pList->GetItemCount(); ++r)
            if (pList->GetItemText(r, 1) == "count")
                return r;
        return -1;
    };
    ASSERT_GE(row(), 0);

    const std::filesystem::path btn = m_root / "project" / "Patrol.btn";
    std::filesystem::last_write_time(btn, std::filesystem::last_write_time(btn) + std::chrono::seconds(30));
    {
        CMessageBoxRecorder messages;
        messages.Answer(IDYES);
        frame->OnActivateApp();
    }
    pPatrol = GetBehaviorComposite(frame->GetProjectBar().GetCatalog()).FindBehavior("Patrol");
    ASSERT_NE(pPatrol, nullptr);
    pPatrolCanvas = pPatrol->GetPolymorphism(0);
    CVariable* pReadAgain = pPatrolCanvas->m_locals.FindByName("count");
    ASSERT_NE(pReadAgain, nullptr);
    EXPECT_EQ(pVariables->GetCanvas(), pPatrolCanvas);
    ASSERT_GE(row(), 0);
    EXPECT_EQ(pVariables->GetVariable(row()), pReadAgain);

    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pList->item(row(), 4)).center());
    CBreakpointList& list = frame->GetBreakpoints();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetVariable(), pReadAgain);
    size_t nSeen = 1;   // gui_init
    auto sent = NextMessages(nSeen, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->type, QX_DM::gui_add_break_var);
    EXPECT_EQ(sent[0]->GetString("variable"), "count");
    EXPECT_EQ(sent[0]->GetString("behavior"), "Patrol");
}

TEST_F(DebuggerFrameTest, TheDebugBarsShowEveryColumnAtTheFirstSize) {
    Connect();
    ASSERT_TRUE(frame->GetEntityBar()->isVisible());
    ExpectEveryColumnShown();
}

// A layout saved with the Variables bar about 70 pixels wide (as an earlier
// version let it be) and the window closed in debug mode; the next run opens
// every debugger bar wide enough for its columns again.
TEST_F(DebuggerFrameTest, ARestartKeepsTheDebugBarsAsWideAsTheirColumns) {
    Connect();
    frame->GetVariablesBar()->widget()->setMinimumWidth(0);
    frame->resizeDocks({frame->GetVariablesBar()}, {70}, Qt::Horizontal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetVariablesBar()->width() < 150; }));
    ASSERT_NO_FATAL_FAILURE(CloseAndStartAgain());
    Connect();
    ExpectEveryColumnShown();
    // And again in the same run, with the bars as the first session left them.
    frame->ExecuteCommand(ID_STOP);
    ASSERT_TRUE(QTest::qWaitFor([] { return !IsDebugMode(); }));
    Connect();
    ExpectEveryColumnShown();
}

// The engine leaves the entity query unanswered; the window system asks the main
// window to close while the wait window shows. The wait ends as with Cancel and
// the window closes (nothing else stays open, so the program would end); the
// engine sees the connection closed once the frame is gone, as at any exit.
TEST_F(DebuggerFrameTest, ClosingTheWindowDuringAWaitEndsTheWaitAndCloses) {
    Connect();
    frame->GetDebugSession().SetQueryTimeout(60);
    QX_DebugMessage created(QX_DM::eng_entity_created);
    created.SetInt("entity", 1);
    created.SetString("name", "Scout");
    engine.SendMessage(created);
    QX_DebugMessage finished(QX_DM::eng_step_finished);
    finished.SetInt("entity", 1);
    finished.SetInt("frame", 1);
    finished.SetInt("alive", 5);
    finished.SetInt("query", 1);
    engine.SendMessage(finished);

    CCloseWhenWaiting closer(*frame);
    CMessageBoxRecorder messages;
    messages.Answer(IDNO);   // "Save changes?"
    ASSERT_TRUE(QTest::qWaitFor([&] { return closer.Asked() && !frame->isVisible(); }, 20000));
    closer.Stop();
    EXPECT_FALSE(closer.WasModal());
    const COutputPage& page = GetDebugPage();
    bool bCancelled = false;
    for (int i = 0; i < page.GetLineCount(); ++i)
        bCancelled = bCancelled || page.GetLine(i).strText == "No answer from the debugging server!";
    EXPECT_TRUE(bCancelled);
    EXPECT_FALSE(frame->GetDebugSession().IsWaiting());
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        EXPECT_FALSE(pWindow->isVisible()) << pWindow->objectName().toStdString();
    frame.reset();
    EXPECT_TRUE(engine.WaitForPeerClose());
}

TEST_F(DebuggerFrameTest, CancelInTheWaitWindowEndsAConnect) {
    CStalledListener server;
    frame->GetDebugSession().SetPort(server.Port());

    QString label;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* pDialog = frame->findChild<QProgressDialog*>("DebugWaitDialog");
        if (!pDialog || !pDialog->isVisible())
            return;
        label = pDialog->labelText();
        if (auto* pCancel = pDialog->findChild<QPushButton*>())
            QTest::mouseClick(pCancel, Qt::LeftButton);
    });
    timer.start();
    CMessageBoxRecorder messages;
    frame->ExecuteCommand(ID_CONNECT);
    timer.stop();
    EXPECT_TRUE(label.startsWith("Contacting the debugging server at 127.0.0.1:")) << label.toStdString();
    EXPECT_FALSE(IsDebugMode());
    const COutputPage& page = GetDebugPage();
    ASSERT_GT(page.GetLineCount(), 0);
    EXPECT_EQ(page.GetLine(page.GetLineCount() - 1).strText, "Unable to connect to the debugging server!");
    EXPECT_EQ(messages.Messages().size(), 1u);
}

// The window is closed while the connect waits for a server that does not
// answer: the connect fails as Cancel makes it fail, its message shown over the
// window, and only then does the window close as at any exit.
TEST_F(DebuggerFrameTest, ClosingTheWindowDuringTheConnectTakesCancelsPathThenCloses) {
    CStalledListener server;
    frame->GetDebugSession().SetPort(server.Port());
    frame->GetDocument().SetModifiedFlag(true);

    struct Shown {
        std::string text;
        bool bFrameVisible;
    };
    std::vector<Shown> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const CString& text, const CString&, UINT) {
        shown.push_back({text.str(), frame->isVisible()});
        return text.Find("Save changes") == 0 ? IDNO : IDOK;
    });
    CCloseWhenWaiting closer(*frame);
    frame->ExecuteCommand(ID_CONNECT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, 20000));
    closer.Stop();
    EXPECT_TRUE(closer.Asked());
    SetMessageBoxHandler(previous);
    EXPECT_FALSE(IsDebugMode());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text.rfind("Failed to open interactive debugging session.", 0), 0u) << shown[0].text;
    EXPECT_TRUE(shown[0].bFrameVisible);
    EXPECT_EQ(shown[1].text, "Save changes to project 'Demo'?");
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        EXPECT_FALSE(pWindow->isVisible()) << pWindow->objectName().toStdString();
}

// The window closed in debug mode: the next start is an editing start, with the
// Project bar and without the debugger's bars.
TEST_F(DebuggerFrameTest, AnExitInDebugModeLeavesTheEditingLayoutForTheNextStart) {
    Connect();
    ASSERT_FALSE(frame->GetProjectDock()->isVisible());
    ASSERT_NO_FATAL_FAILURE(CloseAndStartAgain());
    EXPECT_TRUE(frame->GetProjectDock()->isVisible());
    for (QDockWidget* pDock : frame->findChildren<QDockWidget*>()) {
        if (pDock != frame->GetProjectDock() && pDock != frame->GetOutputBar()) {
            EXPECT_FALSE(pDock->isVisible()) << pDock->windowTitle().toStdString();
        }
    }
}

}  // namespace
