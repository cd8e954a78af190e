// Drags inside the trees of the started main frame. The drag starts from a
// press and a move on an item; what the drag manager then sends the tree is
// sent here the same way: the enter where the drag starts (on the dragged
// item itself), the moves, the drop. The offscreen platform runs no drag of
// its own, so each test begins the tree's drag and plays those events.
#include "ui/frame/MainFrame.h"

#include "StartedFrameTest.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/decl/Function.h"
#include "model/decl/Module.h"
#include "model/decl/Variable.h"
#include "model/project/CatalogTree.h"
#include "model/project/DescriptorTree.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "ui/trees/CatalogTreeCommands.h"
#include "ui/trees/CatalogTreeDragQt.h"
#include "ui/trees/TreeDragTarget.h"
#include "ui/trees/TreeView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// The drag manager's side of a drag over one tree view.
class DragPlayer {
public:
    DragPlayer(CTreeView& view, const CTreeCtrl& tree, const std::vector<HTREEITEM>& items)
        : m_view(view), m_pData(MakeTreeDragData(tree, items)) {}
    // True when the tree took the position (a drop there would land).
    bool Enter(const QPoint& point) {
        QDragEnterEvent enter(point, Qt::MoveAction | Qt::CopyAction, m_pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.viewport(), &enter);
        m_bTaken = enter.isAccepted();
        return enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
    }
    bool Move(const QPoint& point) {
        if (!m_bTaken)
            return false;   // a refused enter: the tree hears nothing more
        QDragMoveEvent move(point, Qt::MoveAction | Qt::CopyAction, m_pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.viewport(), &move);
        m_bLastAccepted = move.isAccepted();
        return move.isAccepted();
    }
    // Only where the last move was taken does the drag manager drop.
    void Drop(const QPoint& point) {
        if (!m_bTaken || !m_bLastAccepted)
            return;
        QDropEvent drop(QPointF(point), Qt::MoveAction | Qt::CopyAction, m_pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.viewport(), &drop);
    }
    void Leave() {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(m_view.viewport(), &leave);
    }

private:
    CTreeView& m_view;
    std::unique_ptr<QMimeData> m_pData;
    bool m_bTaken = false;
    bool m_bLastAccepted = false;
};

// Demo, plus the global Health, the module Tools and the project action walk.
class TreeDragTest : public StartedFrameTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        CProjectBar bar(Program());
        ASSERT_TRUE(bar.OpenProject(Project()));
        CCatTreeCtrl& tree = bar.GetCatalogTree();
        auto health = std::make_unique<CGlobal>();
        health->SetName("Health");
        health->SetInitialValue("0");
        tree.InsertItem(health->GetDisplayText(), kCatGlobal, kCatGlobal, tree.m_hGlobals, TVI_LAST);
        bar.GetCatalog().GetGlobals().Add(std::move(health));
        bar.GetCatalog().GetModules().AddModule(std::make_unique<CModule>("Tools"))->SetModified(true);
        tree.InsertModuleItems("Tools");
        auto walk = std::make_unique<CFunction>();
        walk->SetName("walk");
        walk->SetId(128);
        tree.InsertFunctionItem(tree.m_hProjectActions, *walk);
        bar.GetCatalog().GetModules().GetProject().AddAction(std::move(walk));
        bar.GetCatalog().SetProjectApdModified(true);
        bar.SetModified(true);
        ASSERT_TRUE(bar.SaveProject(Project(), Project()));
        StartFrame();
        m_pView = m_frame->GetCatalogView();
        m_frame->GetProjectTabs()->setCurrentWidget(m_pView);
        m_pView->setFocus();
    }
    CCatTreeCtrl& Tree() { return m_frame->GetProjectBar().GetCatalogTree(); }
    CCatTreeCommands& Commands() { return m_frame->GetCatalogCommands(); }
    HTREEITEM Find(const char* pszText, HTREEITEM hUnder) { return Tree().FindItem(pszText, hUnder); }
    // The global whose text begins with the name, below the item.
    HTREEITEM Global(const char* pszName, HTREEITEM hUnder) {
        for (HTREEITEM h = Tree().GetChildItem(hUnder); h; h = Tree().GetNextSiblingItem(h))
            if (Tree().GetItemText(h).Find(CString(pszName) + " :") == 0)
                return h;
        return nullptr;
    }
    QPoint Centre(HTREEITEM hItem) {
        m_pView->SyncExpansion();
        m_pView->scrollTo(m_pView->GetModel()->IndexOf(hItem));
        return m_pView->visualRect(m_pView->GetModel()->IndexOf(hItem)).center();
    }
    void Click(HTREEITEM hItem, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, keys, Centre(hItem));
    }
    // Begins the tree's drag of what is marked, from the press item.
    DragPlayer Begin(HTREEITEM hPress) {
        EXPECT_TRUE(Commands().BeginDrag(hPress));
        return DragPlayer(*m_pView, Tree(), Tree().m_draggedItems);
    }
    std::vector<std::string> Texts() const { return MessageTexts(m_boxes); }

    CTreeView* m_pView = nullptr;
    CMessageBoxRecorder m_boxes;
};

}  // namespace

TEST_F(TreeDragTest, AnItemDraggedOntoAFolderIsHighlightedThereAndMoves) {
    const HTREEITEM hFolder = Commands().InsertFolder(Tree().m_hBehaviors, "Units");
    const HTREEITEM hPatrol = Find("Patrol", Tree().m_hBehaviors);
    Click(hPatrol);
    DragPlayer drag = Begin(hPatrol);
    // The drag enters on the item itself, where nothing may land; the tree
    // still follows the pointer from there.
    EXPECT_FALSE(drag.Enter(Centre(hPatrol)));
    EXPECT_TRUE(drag.Move(Centre(hFolder)));
    EXPECT_EQ(Tree().GetDropHilightItem(), hFolder);
    // Over a sibling of the dragged item: refused, the highlight goes.
    EXPECT_FALSE(drag.Move(Centre(Find("Main", Tree().m_hBehaviors))));
    EXPECT_FALSE(Tree().GetDropHilightItem());
    EXPECT_TRUE(drag.Move(Centre(hFolder)));
    drag.Drop(Centre(hFolder));
    Commands().EndDrag();
    const HTREEITEM hMoved = Find("Patrol", Tree().m_hBehaviors);
    ASSERT_TRUE(hMoved);
    EXPECT_EQ(Tree().GetParentItem(hMoved), hFolder);
    EXPECT_EQ(Tree().GetSelectedItem(), hMoved);
    EXPECT_FALSE(Tree().GetDropHilightItem());
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(m_frame->GetDocument().IsModified());
}

TEST_F(TreeDragTest, SeveralMarkedItemsMoveTogether) {
    const HTREEITEM hFolder = Commands().InsertFolder(Tree().m_hGlobals, "Vitals");
    const HTREEITEM hSpeed = Global("Speed", Tree().m_hGlobals);
    const HTREEITEM hHealth = Global("Health", Tree().m_hGlobals);
    ASSERT_TRUE(hSpeed && hHealth);
    Click(hSpeed);
    Click(hHealth, Qt::ControlModifier);
    ASSERT_EQ(Tree().GetSelectedCount(), 2u);
    DragPlayer drag = Begin(hHealth);
    EXPECT_FALSE(drag.Enter(Centre(hHealth)));
    EXPECT_TRUE(drag.Move(Centre(hFolder)));
    // The marks show the dragged items and the target.
    EXPECT_TRUE(Tree().IsSelected(hFolder) && Tree().IsSelected(hSpeed) && Tree().IsSelected(hHealth));
    drag.Drop(Centre(hFolder));
    Commands().EndDrag();
    EXPECT_EQ(Tree().GetChildCount(hFolder), 2);
    const HTREEITEM hMovedSpeed = Global("Speed", hFolder), hMovedHealth = Global("Health", hFolder);
    ASSERT_TRUE(hMovedSpeed && hMovedHealth);
    // The moved items stay marked, the target does not.
    EXPECT_TRUE(Tree().IsSelected(hMovedSpeed) && Tree().IsSelected(hMovedHealth));
    EXPECT_FALSE(Tree().IsSelected(hFolder));
    EXPECT_EQ(Tree().GetSelectedCount(), 2u);
}

TEST_F(TreeDragTest, MovesOntoModulesAndRefusedTargetsSayWhy) {
    const HTREEITEM hTools = Tree().FindChildItem("Tools", Tree().m_hActions);
    ASSERT_TRUE(hTools);
    // An action of the project module into Tools: the function goes along.
    const HTREEITEM hWalk = Find("walk", Tree().m_hProjectActions);
    ASSERT_TRUE(hWalk);
    Click(hWalk);
    DragPlayer toModule = Begin(hWalk);
    toModule.Enter(Centre(hWalk));
    EXPECT_TRUE(toModule.Move(Centre(hTools)));
    EXPECT_EQ(Tree().GetDropHilightItem(), hTools);
    toModule.Drop(Centre(hTools));
    Commands().EndDrag();
    CModuleComposite& modules = m_frame->GetProjectBar().GetCatalog().GetModules();
    EXPECT_TRUE(modules.FindModule("Tools")->GetActions().FindByName("walk"));
    EXPECT_FALSE(modules.GetProject().GetActions().FindByName("walk"));

    // A global onto Polymorphic: the target shows, the drop refuses with its text.
    const HTREEITEM hSpeed = Global("Speed", Tree().m_hGlobals);
    Click(hSpeed);
    DragPlayer toPolymorphic = Begin(hSpeed);
    toPolymorphic.Enter(Centre(hSpeed));
    EXPECT_TRUE(toPolymorphic.Move(Centre(Tree().m_hPolymorphic)));
    toPolymorphic.Drop(Centre(Tree().m_hPolymorphic));
    Commands().EndDrag();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Cannot move to Polymorphic.       "}));
    EXPECT_EQ(Tree().GetParentItem(hSpeed), Tree().m_hGlobals);
    EXPECT_EQ(Tree().GetSelectedItem(), hSpeed);

    // Another section is no target at all: nothing is dropped there.
    Click(hSpeed);
    DragPlayer toBehaviors = Begin(hSpeed);
    toBehaviors.Enter(Centre(hSpeed));
    EXPECT_FALSE(toBehaviors.Move(Centre(Tree().m_hBehaviors)));
    toBehaviors.Leave();
    Commands().EndDrag();
    EXPECT_EQ(Tree().GetParentItem(hSpeed), Tree().m_hGlobals);
}

TEST_F(TreeDragTest, TheTreeScrollsWhileThePointerStaysAtOrBeyondAnEdge) {
    // A short tree with everything open: the rows do not fit.
    m_frame->GetProjectTabs()->resize(m_frame->GetProjectTabs()->width(), 160);
    for (HTREEITEM h : {Tree().m_hActions, Tree().m_hCoreActions, Tree().m_hPredicates, Tree().m_hCorePredicates,
                        Tree().m_hGlobals, Tree().m_hBehaviors, Tree().m_hTypes, Tree().m_hCoreClasses})
        Tree().Expand(h, TVE_EXPAND);
    m_pView->SyncExpansion();
    QScrollBar* pBar = m_pView->verticalScrollBar();
    ASSERT_GT(pBar->maximum(), 0);
    const HTREEITEM hSpeed = Global("Speed", Tree().m_hGlobals);
    Click(hSpeed);
    DragPlayer drag = Begin(hSpeed);
    drag.Enter(Centre(hSpeed));
    pBar->setValue(pBar->maximum() / 2);
    const int nMiddle = pBar->value();
    drag.Move(QPoint(20, m_pView->viewport()->height() - 4));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pBar->value() > nMiddle; }));
    drag.Move(QPoint(20, 3));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pBar->value() < nMiddle; }));
    // Away from the edges it stops.
    drag.Move(QPoint(20, m_pView->viewport()->height() / 2));
    const CTreeDragTarget* pTarget = nullptr;
    for (QObject* pChild : m_pView->children())
        if (auto* p = dynamic_cast<CTreeDragTarget*>(pChild))
            pTarget = p;
    ASSERT_TRUE(pTarget);
    EXPECT_FALSE(pTarget->IsScrolling());

    // Out of the tree, only a pointer more than ten pixels beyond the top or
    // bottom goes on scrolling it, until the drag ends.
    QWidget* pViewport = m_pView->viewport();
    const int nHeight = pViewport->height();
    drag.Leave();
    pBar->setValue(pBar->maximum() / 2);
    const int nStill = pBar->value();
    QCursor::setPos(pViewport->mapToGlobal(QPoint(20, nHeight + 5)));
    QTest::qWait(4 * CTreeDragTarget::kScrollIntervalMs);
    EXPECT_EQ(pBar->value(), nStill);
    QCursor::setPos(pViewport->mapToGlobal(QPoint(20, nHeight + 40)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pBar->value() > nStill; }));
    QCursor::setPos(pViewport->mapToGlobal(QPoint(20, -40)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pBar->value() < nStill; }));
    Commands().EndDrag();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pTarget->IsScrolling(); }));
    const int nAfterTheDrag = pBar->value();
    QTest::qWait(4 * CTreeDragTarget::kScrollIntervalMs);
    EXPECT_EQ(pBar->value(), nAfterTheDrag);
}

TEST_F(TreeDragTest, TheDescriptorTreeFollowsADragThatEntersOnItsOwnItem) {
    CTreeView* pView = m_frame->GetDescriptorView();
    m_frame->GetProjectTabs()->setCurrentWidget(pView);
    CPolyTreeCtrl& tree = m_frame->GetProjectBar().GetDescriptorTree();
    const HTREEITEM hEmpty = tree.FindItem("Empty", tree.GetRootItem());
    const HTREEITEM hMood = tree.InsertDescriptorCategory();
    tree.OnEndLabelEdit(hMood, nullptr);
    pView->SyncExpansion();
    auto centre = [pView](HTREEITEM h) {
        pView->scrollTo(pView->GetModel()->IndexOf(h));
        return pView->visualRect(pView->GetModel()->IndexOf(h)).center();
    };
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, centre(hMood) + QPoint(20, 0));
    ASSERT_TRUE(tree.BeginDrag(hMood));
    DragPlayer drag(*pView, tree, tree.m_draggedItems);
    drag.Enter(centre(hMood));
    EXPECT_TRUE(drag.Move(centre(hEmpty)));
    EXPECT_EQ(tree.GetDropHilightItem(), hEmpty);
    drag.Drop(centre(hEmpty));
    tree.EndDrag();
    const HTREEITEM hMoved = tree.FindItem("New Descriptor Category", tree.GetRootItem());
    ASSERT_TRUE(hMoved);
    EXPECT_EQ(tree.GetParentItem(hMoved), hEmpty);
}

// A descriptor dropped on the root becomes a hierarchy of its own; every
// canvas follows the new shape.
TEST_F(TreeDragTest, ADescriptorDroppedOnTheDescriptorRootBecomesAHierarchy) {
    CTreeView* pView = m_frame->GetDescriptorView();
    m_frame->GetProjectTabs()->setCurrentWidget(pView);
    CPolyTreeCtrl& tree = m_frame->GetProjectBar().GetDescriptorTree();
    const HTREEITEM hRoot = tree.GetRootItem();
    const HTREEITEM hMood = tree.InsertDescriptorCategory();
    tree.OnEndLabelEdit(hMood, nullptr);
    const HTREEITEM hCalm = tree.InsertDescriptor(hMood);
    ASSERT_TRUE(hCalm);
    tree.OnEndLabelEdit(hCalm, nullptr);
    const CString strCalm = tree.GetItemText(hCalm);
    tree.Expand(hMood, TVE_EXPAND);
    pView->SyncExpansion();
    auto centre = [pView](HTREEITEM h) {
        pView->scrollTo(pView->GetModel()->IndexOf(h));
        return pView->visualRect(pView->GetModel()->IndexOf(h)).center();
    };
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, centre(hCalm));
    m_boxes.Clear();   // the click ended the new items' label edits, which say the name is taken
    ASSERT_TRUE(tree.BeginDrag(hCalm));
    DragPlayer drag(*pView, tree, tree.m_draggedItems);
    drag.Enter(centre(hCalm));
    EXPECT_TRUE(drag.Move(centre(hRoot)));
    drag.Drop(centre(hRoot));
    tree.EndDrag();
    const HTREEITEM hMoved = tree.FindItem(strCalm, hRoot);
    ASSERT_TRUE(hMoved);
    EXPECT_EQ(tree.GetParentItem(hMoved), hRoot);
    EXPECT_EQ(tree.GetChildCount(hMood), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    // The shown canvas gained a value for the new hierarchy.
    const CNetwork* pCanvas = m_frame->GetCurrentNetwork();
    ASSERT_TRUE(pCanvas);
    EXPECT_EQ(pCanvas->GetIndices().GetSize(), tree.GetChildCount(hRoot));
}
