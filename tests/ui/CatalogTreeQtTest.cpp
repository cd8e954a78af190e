// The catalog tree's QMenus and drag payload, offscreen.
#include "ui/trees/CatalogTreeCommandsMenu.h"
#include "ui/trees/CatalogTreeDragQt.h"
#include "ui/trees/CatalogTreeCommandsView.h"
#include "ui/trees/TreeView.h"
#include "ui/trees/LocalsPanelWindow.h"

#include "platform/MessageBox.h"

#include "UiTestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <memory>

namespace {

// Gives each test a fresh tree with the fixed skeleton and one item under the behaviours. UiApp()
// comes first in SetUp because Qt's menus and pixmaps need an application object before they are
// made.
class CatTreeQtTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiApp();
        m_tree.BuildSkeleton();
        // Must follow BuildSkeleton, whose m_hBehaviors is the parent here. The same kind is
        // passed twice, as the normal and the selected image.
        m_hMain = m_tree.InsertItem("Main", kCatMainBehavior, kCatMainBehavior, m_tree.m_hBehaviors, TVI_LAST);
    }
    CCatTreeCtrl m_tree;
    HTREEITEM m_hMain;
};

}  // namespace

TEST_F(CatTreeQtTest, MenusCarryTheTableStates) {
    CCatTreeCtrl& tree = m_tree;
    CCatMenuContext context;
    const HTREEITEM hMain = m_hMain;
    UINT nChosen = 0;
    // The menu has no Qt parent, so the unique_ptr is its one owner. The callback writes to
    // nChosen by reference, which is why nChosen is declared before the menu and outlives it.
    std::unique_ptr<QMenu> pMenu(
        MakeCatalogTreeMenu(CatalogMenuForItem(tree, hMain, context), nullptr, [&](UINT nId) { nChosen = nId; }));
    const QList<QAction*> actions = pMenu->actions();
    // Asserted rather than expected, since the fixed indexes below would run past a shorter list.
    ASSERT_EQ(actions.size(), 6);   // Edit submenu, Delete, separator, Duplicate, separator, Find
    ASSERT_TRUE(actions[0]->menu());
    EXPECT_EQ(actions[0]->menu()->actions().size(), 2);
    EXPECT_FALSE(actions[1]->isEnabled());   // the main behaviour stays
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_TRUE(actions[3]->isEnabled());
    // trigger() runs the callback before it returns, so nChosen can be read on the next line. It
    // would do nothing on a disabled action, hence the check just above.
    actions[3]->trigger();
    EXPECT_EQ(nChosen, UINT(kCatCmdDuplicate));

    context.bDebugMode = true;
    // reset() destroys the first menu together with its actions, so the pointers in the list above
    // are dead from here on and the new menu is asked for its own. The empty callback is enough
    // because nothing is triggered.
    pMenu.reset(MakeCatalogTreeMenu(CatalogMenuForItem(tree, tree.m_hActions, context), nullptr, {}));
    ASSERT_EQ(pMenu->actions().size(), 2);
    EXPECT_FALSE(pMenu->actions()[0]->isEnabled());
    EXPECT_FALSE(pMenu->actions()[1]->isEnabled());
}

TEST_F(CatTreeQtTest, DragPayloadNamesItsTreeAndLiveItems) {
    CCatTreeCtrl& tree = m_tree;
    const std::vector<HTREEITEM> items{tree.m_hGlobals, tree.m_hConstants};
    std::unique_ptr<QMimeData> pData(MakeTreeDragData(tree, items));
    std::vector<HTREEITEM> read;
    // The payload gives back the same handles in the same order: vector equality would fail on a
    // swapped pair.
    EXPECT_TRUE(ReadTreeDragData(pData.get(), tree, read));
    EXPECT_EQ(read, items);
    // The payload is well formed but belongs to the first tree, so a second tree refuses it.
    // Handles mean something only in the tree that issued them.
    CCatTreeCtrl other;
    EXPECT_FALSE(ReadTreeDragData(pData.get(), other, read));
    QMimeData foreign;
    foreign.setText("Main");
    EXPECT_FALSE(ReadTreeDragData(&foreign, tree, read));

    // With 2 as the second argument the pixmap shrinks to a single pixel; with 1 it is wide enough
    // to carry the text.
    EXPECT_EQ(MakeTreeDragPixmap("x", 2).size(), QSize(1, 1));
    EXPECT_GT(MakeTreeDragPixmap("Patrol", 1).width(), 10);
    // A hot spot is the pixmap's point under the cursor, so x = -16 puts the picture's left edge
    // 16 pixels to the right of the cursor.
    EXPECT_EQ(TreeDragHotSpot(1), QPoint(-16, 5));
}

namespace {

// Answers every question at once with false or an empty list, so a command that asks something
// can't block the offscreen run waiting for a user.
class CNoDialogs : public CCatalogDialogs {
public:
    bool EditDeclaration(CFunction&, int, CCatalog&, bool, bool&) override { return false; }
    bool EditVariable(CVariable&, ECatVariableMode, CFunction*, bool) override { return false; }
    bool EditEnumType(CEnumType&, bool) override { return false; }
    bool AskClassName(CString&, CString&) override { return false; }
    bool EditClass(CClass&, bool) override { return false; }
    std::vector<CString> ChooseFiles(const CString&, const CString&, bool) override { return {}; }
};

class CatTreeViewGlueTest : public SavedProjectTest {};

// Reports no current behaviour and ignores a new one, so the commands run without an editor
// window.
class CNoFrame : public CCatalogFrame {
public:
    CBehavior* GetCurrentBehavior() override { return nullptr; }
    void SetCurrentBehavior(CBehavior*) override {}
};

}  // namespace

// The glue: the Delete key deletes a deletable selection, and the double click
// reaches the commands.
TEST_F(CatTreeViewGlueTest, DeleteKeyAndDoubleClickReachTheCommands) {
    // Set up before any command runs; the empty list checked further down shows that the key
    // deletes the folder without a message.
    CMessageBoxRecorder messages;
    CProjectBar bar(Program());
    bar.NewProject();
    CNoDialogs dialogs;
    CNoFrame frame;
    // Locals are destroyed in reverse order: the view goes first, then these commands, then the
    // frame, dialogs and project bar they were given. Keep the declarations in this order.
    CCatTreeCommands commands(bar, dialogs, frame);
    CCatTreeCtrl& tree = bar.GetCatalogTree();
    CTreeView view(tree);
    InstallCatalogTreeCommands(view, commands);
    EXPECT_TRUE(view.onDoubleClick);
    EXPECT_TRUE(view.onContextMenu);

    const HTREEITEM hFolder = commands.InsertFolder(tree.m_hGlobals, "Gone");
    tree.Expand(tree.GetRootItem(), TVE_EXPAND);
    tree.Expand(tree.m_hGlobals, TVE_EXPAND);
    tree.ClearSelection();
    tree.SelectItem(hFolder);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent delivers before it returns and does not take over the event, so the result can be
    // checked at once and the same key press sent again below.
    QCoreApplication::sendEvent(&view, &press);
    EXPECT_FALSE(tree.ItemExists(hFolder));
    EXPECT_TRUE(messages.Messages().empty());

    // A skeleton item is not deleted by the key.
    tree.SelectItem(tree.m_hCoreClasses);
    QCoreApplication::sendEvent(&view, &press);
    EXPECT_TRUE(tree.ItemExists(tree.m_hCoreClasses));
}

// The locals window: caption by the behaviour's file, Delete key, and a
// refresh without canvas.
TEST_F(CatTreeQtTest, LocalsWindowFollowsItsCanvas) {
    CNoDialogs dialogs;
    CNoFrame frame;
    CLocalsPanelWindow window(dialogs, frame);
    CBehavior behavior;
    // The behaviour takes over the network; pNetwork is a plain pointer that lives as long as the
    // behaviour.
    CNetwork* pNetwork = behavior.AddPolymorphism(std::make_unique<CNetwork>());
    // Added as b, a and then sorted, so the tree's first child should be a.
    for (const char* p : {"b", "a"}) {
        auto local = std::make_unique<CVariable>();
        local->SetName(p);
        local->SetType(1);
        pNetwork->m_locals.Add(std::move(local));
    }
    pNetwork->m_locals.SortByName();
    behavior.SetReadOnly(true);
    window.Refresh(pNetwork, true, false);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QString("Local Variables (Read-Only)"));
    CLocalsTreeCtrl& tree = window.GetTree();
    ASSERT_EQ(tree.GetChildCount(tree.GetRootItem()), 2);

    // Made writable before the Delete key is sent further down. The title loses its suffix at the
    // next refresh.
    behavior.SetReadOnly(false);
    CBehavior other;
    CNetwork* pOther = other.AddPolymorphism(std::make_unique<CNetwork>());
    window.Refresh(pNetwork, false, false);
    window.Refresh(pOther, false, false);
    EXPECT_EQ(window.windowTitle(), QString("Local Variables"));
    window.Refresh(pNetwork, false, false);
    tree.ClearSelection();
    // Looked up after the last refresh, because switching to the other network and back fills the
    // tree anew. The tree object itself stays the same, so the reference taken above still holds.
    tree.SelectItem(tree.GetChildItem(tree.GetRootItem()));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&window.GetView(), &press);
    // Two locals less one: the key removes the variable from the network, not just its row from
    // the tree.
    EXPECT_EQ(pNetwork->m_locals.GetSize(), 1);

    // Without a network the tree is left with no items at all, not even a root, and a payload
    // without items yields an empty name.
    window.Refresh(nullptr, false, false);
    EXPECT_EQ(tree.GetCount(), 0u);
    std::unique_ptr<QMimeData> pData(MakeTreeDragData(tree, {}));
    EXPECT_TRUE(window.DroppedLocalName(pData.get()).IsEmpty());
}
