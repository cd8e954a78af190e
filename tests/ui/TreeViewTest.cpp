// The Qt view of a tree store: rows follow inserts, removals and sorting, and
// clicks select through the store.
#include "ui/trees/TreeView.h"

#include "UiTestSupport.h"

#include <QTabWidget>
#include <QTest>

#include <string>
#include <vector>

namespace {

// Changes a tree store directly and checks that the Qt model and view on top of it keep up.
// Handles name items in the store and model indexes name rows in the view; IndexOf and ItemOf
// convert between them, and the tests use them to compare the two sides. Later tests cover bulk
// changes, clicks and keys that go back into the store, and a view hidden behind a tab. Each test
// calls UiApp first, because Qt needs its application object before any widget is made.
TEST(TreeView, FollowsTheStore) {
    UiApp();
    CTreeCtrlEx tree;
    CTreeView view(tree);
    CTreeModel& model = *view.GetModel();

    const HTREEITEM hRoot = tree.InsertItem("Root");
    // "b" goes in before "A" so that sorting has something to move: rows 0 and 1 change places
    // below.
    const HTREEITEM hB = tree.InsertItem("b", hRoot);
    const HTREEITEM hA = tree.InsertItem("A", hRoot);
    tree.InsertItem("leaf", hB);
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex root = model.index(0, 0);
    EXPECT_EQ(root.data().toString(), "Root");
    ASSERT_EQ(model.rowCount(root), 2);
    EXPECT_EQ(model.index(0, 0, root).data().toString(), "b");
    EXPECT_EQ(CTreeModel::ItemOf(model.index(1, 0, root)), hA);
    EXPECT_EQ(model.parent(model.index(1, 0, root)), root);

    // Sorting moves rows; an index kept across it still names its item.
    QPersistentModelIndex kept(model.IndexOf(hB));
    tree.SortChildren(hRoot);
    EXPECT_EQ(model.index(0, 0, root).data().toString(), "A");
    EXPECT_EQ(kept.row(), 1);
    EXPECT_EQ(CTreeModel::ItemOf(kept), hB);

    tree.SetItemText(hA, "Alpha");
    EXPECT_EQ(model.index(0, 0, root).data().toString(), "Alpha");
    // Takes the leaf under it along; the persistent index turns invalid instead of passing to
    // another row.
    tree.DeleteItem(hB);
    EXPECT_EQ(model.rowCount(root), 1);
    EXPECT_FALSE(kept.isValid());

    // The plain index taken at the start still serves, since the root has stayed at row 0
    // throughout.
    tree.Expand(hRoot, TVE_EXPAND);
    EXPECT_TRUE(view.isExpanded(root));
    tree.DeleteAllItems();
    EXPECT_EQ(model.rowCount(), 0);
}

// A bulk change reaches the view as one reset, after which the view shows the
// store's rows, open items and caret.
TEST(TreeView, TakesABulkChangeAtOnce) {
    UiApp();
    CTreeCtrlEx tree;
    CTreeView view(tree);
    CTreeModel& model = *view.GetModel();
    int nResets = 0;
    int nInserts = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++nResets; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++nInserts; });
    HTREEITEM hRoot, hFolder, hLeaf;
    {
        // Changes are held back while this object lives; the closing brace ends it and brings the
        // single reset.
        const CTreeCtrl::CBulkChange bulk(tree);
        hRoot = tree.InsertItem("Root");
        hFolder = tree.InsertItem("Folder", hRoot);
        hLeaf = tree.InsertItem("leaf", hFolder);
        for (int i = 0; i < 50; ++i)
            tree.InsertItem("item", hRoot);
        tree.Expand(hRoot, TVE_EXPAND);
        tree.Expand(hFolder, TVE_EXPAND);
        tree.SelectItem(hLeaf);
    }
    EXPECT_EQ(nResets, 1);
    EXPECT_EQ(nInserts, 0);
    ASSERT_EQ(model.rowCount(), 1);
    // The folder and the 50 items make 51; the leaf belongs to the folder and is not counted.
    EXPECT_EQ(model.rowCount(model.IndexOf(hRoot)), 51);
    // A reset makes a QTreeView forget its open rows, so the view has to take them from the store
    // again.
    EXPECT_TRUE(view.isExpanded(model.IndexOf(hRoot)));
    EXPECT_TRUE(view.isExpanded(model.IndexOf(hFolder)));
    EXPECT_EQ(view.currentIndex(), model.IndexOf(hLeaf));
}

TEST(TreeView, AClickSelectsThroughTheStore) {
    UiApp();
    CTreeCtrlEx tree;
    CTreeView view(tree);
    view.resize(300, 300);
    // Shown before any click, because the clicks aim at row positions that exist only once the
    // view is laid out.
    view.show();
    const HTREEITEM hRoot = tree.InsertItem("Root");
    const HTREEITEM hOne = tree.InsertItem("One", hRoot);
    const HTREEITEM hTwo = tree.InsertItem("Two", hRoot);
    tree.Expand(hRoot, TVE_EXPAND);

    auto click = [&](HTREEITEM hItem, Qt::KeyboardModifiers modifiers) {
        const QRect rect = view.visualRect(view.GetModel()->IndexOf(hItem));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, rect.center());
    };
    click(hOne, Qt::NoModifier);
    EXPECT_EQ(tree.GetSelectedItem(), hOne);
    // The highlight is drawn from the model: a selected item answers with a background.
    EXPECT_TRUE(view.GetModel()->IndexOf(hOne).data(Qt::BackgroundRole).isValid());
    // Ctrl adds to the selection, so One stays selected beside Two.
    click(hTwo, Qt::ControlModifier);
    EXPECT_EQ(tree.GetSelectedCount(), 2u);
    EXPECT_TRUE(tree.IsSelected(hOne));
    EXPECT_TRUE(tree.IsSelected(hTwo));

    // The keys walk the store's caret.
    click(hOne, Qt::NoModifier);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(tree.GetSelectedItem(), hTwo);
}

// A view behind another tab is not laid out for each item brought into view;
// once its tab is up the last such item shows, and one deleted meanwhile is
// forgotten.
TEST(TreeView, AHiddenViewShowsTheItemBroughtIntoViewOnceItIsShown) {
    UiApp();
    QTabWidget tabs;
    // Pages are made with new because the tab widget takes ownership of them.
    auto* pFront = new QWidget;
    tabs.addTab(pFront, "Front");
    CTreeCtrlEx tree;
    auto* pView = new CTreeView(tree);
    tabs.addTab(pView, "Back");
    tabs.resize(300, 200);
    tabs.show();
    std::vector<HTREEITEM> items;
    const HTREEITEM hRoot = tree.InsertItem("Root");
    // Far more rows than a window 200 pixels high can show, so item 150 is in sight only if the
    // view really scrolled to it.
    for (int i = 0; i < 200; ++i)
        items.push_back(tree.InsertItem(CString("item ") + CString(std::to_string(i).c_str()), hRoot));
    ASSERT_FALSE(pView->isVisible());
    auto shown = [&](HTREEITEM hItem) {
        // A row without a place on screen has an empty rectangle, which contains() answers with
        // false.
        return pView->viewport()->rect().contains(pView->visualRect(pView->GetModel()->IndexOf(hItem)));
    };

    // Requested while the view is hidden; the view has to remember it until its tab comes up.
    tree.EnsureVisible(items[150]);
    tabs.setCurrentWidget(pView);
    ASSERT_TRUE(pView->isVisible());
    EXPECT_TRUE(shown(items[150]));

    tabs.setCurrentWidget(pFront);
    // Item 10 replaces any earlier request and is then deleted, so nothing is left to scroll to.
    // The view stays where it was, with item 150 still in sight although it moved up one row.
    tree.EnsureVisible(items[10]);
    tree.DeleteItem(items[10]);
    tabs.setCurrentWidget(pView);
    EXPECT_TRUE(shown(items[150]));
}

}  // namespace
