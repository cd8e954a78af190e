// The canvas in the started editor: the main frame built as the program builds
// it, on a saved project, driven with real mouse and key events. Every gesture
// and canvas command records one step: one Undo gives back the canvas as it was
// before, one Redo the canvas as the step left it. And declarations and locals
// dropped onto the canvas do what they stand for, undoably.
#include "ui/frame/MainFrame.h"

#include "PopupDriver.h"
#include "StartedFrameTest.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/CanvasLimits.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "model/canvas/ViewState.h"
#include "model/decl/Binding.h"
#include "model/project/CatalogTree.h"
#include "model/project/ProjectBar.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "ui/canvas/GraphContainer.h"
#include "ui/canvas/GraphView.h"
#include "ui/canvas/InPlaceEdit.h"
#include "ui/frame/Commands.h"
#include "ui/frame/FrameDialogs.h"
#include "ui/frame/ToolbarEdits.h"
#include "ui/trees/CatalogTreeCommands.h"
#include "ui/trees/CatalogTreeDragQt.h"
#include "ui/trees/LocalsPanelWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes a snapshot of the network in its stored form, so two canvas states can be compared byte by
// byte. repaint() paints at once, while update() would only queue it. Whatever painting lays out
// is therefore settled before Serialize runs, and two snapshots of the same state don't differ
// just because one was taken before the first paint.
std::vector<uint8_t> CanvasBytes(CGraphView& view) {
    view.viewport()->repaint();   // labels laid out as the user sees them
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    view.GetNetwork()->Serialize(ar);
    ar.Close();
    return file.Detach();
}

// Collects the direct children that are a T or derived from it, in child order, without looking
// inside nested composites. The composite keeps ownership. The pointers go stale when undo or redo
// recreates the objects, so tests call this again instead of keeping the result.
template <typename T>
std::vector<T*> ObjectsOf(CDrawableComposite& composite) {
    std::vector<T*> objects;
    for (const auto& pChild : composite.m_children)
        if (auto* p = dynamic_cast<T*>(pChild.get()))
            objects.push_back(p);
    return objects;
}

// Fixture for tests that drive one canvas by mouse, keys and commands. Its helpers take canvas
// coordinates and convert them at the moment of use, so they still hit the right spot after the
// view has scrolled.
class CanvasEditorTest : public StartedFrameTest {
protected:
    // Calls SavedProjectTest's SetUp by name, which leaves starting the editor to StartOnProject.
    // Derived fixtures use the same split to change the saved project before the editor opens it.
    void SetUp() override {
        SavedProjectTest::SetUp();
        StartOnProject();
    }
    // The editor started on the saved project, its canvas taking the keys.
    void StartOnProject() {
        // The flag is global to the program, and a canvas takes no drops while it is set. Clearing
        // it here keeps one test's debug state from reaching the next.
        SetDebugModeFlag(false);
        StartFrame(true, QSize(1200, 900));
        m_pView = m_frame->GetActiveGraphView();
        ASSERT_NE(m_pView, nullptr);
        ASSERT_NE(m_pView->GetNetwork(), nullptr);
        // Key() sends to whichever widget has the focus, so the view must have it before a test
        // presses its first shortcut.
        m_pView->setFocus();
    }
    // The saved project's Main canvas changed by edit and saved again, then the
    // editor started on it and its view painted once.
    void StartWithMainEdited(const std::function<void(CNetwork&)>& edit) {
        {
            // The inner block destroys this project bar before StartOnProject runs, so the editor
            // reads the project from the saved files and doesn't share it with a second open copy.
            CProjectBar bar(Program());
            ASSERT_TRUE(bar.OpenProject(Project()));
            CNetwork* pMain = GetBehaviorComposite(bar.GetCatalog()).FindBehavior("Main")->GetPolymorphism(0);
            edit(*pMain);
            // The edit works straight on the network and passes no command that would record a
            // change, so the behaviour is marked modified by hand before saving.
            pMain->m_pBehavior->SetModified(true);
            ASSERT_TRUE(bar.SaveProject(Project(), CString()));
        }
        StartOnProject();
        // A failed ASSERT inside StartOnProject leaves just that function. Without this check the
        // next line could use a null m_pView.
        if (HasFatalFailure())
            return;
        // This first paint lays out what is in view; CompoundCanvasTest relies on it to tell the
        // visible actions from the hidden ones.
        m_pView->viewport()->repaint();
    }
    CNetwork& Net() { return *m_pView->GetNetwork(); }
    QWidget* Viewport() { return m_pView->viewport(); }
    // Converts canvas coordinates to viewport coordinates by subtracting the scroll position. With
    // the view scrolled to (50, 20), canvas point (600, 60) becomes (550, 40).
    QPoint Client(CPoint ptCanvas) {
        const CPoint scroll = m_pView->GetScrollPosition();
        return QPoint(ptCanvas.x - scroll.x, ptCanvas.y - scroll.y);
    }
    // Both ends are converted before the press, so a scroll during the drag doesn't move the
    // target. The move goes through the midpoint first, giving the canvas a drag in progress
    // before the end point arrives: for a drag 150 down, moves at 75 and 150. The modifier keys go
    // with the press and the release; QTest::mouseMove takes none.
    void Drag(CPoint from, CPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const QPoint a = Client(from), b = Client(to);
        QTest::mousePress(Viewport(), Qt::LeftButton, keys, a);
        QTest::mouseMove(Viewport(), (a + b) / 2);
        QTest::mouseMove(Viewport(), b);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, keys, b);
    }
    void Click(CPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QTest::mouseClick(Viewport(), Qt::LeftButton, keys, Client(at));
    }
    // The key goes to the focused widget, as a real one would, and to the view if nothing has the
    // focus. A test that has used an edit field must therefore give the view the focus again
    // before it sends a canvas shortcut.
    void Key(int nKey, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_pView, Qt::Key(nKey), keys);
    }
    // Refreshes the command states first, since a selection made just before may not have reached
    // the action yet. Triggering a disabled QAction does nothing, so the enabled check turns a
    // silent no-op into a failure that names the command id.
    void Command(UINT nId) {
        m_frame->UpdateCommandUI();
        QAction* pAction = m_frame->GetAction(nId);
        ASSERT_NE(pAction, nullptr);
        ASSERT_TRUE(pAction->isEnabled()) << nId;
        pAction->trigger();
    }
    // Right-clicks at the point and chooses the entry of that text in the menu
    // that opens (in a submenu too).
    void ContextCommand(CPoint at, const QString& text) {
        bool bChosen = false;
        // Queued before the right click because the open menu runs an event loop of its own: the
        // callback fires inside that loop, finds the popup and picks the entry. If the active
        // popup is no QMenu, it returns and bChosen stays false.
        QTimer::singleShot(0, [&] {
            QWidget* pPopup = QApplication::activePopupWidget();
            auto* pMenu = qobject_cast<QMenu*>(pPopup);
            if (!pMenu)
                return;
            // Searches depth first, testing an entry's own text before its submenu. The mnemonic
            // mark is removed, so "&Full" matches "Full", and a greyed entry counts as not found.
            // It is a std::function because a lambda held in auto could not call itself by name
            // here.
            std::function<QAction*(QMenu*)> find = [&](QMenu* p) -> QAction* {
                for (QAction* a : p->actions()) {
                    if (a->text().remove('&') == text && a->isEnabled())
                        return a;
                    if (a->menu())
                        if (QAction* sub = find(a->menu()))
                            return sub;
                }
                return nullptr;
            };
            QAction* pAction = find(pMenu);
            // The menu is closed before the action is triggered, so whatever the command shows
            // doesn't come up underneath an open popup.
            pMenu->close();
            if (pAction) {
                bChosen = true;
                pAction->trigger();
            }
        });
        // The command may show another behaviour, whose views replace this one.
        const QPointer<QWidget> pViewport = Viewport();
        // Worked out before the press, because the view this reads its scroll position from may be
        // replaced by the command.
        const QPoint ptClient = Client(at);
        QTest::mousePress(pViewport, Qt::RightButton, Qt::NoModifier, ptClient);
        // The QPointer turns null if the viewport was destroyed during the press; the release is
        // sent only to a viewport that still exists and is visible.
        if (pViewport && pViewport->isVisible())
            QTest::mouseRelease(pViewport, Qt::RightButton, Qt::NoModifier, ptClient);
        EXPECT_TRUE(bChosen) << text.toStdString();
        // The menu had the activation; the keys go to the main window again.
        m_frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        // Fetched again because the command may have put another view in front. Pointers taken
        // from the old view before the call must not be used after it.
        m_pView = m_frame->GetActiveGraphView();
        ASSERT_NE(m_pView, nullptr);
        m_pView->setFocus();
    }
    // Goes through the view, not just the object's own Select, so that the view's current object
    // follows. Client() reads the scroll position when called, so points converted after this call
    // account for scrolling done here.
    void Select(CDrawable* pObject) {
        m_pView->ShowObject(pObject, true, false);
        m_pView->setFocus();
    }
    // The index counts CElement children in child order. A bad index throws std::out_of_range from
    // at() instead of reading past the end.
    CElement* Element(int i) { return ObjectsOf<CElement>(Net().Elements()).at(size_t(i)); }
    // The one made last: the highest id.
    template <typename T>
    T* Newest(CDrawableComposite& composite) {
        // Goes by id because child order need not be the order of creation: with ids 3, 9, 7 it
        // returns 9, although 7 comes last. It returns null if there is no T. Tests also use it to
        // find an object again after redo, which works as long as the recreated object still has
        // the highest id.
        T* pNewest = nullptr;
        for (T* p : ObjectsOf<T>(composite))
            if (!pNewest || p->m_nId > pNewest->m_nId)
                pNewest = p;
        return pNewest;
    }
    CConnector* LastConnector() { return Newest<CConnector>(Net().Connectors()); }
    CText* LastText() { return Newest<CText>(Net().Texts()); }
    // Types into the in-place editor without closing it; the caller ends the edit by clicking
    // elsewhere. With bSelectAllFirst and an empty string it just deletes what was there, which is
    // how a step empties a text.
    void TypeInTextEditor(const char* text, bool bSelectAllFirst) {
        auto* pEditor = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
        ASSERT_NE(pEditor, nullptr) << "the in-place editor has the focus";
        if (bSelectAllFirst) {
            QTest::keyClick(pEditor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(pEditor, Qt::Key_Delete);
        }
        QTest::keyClicks(pEditor, text);
    }

    // Not owned; the frame keeps the view. ContextCommand refreshes it, because a command can
    // change which view is active.
    CGraphView* m_pView = nullptr;
};

// The steps form one session on one canvas. Each is run, undone and redone, which leaves the
// canvas in the step's result for the next one to build on. Their order matters: the copy, the
// action and the compound must exist before later steps select them by reference.
TEST_F(CanvasEditorTest, EveryGestureAndCommandIsOneUndoAndOneRedo) {
    // Each dialog these steps open is replaced by a function that fills in fixed values and
    // returns true, as if the user had pressed OK. A real modal dialog would stop the test.
    CDialogEntryPoints& dialogs = m_frame->GetDialogEntryPoints();
    dialogs.runCanvasSize = [](int& w, int& h, CSize, QWidget*) { w = 1400, h = 1200; return true; };
    dialogs.runExpression = [](CString& s, bool, bool, bool, CCanvasContext*, QWidget*) { s = "Wait()"; return true; };
    dialogs.runTooltip = [](CString& s, bool bReminder, bool, QWidget*) { s = bReminder ? "later" : "why"; return true; };
    // Adds one binding and selects it: with none there before, the size becomes 1 and nSel becomes
    // 0. The later Edit Binding step depends on this one, since its command is greyed without a
    // binding.
    dialogs.runBindings = [](CBindings& b, int& nSel, bool, CCanvasContext*, QWidget*) {
        CVariable v;
        v.SetName("Speed");
        b.Add(CBinding(v, CString(), "1"));
        nSel = b.GetSize() - 1;
        return true;
    };
    dialogs.runBinding = [](CBinding& binding, const CBindings&, bool, CCanvasContext*, QWidget*) {
        // Differs from the "1" given in the bindings step, so that editing the binding does change
        // the stored bytes.
        binding.SetExpression("2");
        return true;
    };
    // Objects are named by reference: undo and redo recreate them.
    const CElemRef node0(Element(0));
    // Filled in by the steps that create the objects and read by later ones. The step lambdas
    // capture them by reference, so each sees the value set before it runs.
    CElemRef rect1, cond, copy, action, compound;
    // Resolves the reference in the network as it is at the moment of the call. A plain pointer
    // kept from an earlier step would point to an object that undo had destroyed.
    auto E = [&](const CElemRef& ref) {
        auto* p = dynamic_cast<CElement*>(ref.Resolve(Net()));
        EXPECT_NE(p, nullptr);
        return p;
    };
    // A newly made object becomes the view's current one, so reading it straight after the gesture
    // gives a reference to what was just created.
    auto current = [] { return CElemRef(CanvasViewState().pCurrent); };

    // One user action that must record exactly one history entry. The name goes into the failure
    // trace, so a failing step can be told from the others in the loop.
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"New Rectangle (Ctrl+R)", [&] { Key(Qt::Key_R, Qt::ControlModifier); rect1 = current(); }},
        {"drag a rectangle", [&] { Drag(E(rect1)->GetCenter(), E(rect1)->GetCenter() + CPoint(200, 120)); }},
        {"New Condition (Ctrl+K)", [&] { Key(Qt::Key_K, Qt::ControlModifier); cond = current(); }},
        {"Ctrl-drag a connector", [&] { Drag(E(cond)->GetCenter(), E(rect1)->GetCenter(), Qt::ControlModifier); }},
        {"the connector tool",
         [&] {
             // With the connector tool chosen, the same drag that would otherwise move the
             // rectangle draws a connector, with no Ctrl key held.
             Command(ID_CONNECTOR_MODE);
             Drag(E(rect1)->GetCenter(), E(node0)->GetCenter());
         }},
        {"end handle to the empty canvas",
         [&] {
             // The connector is selected first so that its end handles can be gripped. This is the
             // one from rect1 to node0, having the highest id; its end now stays loose at (700,
             // 600).
             Select(LastConnector());
             Drag(LastConnector()->m_ptEnd, CPoint(700, 600));
         }},
        {"start handle onto another element",
         [&] {
             Select(LastConnector());
             Drag(LastConnector()->m_ptStart, E(cond)->GetCenter());
         }},
        {"arrow key", [&] {
             Select(E(rect1));
             Key(Qt::Key_Right);
         }},
        {"Ctrl+Shift-drag copies",
         [&] {
             // The original stays where it is, and the copy, 150 lower, becomes the current
             // object. Copying and moving it there must together count as one step.
             Drag(E(rect1)->GetCenter(), E(rect1)->GetCenter() + CPoint(0, 150),
                  Qt::ControlModifier | Qt::ShiftModifier);
             copy = current();
         }},
        {"text tool, typed",
         [&] {
             Command(ID_TEXT_MODE);
             // This click places the text and opens its editor; the second click, on empty canvas,
             // ends the edit. Creating the text and typing into it must add up to a single history
             // entry.
             Click(CPoint(600, 60));
             TypeInTextEditor("note", false);
             Click(CPoint(900, 700));
         }},
        {"text typed over in place",
         [&] {
             // A double-click on the text opens the in-place editor over it. The old words are
             // selected and deleted first, so the new ones replace them and are not added to them.
             QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, Client(LastText()->m_rect.CenterPoint()));
             TypeInTextEditor("other words", true);
             Click(CPoint(900, 700));
         }},
        {"text width handle",
         [&] {
             Select(LastText());
             // The handle's rectangle is read after selecting and the drag starts from its centre,
             // so that it widens the text by 60 instead of moving it.
             const CRect handle = LastText()->GetRightHandleRect();
             Drag(handle.CenterPoint(), handle.CenterPoint() + CPoint(60, 0));
         }},
        {"text emptied in place",
         [&] {
             QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, Client(LastText()->m_rect.CenterPoint()));
             TypeInTextEditor("", true);
             Click(CPoint(900, 700));
         }},
        {"Initial", [&] { Select(E(rect1)); Command(ID_INITIAL); }},
        {"Catch", [&] { Select(E(copy)); Command(ID_CATCH); }},
        {"Final", [&] { Select(E(node0)); Command(ID_FINAL); }},
        {"Interrupt", [&] { Select(LastConnector()); Command(ID_INTERRUPT); }},
        {"Clockwise", [&] { Select(LastConnector()); Command(ID_CLOCKWISE); }},
        {"Set Priority", [&] {
             // The menu opens on the connector's first leg, halfway from start to elbow: (100,
             // 100) and (200, 300) give (150, 200). The entry chosen is one the connector doesn't
             // have yet, "2" for priority 1 and "1" otherwise, because choosing the current
             // priority would change nothing and fail the step.
             CConnector* c = LastConnector();
             Select(c);
             const CPoint middle((c->m_ptStart.x + c->m_ptElbow.x) / 2, (c->m_ptStart.y + c->m_ptElbow.y) / 2);
             ContextCommand(middle, c->m_nPriority == 1 ? "2" : "1");
         }},
        {"label mode", [&] { Select(E(rect1)); ContextCommand(E(rect1)->GetCenter(), "Full"); }},
        {"Edit Expression", [&] { Select(E(rect1)); Command(ID_EXPRESSION); }},
        {"Edit Bindings", [&] { Select(E(rect1)); Command(ID_BINDINGS); }},
        {"Edit Binding (32860)", [&] { Select(E(rect1)); Command(ID_BINDING); }},
        {"Comment", [&] { Select(E(rect1)); Command(ID_COMMENT); }},
        {"Reminder", [&] { Select(E(rect1)); Command(ID_REMINDER); }},
        {"expression field", [&] {
             // Selecting the condition first makes the field edit that object. The old text is
             // selected so typing replaces it, and Return commits it as one step.
             Select(E(cond));
             QLineEdit* pEdit = m_frame->Edits().GetExpressionEdit();
             pEdit->setFocus();
             pEdit->selectAll();
             QTest::keyClicks(pEdit, "Ready()");
             QTest::keyClick(pEdit, Qt::Key_Return);
         }},
        {"Insert Action (canvas menu)", [&] {
             ContextCommand(CPoint(900, 200), "Insert Action");
             action = current();
         }},
        {"New Compound Action (Ctrl+M)", [&] { Key(Qt::Key_M, Qt::ControlModifier); compound = current(); }},
        {"Create Sub-Behavior", [&] {
             // These calls change the selection on the objects directly, without the view knowing,
             // so UpdateSelection must follow before the menu command acts on both. The right
             // click lands on one of the two selected elements.
             Net().Select(false);
             E(action)->Select(true);
             E(compound)->Select(true);
             m_pView->UpdateSelection();
             ContextCommand(E(action)->GetCenter(), "Create Sub-Behavior");
         }},
        {"Run Until Blocked", [&] {
             // The frame is looked up again in each step because undo and redo have recreated it
             // since. The menu point lies 2 pixels outside its lower right corner, (502, 402) for
             // a corner at (500, 400), to hit the frame and not an element inside it.
             CSubBehavior* f = ObjectsOf<CSubBehavior>(Net().Frames()).back();
             Select(f);
             ContextCommand(CPoint(f->m_rect.right + 2, f->m_rect.bottom + 2), "Run Until Blocked");
         }},
        {"Destroy Sub-Behavior", [&] {
             CSubBehavior* f = ObjectsOf<CSubBehavior>(Net().Frames()).back();
             Select(f);
             ContextCommand(CPoint(f->m_rect.right + 2, f->m_rect.bottom + 2), "Destroy Sub-Behavior");
         }},
        {"Canvas Size", [&] { Command(ID_CANVAS_SIZE); }},
        {"Copy and Paste (Ctrl+C, Ctrl+V)", [&] {
             Select(E(rect1));
             Key(Qt::Key_C, Qt::ControlModifier);
             // The clipboard may take a moment to offer the copied data, so this waits for Paste
             // to become enabled. The comma expression refreshes the command states on each try
             // before reading them. Copying must record nothing, or the step would count two
             // entries.
             EXPECT_TRUE(QTest::qWaitFor([&] { return (m_frame->UpdateCommandUI(), m_frame->GetAction(ID_EDIT_PASTE)->isEnabled()); }));
             Key(Qt::Key_V, Qt::ControlModifier);
         }},
        {"Cut (Ctrl+X)", [&] { Select(E(cond)); Key(Qt::Key_X, Qt::ControlModifier); }},
        {"Select All, Delete", [&] {
             m_pView->setFocus();
             Key(Qt::Key_A, Qt::ControlModifier);
             Key(Qt::Key_Delete);
         }},
    };

    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::vector<uint8_t> before = CanvasBytes(*m_pView);
        // Together with the snapshot above, this is taken before the step runs. The position must
        // be exactly one higher afterwards: more would mean a gesture split into several undo
        // steps, none a change that can't be undone.
        const int nPos = Net().GetHistoryPos();
        step.run();
        // Handles events the step has posted, so that late updates land in the snapshot of after
        // and don't turn up as a difference at redo.
        QApplication::processEvents();
        const std::vector<uint8_t> after = CanvasBytes(*m_pView);
        // Comparing undo with before would prove nothing if the step had done nothing. These two
        // are ASSERTs because later steps build on this one's result.
        ASSERT_NE(after, before) << "the step changed the canvas";
        ASSERT_EQ(Net().GetHistoryPos(), nPos + 1) << "one command recorded";
        // A step may leave the focus in an edit field, where Ctrl+Z would undo typed text and not
        // the canvas command.
        m_pView->setFocus();
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(CanvasBytes(*m_pView), before) << "Undo gives the canvas of before";
        Key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(CanvasBytes(*m_pView), after) << "Redo gives the canvas of after";
        // Undoing and redoing a step must not make the document look unchanged.
        EXPECT_TRUE(m_frame->GetDocument().IsModified());
    }
}

// The insert commands are there in the menus, not greyed, and Select All is
// available whatever has the focus.
TEST_F(CanvasEditorTest, CanvasCommandsOfTheTableAreAvailable) {
    // The focus is put in a field on purpose: the commands must be available even while the canvas
    // doesn't have the keys.
    m_frame->Edits().GetExpressionEdit()->setFocus();
    m_frame->UpdateCommandUI();
    for (UINT nId : {ID_NEW_RECTANGLE, ID_NEW_CONDITION, ID_NEW_COMPOUND, ID_QUICK_ZOOM, ID_EDIT_SELECT_ALL,
                     ID_FILE_PRINT_SETUP}) {
        SCOPED_TRACE(nId);
        ASSERT_NE(m_frame->GetAction(nId), nullptr);
        EXPECT_TRUE(m_frame->GetAction(nId)->isEnabled());
    }
    // With the focus in a field, Select All selects its text.
    QLineEdit* pEdit = m_frame->Edits().GetExpressionEdit();
    pEdit->setText("Wait()");
    pEdit->setFocus();
    // The same action that selects canvas objects must act on the focused field here.
    m_frame->GetAction(ID_EDIT_SELECT_ALL)->trigger();
    EXPECT_EQ(pEdit->selectedText(), "Wait()");
    // The Binding button needs a binding.
    Select(Element(0));
    m_frame->UpdateCommandUI();
    // The element just selected has no binding, so the command must be greyed. The states were
    // refreshed after selecting, as they would otherwise show the earlier selection.
    EXPECT_FALSE(m_frame->GetAction(ID_BINDING)->isEnabled());
}

// F8 opens the overview; a click on an object there shows it centred.
TEST_F(CanvasEditorTest, QuickZoomShowsThePickedObject) {
    // The size is set directly on the network, so the scroll range must be updated by hand. The
    // canvas has to be larger than the view, or there would be no room to scroll the object to the
    // centre.
    Net().m_nWidth = 2400;
    Net().m_nHeight = 2000;
    m_pView->UpdateScrollRange();
    CElement* pFar = Element(0);
    // Moves the object so that its left top corner is at (1800, 1600), whatever it was before: a
    // left edge of 100 gives an offset of 1700.
    pFar->m_rect.OffsetRect(1800 - pFar->m_rect.left, 1600 - pFar->m_rect.top);
    bool bOpened = false;
    // Stands in for the overview window. It checks that it gets this canvas with nothing selected,
    // then reports the far object and its centre as the user's pick, as if it had been clicked.
    m_frame->GetDialogEntryPoints().runQuickZoom = [&](CNetwork& network, const CDrawEnvironment&,
                                                       CDrawable*& pPicked, CPoint& pt, QWidget*) {
        bOpened = &network == &Net() && network.HasSelection() == 0;
        pPicked = pFar;
        pFar->Select(true);   // the overview shows the object under the pointer selected
        pt = pFar->GetCenter();
        return true;
    };
    m_pView->setFocus();
    Key(Qt::Key_F8);
    EXPECT_TRUE(bOpened);
    const CPoint scroll = m_pView->GetScrollPosition();
    const QSize client = Viewport()->size();
    const CPoint centre = pFar->GetCenter();
    // Allows a difference of one pixel, because halving an odd client size rounds down: 801 / 2
    // gives 400.
    EXPECT_LE(std::abs(centre.x - (scroll.x + client.width() / 2)), 1);
    EXPECT_LE(std::abs(centre.y - (scroll.y + client.height() / 2)), 1);
    EXPECT_EQ(CanvasViewState().pCurrent, pFar);
}

// The first item below hParent (depth first) that the test accepts.
HTREEITEM FindItem(const CTreeCtrl& tree, HTREEITEM hParent, const std::function<bool(HTREEITEM)>& accept) {
    // Each item is tested before its children, and its children before its next sibling. hParent
    // itself is not tested. The result is null when nothing below it matches.
    for (HTREEITEM h = tree.GetChildItem(hParent); h; h = tree.GetNextSiblingItem(h)) {
        if (accept(h))
            return h;
        if (HTREEITEM hFound = FindItem(tree, h, accept))
            return hFound;
    }
    return nullptr;
}

// A drop as Qt delivers it to the canvas's viewport: move, then release.
void DropOn(QWidget* pViewport, QMimeData& data, QPoint pt, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // The drag events are sent straight to the viewport, so no system drag loop is needed. They
    // come in Qt's order, enter, move, drop, and a move the canvas refuses ends the helper before
    // the drop. The data stays the caller's and must live until the call returns.
    QDragEnterEvent enter(pt, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(pViewport, &enter);
    QDragMoveEvent move(pt, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(pViewport, &move);
    ASSERT_TRUE(move.isAccepted()) << "the canvas takes the drag here";
    QDropEvent drop(QPointF(pt), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(pViewport, &drop);
    ASSERT_TRUE(drop.isAccepted());
}

// One session with a drop of each kind, undone afterwards where that is part of the check. Drops
// from the catalog tree stand between BeginDrag and EndDrag; the drop from the locals panel needs
// no such pair.
TEST_F(CanvasEditorTest, DeclarationsAndLocalsDroppedOntoTheCanvas) {
    CCatTreeCommands& catalog = m_frame->GetCatalogCommands();
    CCatTreeCtrl& tree = catalog.Tree();
    // A behaviour from the catalog onto empty canvas: a rectangle calling it,
    // 25 pixels right of the release point; Undo takes it away.
    HTREEITEM hPatrol = tree.GetChildItem(tree.m_hBehaviors);
    // Compares the first six characters, since an item's text may go on after the name. It looks
    // at the siblings directly below the behaviours item and ends with null if there is no match.
    while (hPatrol && tree.GetItemText(hPatrol).Left(6) != "Patrol")
        hPatrol = tree.GetNextSiblingItem(hPatrol);
    ASSERT_NE(hPatrol, nullptr);
    Net().Select(false);
    m_pView->UpdateSelection();
    // Also serves as the index of the new element afterwards: with one element before the drop,
    // the dropped one is Element(1).
    const int nBefore = Net().Elements().GetChildCount();
    const std::vector<uint8_t> empty = CanvasBytes(*m_pView);
    ASSERT_TRUE(catalog.BeginDrag(hPatrol));
    std::unique_ptr<QMimeData> data(MakeTreeDragData(tree, {hPatrol}));
    const QPoint at(500, 400);
    DropOn(Viewport(), *data, at);
    catalog.EndDrag();
    ASSERT_EQ(Net().Elements().GetChildCount(), nBefore + 1);
    auto* pNode = dynamic_cast<CNode*>(Element(nBefore));
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(std::string(pNode->GetExpression()), "Patrol()");
    const CPoint scroll = m_pView->GetScrollPosition();
    // The drop point is in viewport coordinates, so the scroll position is added: (500, 400) with
    // no scroll gives a centre of (525, 400).
    EXPECT_EQ(pNode->GetCenter(), CPoint(at.x() + 25 + scroll.x, at.y() + scroll.y));
    m_pView->setFocus();
    // From here pNode points to an object that undo has taken away; it must be looked up again
    // after the redo before it is used.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(CanvasBytes(*m_pView), empty);
    Key(Qt::Key_Y, Qt::ControlModifier);
    pNode = dynamic_cast<CNode*>(Newest<CElement>(Net().Elements()));   // redo made it anew
    ASSERT_NE(pNode, nullptr);

    // A global onto that rectangle: a binding for it, the binding field ready for
    // its expression; Undo removes the binding.
    const HTREEITEM hSpeed =
        FindItem(tree, tree.m_hGlobals, [&](HTREEITEM h) { return tree.GetItemText(h).Left(5) == "Speed"; });
    ASSERT_NE(hSpeed, nullptr);
    ASSERT_TRUE(catalog.BeginDrag(hSpeed));
    data.reset(MakeTreeDragData(tree, {hSpeed}));
    DropOn(Viewport(), *data, Client(pNode->GetCenter()));
    catalog.EndDrag();
    ASSERT_EQ(pNode->m_bindings.GetSize(), 1);
    EXPECT_EQ(std::string(pNode->m_bindings.GetAt(0)->GetVariableText(true)), "Speed");
    EXPECT_EQ(QApplication::focusWidget(), m_frame->Edits().GetBindingEdit());
    // The drop has moved the focus to the binding field, so the view needs it back for Ctrl+Z to
    // reach the canvas.
    m_pView->setFocus();
    Key(Qt::Key_Z, Qt::ControlModifier);
    // Undoing a change of bindings leaves the node object itself in place, so pNode stays usable,
    // unlike after undoing its creation.
    EXPECT_EQ(pNode->m_bindings.GetSize(), 0);

    // A predicate with Ctrl onto empty canvas: a negated condition 10 pixels
    // further right; a behaviour onto a compound action: a new call entry (the
    // demo project declares no action; actions take the same way).
    const HTREEITEM hPredicate = FindItem(tree, tree.m_hPredicates, [&](HTREEITEM h) { return tree.IsPredicate(h); });
    ASSERT_NE(hPredicate, nullptr);
    Net().Select(false);
    m_pView->UpdateSelection();
    ASSERT_TRUE(catalog.BeginDrag(hPredicate));
    data.reset(MakeTreeDragData(tree, {hPredicate}));
    DropOn(Viewport(), *data, QPoint(300, 500), Qt::ControlModifier);
    catalog.EndDrag();
    // The new condition is taken from the view's current object, which the drop sets.
    auto* pCondition = dynamic_cast<CCondition*>(CanvasViewState().pCurrent);
    ASSERT_NE(pCondition, nullptr);
    EXPECT_EQ(pCondition->GetExpression().Left(1), CString("!"));
    // 35 is the 25 of a rectangle plus the 10 more for a condition: x 335 with no scroll. It uses
    // the scroll position read after the first drop, so nothing in between may scroll the view.
    EXPECT_EQ(pCondition->GetCenter(), CPoint(300 + 35 + scroll.x, 500 + scroll.y));

    m_pView->setFocus();
    Key(Qt::Key_M, Qt::ControlModifier);   // a compound action, current
    auto* pMulti = dynamic_cast<CMultiNode*>(CanvasViewState().pCurrent);
    ASSERT_NE(pMulti, nullptr);
    ASSERT_TRUE(catalog.BeginDrag(hPatrol));
    data.reset(MakeTreeDragData(tree, {hPatrol}));
    DropOn(Viewport(), *data, Client(pMulti->GetCenter()));
    catalog.EndDrag();
    EXPECT_EQ(pMulti->m_entries.m_entries.size(), 1u);
    m_pView->setFocus();
    Key(Qt::Key_Z, Qt::ControlModifier);
    // The compound action is looked up again by its id, because undo may have recreated it. It
    // must still be there, just without the dropped entry.
    pMulti = dynamic_cast<CMultiNode*>(Newest<CElement>(Net().Elements()));
    ASSERT_NE(pMulti, nullptr);
    EXPECT_TRUE(pMulti->m_entries.m_entries.empty());

    // A local from the locals panel onto the rectangle: a binding for it.
    auto pLocal = std::make_unique<CVariable>();
    pLocal->SetName("count");
    // The local is added straight to the network, which tells no window about it. Until
    // RefreshLocals runs, the panel has no item for it to drag.
    Net().m_locals.Add(std::move(pLocal));
    m_frame->Canvas().RefreshLocals(true, false);
    CLocalsTreeCtrl& locals = m_frame->Canvas().GetLocalsPanel()->GetTree();
    const HTREEITEM hCount = FindItem(locals, TVI_ROOT, [&](HTREEITEM h) { return locals.GetItemText(h).Left(5) == "count"; });
    ASSERT_NE(hCount, nullptr);
    data.reset(MakeTreeDragData(locals, {hCount}));
    DropOn(Viewport(), *data, Client(pNode->GetCenter()));
    ASSERT_EQ(pNode->m_bindings.GetSize(), 1);
    EXPECT_EQ(std::string(pNode->m_bindings.GetAt(0)->GetVariableText(true)), "count");
    m_pView->setFocus();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pNode->m_bindings.GetSize(), 0);

    // A canvas that cannot be edited (here: debugging) takes no drops.
    ASSERT_TRUE(catalog.BeginDrag(hPatrol));
    // Switched on after BeginDrag has succeeded, so the refusal below comes from the canvas and
    // not from a drag that never started.
    SetDebugModeFlag(true);
    data.reset(MakeTreeDragData(tree, {hPatrol}));
    // Sent by hand because DropOn asserts that the move is accepted, and here it must not be.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &move);
    EXPECT_FALSE(move.isAccepted());
    catalog.EndDrag();
    // The flag is global, so it is put back before the next test starts.
    SetDebugModeFlag(false);
}

// A duplicate made from the tab menu has its source's contents byte for byte,
// texts of several lines and a text whose width the user set included.
TEST_F(CanvasEditorTest, DuplicatePolymorphismKeepsTheSourceBytes) {
    // The objects are put straight into the network, since the test is about what a duplicate
    // contains and not about the history.
    auto node = std::make_unique<CNode>();
    node->SetExpression("Wait(1)");
    node->m_rect = CRect(300, 200, 380, 240);
    Net().AddElement(std::move(node));
    int nTop = 100;
    for (const char* pszText : {"first line\r\nsecond line\r\nthird line", "a note that the user made narrow"}) {
        auto text = std::make_unique<CText>();
        text->m_strText = pszText;
        text->m_rect = CRect(100, nTop, 220, nTop + 75);
        Net().AddText(std::move(text));
        nTop += 150;
    }
    // The second text, having the higher id. It is painted before its width is changed, so the
    // change applies to a text already laid out.
    CText* pNarrow = LastText();
    m_pView->viewport()->repaint();
    // Does by hand what gripping the right handle with the mouse would do, then tracks it to 60
    // pixels from the left edge: x 160 for a text starting at 100. This gives the text a width set
    // by the user, which the duplicate must keep too.
    pNarrow->m_nHandle = kTextHandleRight;
    pNarrow->TrackWidthHandle(pNarrow->m_rect.left + 60);
    const std::vector<uint8_t> source = CanvasBytes(*m_pView);

    CGraphContainer* pTabs = m_frame->GetCanvasTabs();
    // Set up before the click, as it has to be waiting when the tab menu opens and takes over the
    // event loop.
    CPopupDriver driver("Duplicate Polymorphism");
    QTabBar* pBar = pTabs->tabBar();
    const QPoint at = pBar->tabRect(0).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, pBar->mapToGlobal(at));
    QApplication::sendEvent(pBar, &click);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pTabs->count() == 2; }));
    CGraphView* pCopy = pTabs->GetView(1);
    ASSERT_NE(pCopy, nullptr);
    // Two views of the same network would have equal bytes in any case, so the comparison means
    // something only if the networks differ.
    ASSERT_NE(pCopy->GetNetwork(), m_pView->GetNetwork());
    EXPECT_EQ(CanvasBytes(*pCopy), source);
    // Duplicating must leave the source unchanged as well.
    EXPECT_EQ(CanvasBytes(*m_pView), source);
}

}  // namespace

// Builds the frame through the same menu commands a user would choose, then extracts it. No undo
// happens here, so pointers to the objects stay valid throughout.
TEST_F(CanvasEditorTest, ExtractBehaviorMakesTheFramesContentsABehaviourOfTheirOwn) {
    // Two new rectangles in a frame, run until blocked.
    ContextCommand(CPoint(900, 200), "Insert Action");
    CElement* pFirst = Newest<CElement>(Net().Elements());
    ContextCommand(CPoint(900, 400), "Insert Action");
    CElement* pSecond = Newest<CElement>(Net().Elements());
    Net().Select(false);
    pFirst->Select(true);
    pSecond->Select(true);
    m_pView->UpdateSelection();
    ContextCommand(pFirst->GetCenter(), "Create Sub-Behavior");
    ASSERT_FALSE(ObjectsOf<CSubBehavior>(Net().Frames()).empty());
    CSubBehavior* pFrame = ObjectsOf<CSubBehavior>(Net().Frames()).back();
    Select(pFrame);
    ContextCommand(CPoint(pFrame->m_rect.right + 2, pFrame->m_rect.bottom + 2), "Run Until Blocked");
    // Kept as a reference to this very network, so the end of the test can tell whether the view
    // still shows it or something else has been put in its place.
    CNetwork& source = Net();
    // Stores the network without going through a view or painting, so the comparison doesn't
    // depend on which view is active after the command.
    auto bytes = [&source] {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        source.Serialize(ar);
        ar.Close();
        return file.Detach();
    };
    const std::vector<uint8_t> before = bytes();
    Select(pFrame);
    ContextCommand(CPoint(pFrame->m_rect.right + 2, pFrame->m_rect.bottom + 2), "Extract Behavior");

    CProjectBar& bar = m_frame->GetProjectBar();
    // The name is "Sub" followed by the name of the behaviour it came from, Main.
    CBehavior* pSub = GetBehaviorComposite(bar.GetCatalog()).FindBehavior("SubMain");
    ASSERT_TRUE(pSub);
    // The frame was set to run until blocked, and the new behaviour must take over that mode.
    EXPECT_EQ(pSub->GetExecMode(), kExecUntilBlocked);
    ASSERT_EQ(pSub->GetPolymorphismCount(), 1);
    EXPECT_EQ(ObjectsOf<CElement>(pSub->GetPolymorphism(0)->Elements()).size(), 2u);
    EXPECT_TRUE(bar.GetCatalogTree().FindBehaviorItem("SubMain"));
    // The canvas it came from stays as it was and on screen, the frame selected again.
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(pFrame->IsSelected());
    EXPECT_EQ(m_frame->GetCurrentBehavior()->GetName(), CString("Main"));
    EXPECT_EQ(m_frame->GetActiveGraphView()->GetNetwork(), &source);

    // Saved with the project: in the project file's list and in a file of its own.
    Command(ID_FILE_SAVE);
    // Looks just for the name in the raw bytes, so the check doesn't depend on how the project
    // file arranges its list.
    std::ifstream dqx(ProjectFile("Demo.dqx").GetString(), std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(dqx)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("SubMain"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(ProjectFile("SubMain.btn").GetString()));
}

TEST_F(CanvasEditorTest, ALocalDroppedFromTheFloatingPanelLeavesTheKeysInTheBindingEdit) {
    CElement* pNode = Element(0);
    auto pLocal = std::make_unique<CVariable>();
    pLocal->SetName("cnt");
    Net().m_locals.Add(std::move(pLocal));
    m_frame->Canvas().RefreshLocals(true, true);
    CLocalsPanelWindow* pPanel = m_frame->Canvas().GetLocalsPanel();
    pPanel->activateWindow();
    // The panel must really be the active window before the drop; otherwise the check that the
    // main window gets the activation back would pass without the drop having done anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pPanel));
    CLocalsTreeCtrl& locals = pPanel->GetTree();
    const HTREEITEM hCnt = FindItem(locals, TVI_ROOT, [&](HTREEITEM h) { return locals.GetItemText(h).Left(3) == "cnt"; });
    ASSERT_NE(hCnt, nullptr);
    std::unique_ptr<QMimeData> pData(MakeTreeDragData(locals, {hCnt}));
    DropOn(Viewport(), *pData, Client(pNode->GetCenter()));
    ASSERT_EQ(pNode->m_bindings.GetSize(), 1);
    // The main window has the keyboard, in the binding edit: the value typed next is the binding's.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == m_frame.get(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->GetBindingEdit()->hasFocus(); }));
    // Sent to whichever widget has the focus, not to the binding edit by name. Had the keys stayed
    // with the panel, the binding would not become "7".
    QTest::keyClicks(QApplication::focusWidget(), "7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(std::string(pNode->m_bindings.GetAt(0)->GetExpression()), "7");
}

// Deleting the view's current object, by Delete or by Cut, empties the
// expression field and the bindings box that showed it; Undo shows it again.
TEST_F(CanvasEditorTest, DeletingTheCurrentObjectEmptiesTheFieldsThatShowedIt) {
    const struct {
        const char* name;
        int nKey;
        Qt::KeyboardModifiers keys;
    } cases[] = {{"Delete", Qt::Key_Delete, Qt::NoModifier}, {"Cut", Qt::Key_X, Qt::ControlModifier}};
    // Both cases run on the same canvas. The element is fetched anew each time, because the undo
    // at the end of the first round has recreated it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CElement* pElement = Element(0);
        const CElemRef ref(pElement);
        pElement->SetExpression("Wait()");
        CVariable speed;
        speed.SetName("Speed");
        pElement->m_bindings.Add(CBinding(speed, CString(), "4"));
        // The expression and binding were set on the object behind the editor's back. Clicking it
        // makes it the current object, and the fields then read its values.
        Click(pElement->GetCenter());
        ASSERT_EQ(m_frame->GetExpressionText(), "Wait()");
        ASSERT_EQ(m_frame->GetBindingText(), "4");

        // A shortcut doesn't fire while its action is disabled, so the states are brought up to
        // date with the new selection before the key is pressed.
        m_frame->UpdateCommandUI();
        Key(c.nKey, c.keys);
        ASSERT_EQ(ref.Resolve(Net()), nullptr);
        EXPECT_EQ(m_frame->GetExpressionText(), "");
        EXPECT_EQ(m_frame->GetBindingText(), "");
        // With no bindings to show, the box still has one row.
        EXPECT_EQ(m_frame->GetBindingsCombo()->count(), 1);

        m_frame->UpdateCommandUI();
        Key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_NE(ref.Resolve(Net()), nullptr);
        EXPECT_EQ(m_frame->GetExpressionText(), "Wait()");
        EXPECT_EQ(m_frame->GetBindingText(), "4");
    }
}

namespace {

// A Main canvas of 40 small rectangles in a grid besides its own: enough that
// the canvas finds its objects by position.
class CrowdedCanvasTest : public CanvasEditorTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        StartWithMainEdited([](CNetwork& main) {
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 8; ++col) {
                    // Each rectangle is 40 by 30, with gaps of 30 between them both ways. Row 4,
                    // column 7, the last, spans (640, 320) to (680, 350).
                    auto node = std::make_unique<CNode>();
                    node->m_rect = CRect(150 + col * 70, 80 + row * 60, 190 + col * 70, 110 + row * 60);
                    main.AddElement(std::move(node));
                }
        });
        if (HasFatalFailure())
            return;
        // The 40 of the grid and the one element Main had already. A lower count would mean that
        // the edit was not saved or not loaded.
        ASSERT_EQ(Net().Elements().GetChildCount(), 41);
    }
    // Each rectangle selected exactly when a test of it alone says the band meets
    // it, toggled against the selection saved when the band started.
    void ExpectSelection(const std::vector<CRect>& bands, const char* pszWhat) {
        // Works out the expected selection from each node's own hit test, whatever way the canvas
        // finds objects. Each band that meets a node flips it: the node at (150, 140) is met by
        // the first and third bands but not the second, so it goes on, stays on, then goes off.
        // For a single band this is simply "met".
        for (CNode* pNode : ObjectsOf<CNode>(Net().Elements())) {
            bool bSelected = false;
            for (CRect band : bands) {
                // A band drawn up and to the left has its edges swapped: (600, 380, 410, 245)
                // becomes (410, 245, 600, 380). The loop variable is a copy, so the caller's list
                // is unchanged.
                band.NormalizeRect();
                bSelected = bSelected != pNode->HitTestRect(band);
            }
            EXPECT_EQ(pNode->IsSelected(), bSelected)
                << pszWhat << ": node at " << pNode->m_rect.left << "," << pNode->m_rect.top;
        }
    }
};

}  // namespace

TEST_F(CrowdedCanvasTest, RubberBandsSelectWhatTheyMeetAndShiftBandsToggle) {
    // Starts left of and above the grid on empty canvas, so the press begins a band and doesn't
    // move a rectangle.
    Drag({140, 70}, {300, 230});
    ExpectSelection({CRect(140, 70, 300, 230)}, "band");
    // Drawn up and to the left, with Shift: added to what was selected.
    Drag({600, 380}, {410, 245}, Qt::ShiftModifier);
    ExpectSelection({CRect(140, 70, 300, 230), CRect(600, 380, 410, 245)}, "Shift band");
    // Over part of the first band's rectangles, with Shift: those leave the selection.
    Drag({140, 125}, {230, 180}, Qt::ShiftModifier);
    ExpectSelection({CRect(140, 70, 300, 230), CRect(600, 380, 410, 245), CRect(140, 125, 230, 180)},
                    "Shift band over selected ones");
    // Makes sure the comparisons didn't agree on an almost empty selection. By plain overlap of
    // rectangles, the bands take 9 and 6 grid nodes and give 2 back, leaving 13.
    EXPECT_GT(Net().Elements().HasSelection(), 4);
}

namespace {

// A Main canvas of the largest size with compound actions at its top, where the
// view opens, and at its bottom, out of sight.
class CompoundCanvasTest : public CanvasEditorTest {
protected:
    // The number of compound actions in each of the two groups, which stand in four rows of five.
    static constexpr int kEach = 20;
    void SetUp() override {
        SavedProjectTest::SetUp();
        StartWithMainEdited([](CNetwork& main) {
            main.m_nWidth = kMaxCanvasSize;
            main.m_nHeight = kMaxCanvasSize;
            for (int i = 0; i < 2 * kEach; ++i) {
                auto multi = std::make_unique<CMultiNode>();
                CString strSay;
                strSay.Format("Say(\"compound %d\")", i);
                multi->m_entries.Add(std::make_unique<CMultiEntry>(strSay));
                multi->m_entries.Add(std::make_unique<CMultiEntry>(CString("Say(\"and then\")")));
                // The entries hold the calls; the expression is set from their joined text, so the
                // two agree from the start.
                multi->SetExpression(multi->m_entries.GetText());
                // The first 20 go to the top and the rest to y 2200 and below, five to a row. For
                // i = 27, x is 150 + 2 * 180 = 510, and i % 20 / 5 is 7 / 5 = 1, so y is 2200 + 60
                // = 2260.
                const int x = 150 + (i % 5) * 180, y = (i < kEach ? 80 : 2200) + (i % kEach / 5) * 60;
                multi->m_rect = CRect(x, y, x + 100, y + 40);
                main.AddElement(std::move(multi));
            }
        });
    }
    // Tells the groups apart by height: the centres of the top group lie between y 100 and 280,
    // those of the bottom group between 2220 and 2400, so 1500 divides them clearly.
    std::vector<CMultiNode*> Compounds(bool bBottom) {
        std::vector<CMultiNode*> found;
        for (CMultiNode* pMulti : ObjectsOf<CMultiNode>(Net().Elements()))
            if ((pMulti->GetCenter().y > 1500) == bBottom)
                found.push_back(pMulti);
        return found;
    }
};

}  // namespace

// Layout waits until an action is painted, so opening a large canvas doesn't lay out what nobody
// sees yet. The test checks the flag in both groups, then scrolls and checks the bottom group
// again.
TEST_F(CompoundCanvasTest, CompoundActionsAreLaidOutAsTheyComeIntoView) {
    ASSERT_EQ(Compounds(false).size(), size_t(kEach));
    ASSERT_EQ(Compounds(true).size(), size_t(kEach));
    for (CMultiNode* pMulti : Compounds(false))
        EXPECT_FALSE(pMulti->m_bNeedsLayout) << "in view at " << pMulti->m_rect.top;
    for (CMultiNode* pMulti : Compounds(true))
        EXPECT_TRUE(pMulti->m_bNeedsLayout) << "out of sight at " << pMulti->m_rect.top;

    // Scrolled down with the mouse wheel over the canvas, as a user does.
    QScrollBar* pBar = m_pView->verticalScrollBar();
    ASSERT_NE(pBar, nullptr);
    const QPoint at(Viewport()->width() / 2, Viewport()->height() / 2);
    // Stops at the end of the scroll range. The limit of 400 keeps the test from looping forever
    // if the wheel has no effect, and the check after the loop then fails.
    for (int i = 0; i < 400 && pBar->value() < pBar->maximum(); ++i) {
        // An angle of -120 is one notch of an ordinary wheel, turned towards the user, which
        // scrolls down.
        QWheelEvent wheel(at, Viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Viewport(), &wheel);
    }
    ASSERT_EQ(pBar->value(), pBar->maximum());
    // Scrolling may just queue a paint; this one happens at once, so the flags below are read
    // after the bottom group has been drawn.
    m_pView->viewport()->repaint();
    for (CMultiNode* pMulti : Compounds(true)) {
        EXPECT_FALSE(pMulti->m_bNeedsLayout) << "scrolled to at " << pMulti->m_rect.top;
        // Laying an action out late must leave its stored expression equal to the text of its
        // entries.
        EXPECT_EQ(pMulti->m_strExpression, pMulti->m_entries.GetText());
    }
}
