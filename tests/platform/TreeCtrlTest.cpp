// The tree store, the multi-selection rules, the shared tree helpers and the walk.
#include "platform/BETreeCtrl.h"
#include "platform/TreeIterator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A tree whose folders are the items with image 12 or 13, as the catalog has them.
class CTestTree : public CBETreeCtrl {
public:
    BOOL IsFolderItem(HTREEITEM h) const override {
        const int n = GetItemImage(h);
        return n == 12 || n == 13;
    }
    // Keeps the pairs in the order in which the copy reports them, so a test can check both their
    // number and that the parent comes first.
    void OnItemCopied(HTREEITEM hOld, HTREEITEM hNew) override { copies.emplace_back(hOld, hNew); }
    void OnDeleteItem(HTREEITEM h) override {
        CBETreeCtrl::OnDeleteItem(h);
        // Reads the text inside the hook, which works only because the hook runs while the item
        // still exists. The list therefore also shows the order of deletion.
        deleted.push_back(GetItemText(h).str());
    }
    std::vector<std::pair<HTREEITEM, HTREEITEM>> copies;
    std::vector<std::string> deleted;
};

// Gives the texts of the direct children in row order. A null parent lists the top-level items.
std::vector<std::string> ChildTexts(const CTreeCtrl& tree, HTREEITEM hParent) {
    std::vector<std::string> out;
    for (HTREEITEM h = tree.GetChildItem(hParent); h; h = tree.GetNextSiblingItem(h))
        out.push_back(tree.GetItemText(h).str());
    return out;
}

// Gives the texts in the order the iterator visits them. The filter is moved into the iterator
// once, when the loop starts, and an empty one lets everything through.
std::vector<std::string> Walk(const CTreeCtrl& tree, HTREEITEM hStart, CTreeIterator::Filter filter = {}) {
    std::vector<std::string> out;
    for (CTreeIterator it(tree, hStart, std::move(filter)); !it.IsDone(); it.Next())
        out.push_back(tree.GetItemText(it.GetItem()).str());
    return out;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(TreeStore, InsertsFirstLastAfterAndSorted) {
    CTestTree tree;
    const HTREEITEM hRoot = tree.InsertItem("root");
    const HTREEITEM hB = tree.InsertItem("b", hRoot);
    tree.InsertItem("d", hRoot, TVI_LAST);
    tree.InsertItem("a", hRoot, TVI_FIRST);
    tree.InsertItem("c", hRoot, hB);
    EXPECT_EQ(ChildTexts(tree, hRoot), (Texts{"a", "b", "c", "d"}));

    // Sorted insertion goes after equal texts, ignoring case.
    tree.InsertItem("B", hRoot, TVI_SORT);
    tree.InsertItem("0", hRoot, TVI_SORT);
    tree.InsertItem("z", hRoot, TVI_SORT);
    // "B" equals "b" when case is ignored and so lands behind it, while "0" sorts before the
    // letters.
    EXPECT_EQ(ChildTexts(tree, hRoot), (Texts{"0", "a", "b", "B", "c", "d", "z"}));

    // An insert-after that is not a child of the parent inserts last.
    const HTREEITEM hOther = tree.InsertItem("other");
    tree.InsertItem("last", hRoot, hOther);
    EXPECT_EQ(ChildTexts(tree, hRoot).back(), "last");
    // Root, its four first children, three sorted ones, "other" and "last" make ten.
    EXPECT_EQ(tree.GetCount(), 10u);
    EXPECT_EQ(ChildTexts(tree, nullptr), (Texts{"root", "other"}));
    EXPECT_EQ(tree.GetRootItem(), hRoot);
    EXPECT_EQ(tree.GetParentItem(hB), hRoot);
    EXPECT_FALSE(tree.GetParentItem(hRoot));
    EXPECT_EQ(tree.GetPrevSiblingItem(tree.GetNextSiblingItem(hB)), hB);
    // The rows are now "0", "a", "b", so hB has moved from row 0, where it was inserted, to row 2.
    EXPECT_EQ(tree.GetChildIndex(hB), 2);
    EXPECT_EQ(tree.GetChildAt(hRoot, 2), hB);
}

TEST(TreeStore, DeletesWholeSubtreesChildrenFirstAndNeverReusesHandles) {
    CTestTree tree;
    const HTREEITEM hRoot = tree.InsertItem("root");
    const HTREEITEM hA = tree.InsertItem("a", hRoot);
    const HTREEITEM hA1 = tree.InsertItem("a1", hA);
    tree.InsertItem("a2", hA);
    tree.InsertItem("a1x", hA1);
    tree.InsertItem("b", hRoot);
    // The caret sits inside the subtree about to go and the drop target on its top item, so the
    // deletion has to clear both.
    tree.SelectItem(hA1);
    tree.SelectDropTarget(hA);

    EXPECT_TRUE(tree.DeleteItem(hA));
    // Deepest items go first, so a hook called for a parent no longer finds children below it, and
    // the parent itself comes last.
    EXPECT_EQ(tree.deleted, (Texts{"a1x", "a1", "a2", "a"}));
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(ChildTexts(tree, hRoot), (Texts{"b"}));
    EXPECT_FALSE(tree.GetSelectedItem());
    EXPECT_FALSE(tree.GetDropHilightItem());

    // Dead handles name nothing, and new items never take their numbers.
    EXPECT_FALSE(tree.ItemExists(hA1));
    EXPECT_FALSE(tree.SetItemText(hA1, "x"));
    // A dead parent gives a null handle; the item is not put at the top level instead.
    EXPECT_FALSE(tree.InsertItem("x", hA1));
    EXPECT_FALSE(tree.DeleteItem(hA1));
    EXPECT_EQ(tree.GetItemText(hA1), "");
    const HTREEITEM hNew = tree.InsertItem("new", hRoot);
    EXPECT_NE(hNew, hA);
    EXPECT_NE(hNew, hA1);
    // Handle values keep growing, so a handle kept after its item was deleted cannot come to mean
    // a newer item.
    EXPECT_GT(hNew.GetValue(), hA1.GetValue());

    tree.DeleteAllItems();
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_FALSE(tree.GetRootItem());
}

// The store remembers where it last found an item among its siblings; each
// change below moves rows under a walk that has just been made.
TEST(TreeStore, SiblingStepsFollowRowsThatMoved) {
    CTestTree tree;
    const HTREEITEM hRoot = tree.InsertItem("root");
    std::vector<HTREEITEM> items;
    // The texts run down from "7" to "0", so items[i] reads 7 - i and the later sort really has to
    // move the rows.
    for (int i = 0; i < 8; ++i)
        items.push_back(tree.InsertItem(CString(std::to_string(7 - i).c_str()), hRoot));
    // Compares the steps to the next and previous sibling with a lookup by row, which serves as
    // the reference. Past the last row the lookup gives a null handle, just as the step from the
    // last item must.
    auto agree = [&](const char* when) {
        SCOPED_TRACE(when);
        const int n = tree.GetChildCount(hRoot);
        for (int row = 0; row < n; ++row) {
            const HTREEITEM h = tree.GetChildAt(hRoot, row);
            EXPECT_EQ(tree.GetChildIndex(h), row);
            EXPECT_EQ(tree.GetNextSiblingItem(h), tree.GetChildAt(hRoot, row + 1));
            // Row 0 has no predecessor and is compared with a null handle, so the lookup is not
            // asked for row -1.
            EXPECT_EQ(tree.GetPrevSiblingItem(h), row > 0 ? tree.GetChildAt(hRoot, row - 1) : HTREEITEM());
        }
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"walked", [] {}},
        {"inserted first", [&] { tree.InsertItem("first", hRoot, TVI_FIRST); }},
        {"inserted after the third", [&] { tree.InsertItem("after", hRoot, items[2]); }},
        {"deleted the second", [&] { tree.DeleteItem(items[1]); }},
        {"sorted", [&] { tree.SortChildren(hRoot); }},
    };
    // The changes pile up on one tree, so their order matters: the sort at the end also has to
    // place "first" and "after".
    for (const auto& [when, change] : changes) {
        // The result is dropped on purpose. Without this walk there would be no remembered rows
        // for the change to make stale, and the check would prove nothing.
        ChildTexts(tree, hRoot);   // every item remembers its row
        change();
        agree(when);
    }
    // items[1] was "6", hence the gap between "5" and "7". Digits sort before the two words.
    EXPECT_EQ(ChildTexts(tree, hRoot), (Texts{"0", "1", "2", "3", "4", "5", "7", "after", "first"}));
}

// The callback gets only items that have children, each before those below it. The leaves a11, a2,
// b and c1 are left out, and a start item counts itself if it has children.
TEST(TreeStore, WalksTheItemsWithChildrenParentsFirst) {
    CTestTree tree;
    // a { a1 { a11 }, a2 }, b, c { c1 }
    const HTREEITEM hA = tree.InsertItem("a");
    const HTREEITEM hA1 = tree.InsertItem("a1", hA);
    tree.InsertItem("a11", hA1);
    tree.InsertItem("a2", hA);
    const HTREEITEM hB = tree.InsertItem("b");
    const HTREEITEM hC = tree.InsertItem("c");
    tree.InsertItem("c1", hC);
    auto walked = [&](HTREEITEM hFrom) {
        Texts texts;
        tree.ForEachItemWithChildren(hFrom, [&](HTREEITEM h) { texts.push_back(tree.GetItemText(h).str()); });
        return texts;
    };
    // TVI_ROOT and a null handle both mean the whole tree with all its top-level items.
    EXPECT_EQ(walked(TVI_ROOT), (Texts{"a", "a1", "c"}));
    EXPECT_EQ(walked(HTREEITEM()), (Texts{"a", "a1", "c"}));
    EXPECT_EQ(walked(hA), (Texts{"a", "a1"}));
    EXPECT_EQ(walked(hB), Texts{});
    tree.DeleteItem(hC);
    EXPECT_EQ(walked(TVI_ROOT), (Texts{"a", "a1"}));
    // A handle whose item was deleted walks nothing, just like a leaf.
    EXPECT_EQ(walked(hC), Texts{});
}

TEST(TreeStore, SortsChildrenStablyIgnoringCaseWithUnderscoreFirst) {
    CTestTree tree;
    const HTREEITEM hRoot = tree.InsertItem("root");
    for (const char* s : {"Gamma", "beta", "a", "_x", "Beta", "alpha"})
        tree.InsertItem(s, hRoot);
    tree.SortChildren(hRoot);
    // "beta" stays before "Beta" because the two are equal and it was inserted first. The
    // underscore lies between the upper-case and lower-case letters in ASCII, so it leads only
    // when the letters are compared in lower case.
    EXPECT_EQ(ChildTexts(tree, hRoot), (Texts{"_x", "a", "alpha", "beta", "Beta", "Gamma"}));
}

TEST(TreeStore, FolderFirstSortLeavesEachItemsOwnHandleInItsData) {
    CTestTree tree;
    const HTREEITEM hRoot = tree.InsertItem("root");
    tree.InsertItem("Gamma", 3, 3, hRoot);
    tree.InsertItem("zeta folder", 12, 12, hRoot);
    tree.InsertItem("beta", 3, 3, hRoot);
    tree.InsertItem("Alpha folder", 13, 13, hRoot);
    // Gives the items a value that the sort must overwrite, so that the last check cannot pass by
    // chance.
    for (HTREEITEM h = tree.GetChildItem(hRoot); h; h = tree.GetNextSiblingItem(h))
        tree.SetItemData(h, 7);
    // Replaces the data of the sorted children with their own handles. A caller that keeps
    // something else in the item data loses it here.
    tree.SortChildrenFolderFirst(hRoot);
    // Images 12 and 13 both count as folders. Within the folders and within the rest the order is
    // by text, ignoring case.
    EXPECT_EQ(ChildTexts(tree, hRoot), (Texts{"Alpha folder", "zeta folder", "beta", "Gamma"}));
    for (HTREEITEM h = tree.GetChildItem(hRoot); h; h = tree.GetNextSiblingItem(h))
        EXPECT_EQ(tree.GetItemData(h), h.GetValue());
}

TEST(TreeStore, CaretMovesTheMarkAndOpensAncestors) {
    CTestTree tree;
    const HTREEITEM hRoot = tree.InsertItem("root");
    const HTREEITEM hA = tree.InsertItem("a", hRoot);
    const HTREEITEM hA1 = tree.InsertItem("a1", hA);
    tree.SelectItem(hRoot);
    EXPECT_TRUE(tree.IsSelected(hRoot));
    // Moving the caret by code replaces the old mark and opens the parents up to the root, so that
    // the new caret can be seen.
    tree.SelectItem(hA1);
    EXPECT_FALSE(tree.IsSelected(hRoot));
    EXPECT_TRUE(tree.IsSelected(hA1));
    EXPECT_TRUE(tree.IsExpanded(hRoot));
    EXPECT_TRUE(tree.IsExpanded(hA));
    // A null handle is allowed and takes away both the caret and its mark.
    tree.SelectItem(nullptr);
    EXPECT_FALSE(tree.IsSelected(hA1));
    EXPECT_FALSE(tree.GetSelectedItem());
    // An item without children does not expand.
    EXPECT_FALSE(tree.Expand(hA1, TVE_EXPAND));
    EXPECT_FALSE(tree.IsExpanded(hA1));
}

// Only expanded parents let the walk go down: "a" stays closed and hides a1, while "b" is open and
// shows b1. The walk back from the last visible item must give exactly the same rows in reverse.
TEST(TreeStore, VisibleWalkSkipsCollapsedSubtrees) {
    CTestTree tree;
    const HTREEITEM hRoot = tree.InsertItem("root");
    const HTREEITEM hA = tree.InsertItem("a", hRoot);
    tree.InsertItem("a1", hA);
    const HTREEITEM hB = tree.InsertItem("b", hRoot);
    tree.InsertItem("b1", hB);
    tree.Expand(hRoot, TVE_EXPAND);
    tree.Expand(hB, TVE_EXPAND);
    Texts shown;
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextVisibleItem(h))
        shown.push_back(tree.GetItemText(h).str());
    EXPECT_EQ(shown, (Texts{"root", "a", "b", "b1"}));
    Texts back;
    for (HTREEITEM h = tree.GetLastVisibleItem(); h; h = tree.GetPrevVisibleItem(h))
        back.push_back(tree.GetItemText(h).str());
    EXPECT_EQ(back, (Texts{"b1", "b", "a", "root"}));
}

TEST(TreeStore, ListenerSeesChangesBeforeAndAfter) {
    struct Recorder : CTreeCtrlListener {
        // Runs before the insertion, so the row is the one the item is going to take. A parent
        // value of 0 stands for the top level.
        void OnItemAboutToBeInserted(HTREEITEM hParent, int nRow) override {
            log.push_back("insert@" + std::to_string(hParent.GetValue()) + ":" + std::to_string(nRow));
        }
        void OnItemAboutToBeRemoved(HTREEITEM) override { log.push_back("removing"); }
        // Runs after the removal, when the item's handle is of no more use, so it is told by the
        // parent and the row it had.
        void OnItemRemoved(HTREEITEM hParent, int nRow) override {
            log.push_back("removed@" + std::to_string(hParent.GetValue()) + ":" + std::to_string(nRow));
        }
        void OnItemChanged(HTREEITEM, UINT nMask) override { log.push_back("changed" + std::to_string(nMask)); }
        void OnChildrenReordered(HTREEITEM) override { log.push_back("sorted"); }
        std::vector<std::string> log;
    } rec;
    CTestTree tree;
    // The tree keeps the listener's address. The recorder is declared before the tree and so is
    // destroyed after it.
    tree.SetListener(&rec);
    const HTREEITEM hRoot = tree.InsertItem("root");
    const HTREEITEM hB = tree.InsertItem("b", hRoot);
    tree.InsertItem("a", hRoot, TVI_FIRST);
    tree.SetItemText(hB, "B");
    tree.SortChildren(hRoot);
    tree.DeleteItem(hB);
    const std::string r = std::to_string(hRoot.GetValue());
    // Both children go in at row 0, "b" into an empty parent and "a" in front of it. The changed
    // mask 1 is TVIF_TEXT. Sorting leaves "a" before "B", so the removal is told for row 1.
    EXPECT_EQ(rec.log, (Texts{"insert@0:0", "insert@" + r + ":0", "insert@" + r + ":0", "changed1", "sorted",
                              "removing", "removed@" + r + ":1"}));
}

// Inside bulk changes (nested ones count once) the listener hears of no single
// item; it hears of the whole at the end, and then of the view requests made
// meanwhile, for the items still there.
TEST(TreeStore, ABulkChangeIsToldAsAWhole) {
    struct Recorder : CTreeCtrlListener {
        void OnItemAboutToBeInserted(HTREEITEM, int) override { log.push_back("insert"); }
        void OnItemAboutToBeRemoved(HTREEITEM) override { log.push_back("removing"); }
        void OnItemChanged(HTREEITEM, UINT) override { log.push_back("changed"); }
        void OnChildrenReordered(HTREEITEM) override { log.push_back("sorted"); }
        void OnEnsureVisible(HTREEITEM hItem) override { log.push_back("show " + std::to_string(hItem.GetValue())); }
        void OnBulkChangeBegin() override { log.push_back("begin"); }
        void OnBulkChangeEnd() override { log.push_back("end"); }
        std::vector<std::string> log;
    } rec;
    CTestTree tree;
    tree.SetListener(&rec);
    HTREEITEM hKept, hGone;
    {
        const CTreeCtrl::CBulkChange bulk(tree);
        const HTREEITEM hRoot = tree.InsertItem("root");
        {
            const CTreeCtrl::CBulkChange inner(tree);
            hKept = tree.InsertItem("b", hRoot);
            hGone = tree.InsertItem("a", hRoot);
        }
        tree.SortChildren(hRoot);
        tree.EnsureVisible(hKept);
        tree.EnsureVisible(hGone);
        tree.SetItemText(hKept, "B");
        tree.DeleteItem(hGone);
        // The inner scope has already ended here and still sent nothing: only the outermost one
        // speaks to the listener.
        EXPECT_EQ(rec.log, (Texts{"begin"}));
    }
    // Both items asked to be shown, but hGone was deleted before the end, so its request is
    // dropped. The other one follows "end", when the listener has caught up with the tree and can
    // find the item.
    EXPECT_EQ(rec.log, (Texts{"begin", "end", "show " + std::to_string(hKept.GetValue())}));
    rec.log.clear();
    // With the last scope gone, single changes are told one by one again.
    tree.InsertItem("c", tree.GetParentItem(hKept));
    EXPECT_EQ(rec.log, (Texts{"insert"}));
}

TEST(TreeIterator, WalksPreOrderFromTheStartWithoutItsSiblings) {
    CTestTree tree;
    const HTREEITEM hRoot = tree.InsertItem("root");
    const HTREEITEM hA = tree.InsertItem("a", hRoot);
    tree.InsertItem("a1", hA);
    const HTREEITEM hA2 = tree.InsertItem("a2", 5, 5, hA);
    tree.InsertItem("a2x", hA2);
    const HTREEITEM hB = tree.InsertItem("b", hRoot);
    tree.InsertItem("b1", hB);
    tree.InsertItem("second top");

    // A null start means the first top-level item, not the whole tree, so "second top" is missing.
    EXPECT_EQ(Walk(tree, nullptr), (Texts{"root", "a", "a1", "a2", "a2x", "b", "b1"}));
    EXPECT_EQ(Walk(tree, hA), (Texts{"a", "a1", "a2", "a2x"}));
    // A refused child goes with its subtree; the start item is never refused.
    auto noFives = [](const CTreeCtrl& t, HTREEITEM h) -> BOOL { return t.GetItemImage(h) != 5; };
    // a2 has image 5 and is refused, and a2x goes with it although its own image would pass.
    EXPECT_EQ(Walk(tree, hRoot, noFives), (Texts{"root", "a", "a1", "b", "b1"}));
    EXPECT_EQ(Walk(tree, hA2, noFives), (Texts{"a2", "a2x"}));
    // Counts with the same rules as the walk, the start item included: root, a, a1, b and b1.
    EXPECT_EQ(tree.CountItems(hRoot, noFives), 5u);
    CTestTree empty;
    EXPECT_TRUE(CTreeIterator(empty).IsDone());
}

// ---- multi-selection ----

namespace {

// Gives each gesture test a fresh tree with its five items on show, and records the notifications
// that the tree sends. The tests drive the mouse and key handlers directly, then read the marks,
// the caret, the anchor and the notes.
struct SelectionFixture : ::testing::Test {
    // root / a b c d e, all shown.
    void SetUp() override {
        hRoot = tree.InsertItem("root");
        for (const char* s : {"a", "b", "c", "d", "e"})
            items.push_back(tree.InsertItem(s, hRoot));
        // Ranges and the Marks helper go by visible rows, so the children have to be shown.
        tree.Expand(hRoot, TVE_EXPAND);
        // Set last, so nothing from the set-up gets into the notes.
        tree.SetNotifyHandler([this](const NMTREEVIEW& nm) { notes.push_back(nm); });
    }
    // Joins the texts of the marked items in row order, not in the order of the clicks. It walks
    // visible items only, so a mark on a hidden item does not show up here and has to be asked for
    // with IsSelected.
    std::string Marks() const {
        std::string s;
        for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextVisibleItem(h))
            if (tree.IsSelected(h))
                s += tree.GetItemText(h).str();
        return s;
    }
    // Presses and releases at the same point, so no drag can start. The item is passed in directly
    // and the point plays no part in finding it.
    void Click(int i, UINT flags = 0) {
        tree.OnLButtonDown(flags, CPoint(10, 10 * i), items[size_t(i)]);
        tree.OnLButtonUp(flags, CPoint(10, 10 * i));
    }
    int Count(UINT code) const {
        int n = 0;
        for (const NMTREEVIEW& nm : notes)
            n += nm.code == code;
        return n;
    }
    CTestTree tree;
    HTREEITEM hRoot;
    std::vector<HTREEITEM> items;
    std::vector<NMTREEVIEW> notes;
};

}  // namespace

TEST_F(SelectionFixture, ClickCtrlAndShiftGestures) {
    struct Step { int item; UINT flags; const char* marks; const char* caret; const char* anchor; };
    // The steps build on one another. Ctrl moves the caret when it adds a mark but leaves the
    // anchor at "b". The first Shift click then selects from "b" to "e" and drops "a", because a
    // range replaces the marks instead of adding to them.
    const Step steps[] = {
        {1, 0, "b", "b", "b"},
        {3, MK_CONTROL, "bd", "d", "b"},
        {0, MK_CONTROL, "abd", "a", "b"},
        {3, MK_CONTROL, "ab", "a", "b"},     // toggled off; the caret stays
        {4, MK_SHIFT, "bcde", "e", "b"},     // range from the anchor
        {2, 0, "c", "c", "c"},
        {0, MK_SHIFT, "abc", "a", "c"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(tree.GetItemText(items[size_t(s.item)])) + " " + std::to_string(s.flags));
        Click(s.item, s.flags);
        EXPECT_EQ(Marks(), s.marks);
        EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), s.caret);
        EXPECT_EQ(tree.GetItemText(tree.GetAnchor()), s.anchor);
    }
    EXPECT_EQ(tree.GetSelectedCount(), 3u);
}

TEST_F(SelectionFixture, CtrlClickOnTheOnlyMarkLeavesNothingMarked) {
    Click(2);
    Click(2, MK_CONTROL);
    // No mark at all is a valid state, so a caller has to expect a null handle from
    // GetFirstSelectedItem.
    EXPECT_EQ(Marks(), "");
    EXPECT_EQ(tree.GetSelectedCount(), 0u);
    EXPECT_FALSE(tree.GetFirstSelectedItem());
}

TEST_F(SelectionFixture, ShiftClickWithoutAnchorStartsAtTheCaret) {
    // Setting the caret by code leaves no anchor, so the Shift click takes the caret's item "b" as
    // the anchor and marks up to "d".
    tree.SelectItem(items[1]);
    Click(3, MK_SHIFT);
    EXPECT_EQ(Marks(), "bcd");
    EXPECT_EQ(tree.GetAnchor(), items[1]);
}

TEST_F(SelectionFixture, OneSelectionChangePerGesture) {
    Click(1);
    // Forgets the first click, so the counts below belong to the Ctrl click alone.
    notes.clear();
    Click(3, MK_CONTROL);
    ASSERT_EQ(Count(TVN_SELCHANGING), 1);
    ASSERT_EQ(Count(TVN_SELCHANGED), 1);
    EXPECT_FALSE(notes.back().itemOld.hItem);   // none in the Ctrl case
    notes.clear();
    Click(4);
    ASSERT_EQ(Count(TVN_SELCHANGED), 1);
    // A plain click does name the item that had the caret, here "d" from the Ctrl click before.
    EXPECT_EQ(notes.back().itemOld.hItem, items[3]);
    EXPECT_EQ(notes.back().itemNew.hItem, items[4]);
}

// A plain press on one of several marked items could start a drag of them all or be a simple
// click. The tree therefore holds the decision open: enough movement makes it a drag, and a
// release without movement narrows the selection to the pressed item.
TEST_F(SelectionFixture, PressOnAMarkedItemWaitsForTheRelease) {
    Click(1);
    Click(3, MK_SHIFT);
    ASSERT_EQ(Marks(), "bcd");

    // Press and drag: the selection stays and a drag begins on the pressed item.
    tree.OnLButtonDown(0, CPoint(10, 30), items[2]);
    EXPECT_TRUE(tree.IsPendingSelect());
    tree.OnMouseMove(MK_LBUTTON, CPoint(10, 33));   // within the drag distance
    EXPECT_EQ(Count(TVN_BEGINDRAG), 0);
    // Ten units away from the press at 30, where the move before was only three, so this one
    // starts the drag.
    tree.OnMouseMove(MK_LBUTTON, CPoint(10, 40));
    EXPECT_EQ(Count(TVN_BEGINDRAG), 1);
    EXPECT_EQ(notes.back().itemNew.hItem, items[2]);
    tree.OnLButtonUp(0, CPoint(10, 40));
    // The release after a drag must not carry out the waiting selection.
    EXPECT_EQ(Marks(), "bcd");

    // Press and release without moving: only that item.
    tree.OnLButtonDown(0, CPoint(10, 30), items[2]);
    tree.OnLButtonUp(0, CPoint(10, 30));
    EXPECT_EQ(Marks(), "c");
    EXPECT_FALSE(tree.GetPressItem());
}

TEST_F(SelectionFixture, PressBesideTheItemsIsLeftToTheView) {
    // A null item means that the press hit none. The marks stay as they are, and the true result
    // lets the view go on with the press.
    EXPECT_TRUE(tree.OnLButtonDown(0, CPoint(200, 10), nullptr));
    EXPECT_EQ(Marks(), "");
}

TEST_F(SelectionFixture, CollapseRemovesHiddenMarks) {
    const HTREEITEM hC1 = tree.InsertItem("c1", items[2]);
    tree.InsertItem("c2", items[2]);
    tree.Expand(items[2], TVE_EXPAND);
    tree.OnLButtonDown(0, CPoint(), hC1);
    tree.OnLButtonUp(0, CPoint());
    Click(1, MK_CONTROL);
    // The string is "b" and "c1" joined, with no mark on "c" itself.
    ASSERT_EQ(Marks(), "bc1");
    tree.ExpandByUser(items[2], TVE_COLLAPSE);
    // A mark left on a hidden item would let a later command act on something the user cannot see.
    EXPECT_FALSE(tree.IsSelected(hC1));
    EXPECT_EQ(tree.GetSelectedCount(), 1u);
    // The direct Expand call above sent nothing; only the way meant for the user's gesture
    // notifies.
    EXPECT_EQ(Count(TVN_ITEMEXPANDING), 1);

    // A caret that would be hidden moves onto the collapsing item.
    tree.ExpandByUser(items[2], TVE_EXPAND);
    tree.SelectItem(hC1);
    tree.ExpandByUser(items[2], TVE_COLLAPSE);
    EXPECT_EQ(tree.GetSelectedItem(), items[2]);
}

// The range runs from the anchor, which stays at "b", to the moving caret. Two steps down reach
// "d", and a step up gives "d" free again. Two more cross the anchor, and the range then lies on
// its other side as "a" to "b".
TEST_F(SelectionFixture, ShiftArrowsExtendAndShrinkTheRange) {
    Click(1);
    tree.OnKeyDown(VK_DOWN, MK_SHIFT);
    tree.OnKeyDown(VK_DOWN, MK_SHIFT);
    EXPECT_EQ(Marks(), "bcd");
    tree.OnKeyDown(VK_UP, MK_SHIFT);   // back towards the anchor
    EXPECT_EQ(Marks(), "bc");
    EXPECT_EQ(tree.GetSelectedItem(), items[2]);
    tree.OnKeyDown(VK_UP, MK_SHIFT);
    tree.OnKeyDown(VK_UP, MK_SHIFT);   // past the anchor
    EXPECT_EQ(Marks(), "ab");
    // Five Shift arrows have been pressed so far, and each must be reported as a key.
    EXPECT_GE(Count(TVN_KEYDOWN), 5);

    // A plain arrow clears the multi-selection and moves the caret.
    tree.OnKeyDown(VK_DOWN, 0);
    // The caret stood on "a" after the last Shift arrow, so one step down makes "b" both the only
    // mark and the new anchor.
    EXPECT_EQ(Marks(), "b");
    EXPECT_EQ(tree.GetAnchor(), items[1]);
}

TEST_F(SelectionFixture, ShiftPageKeysSelectToTheNewCaretWithOneNotification) {
    // The page step is the visible count less one, so one row of the old page stays in view.
    tree.SetVisibleCount(3);   // a page moves the caret by two rows
    Click(0);
    notes.clear();
    tree.OnKeyDown(VK_NEXT, MK_SHIFT);
    EXPECT_EQ(Marks(), "abc");
    EXPECT_EQ(tree.GetSelectedItem(), items[2]);
    // The caret jumps from "a" to "c" in one go, and passing "b" is not reported.
    EXPECT_EQ(Count(TVN_SELCHANGED), 1);
    tree.OnKeyDown(VK_NEXT, MK_SHIFT);
    tree.OnKeyDown(VK_NEXT, MK_SHIFT);   // stops at the last item
    EXPECT_EQ(Marks(), "abcde");
    tree.OnKeyDown(VK_PRIOR, 0);
    // From "e" in row 4 a page up goes two rows back to "c", and without Shift the anchor follows.
    EXPECT_EQ(Marks(), "c");
    EXPECT_EQ(tree.GetAnchor(), items[2]);
}

TEST_F(SelectionFixture, RightClickMovesTheCaretOnlyWithoutAMultiSelection) {
    Click(1);
    tree.OnRButtonDown(0, CPoint(), items[3]);
    EXPECT_EQ(Marks(), "d");
    Click(4, MK_CONTROL);
    tree.OnRButtonDown(0, CPoint(), items[0]);
    // The right click on the unmarked "a" leaves the two marks, so a menu opened by it would still
    // apply to the whole selection.
    EXPECT_EQ(Marks(), "de");
}

// ---- shared helpers ----

TEST(BETreeCtrl, MakesUniqueNamesWithTheSuffix) {
    CTestTree tree;
    const HTREEITEM hRoot = tree.InsertItem("root");
    // A name that is free comes back without a suffix.
    EXPECT_EQ(tree.MakeUniqueName("Descriptor", "%d", hRoot), "Descriptor");
    tree.InsertItem("Descriptor", hRoot);
    EXPECT_EQ(tree.MakeUniqueName("Descriptor", "%d", hRoot), "Descriptor1");
    tree.InsertItem("Descriptor1", hRoot);
    // Numbers are tried from 1 upwards, and the first free one is taken.
    EXPECT_EQ(tree.MakeUniqueName("Descriptor", "%d", hRoot), "Descriptor2");

    // Folders do not count for items, and items not for folders.
    tree.InsertItem("New Folder", 12, 12, hRoot);
    // The name is in use, but by a folder, and the same text for an item does not clash with it.
    EXPECT_EQ(tree.MakeUniqueName("New Folder", " (%d)", hRoot), "New Folder");
    EXPECT_EQ(tree.MakeUniqueFolderName("New Folder", " (%d)", hRoot), "New Folder (1)");
    EXPECT_EQ(tree.MakeUniqueFolderName("Descriptor", " (%d)", hRoot), "Descriptor");

    // A "%" typed into a name is text, not a format.
    tree.InsertItem("100%s done", 12, 12, hRoot);
    // The number is formatted into the suffix alone. If the name were part of the format, its "%s"
    // would read an argument that was not passed.
    EXPECT_EQ(tree.MakeUniqueFolderName("100%s done", " (%d)", hRoot), "100%s done (1)");
}

TEST(BETreeCtrl, FindsItemsAndMeasuresDepth) {
    CTestTree tree;
    const HTREEITEM hRoot = tree.InsertItem("root");
    const HTREEITEM hFolder = tree.InsertItem("Move", 12, 12, hRoot);
    const HTREEITEM hMove = tree.InsertItem("Move", 2, 2, hFolder);
    // The folder of the same name is met first and passed over, because this search is for items.
    // The next check shows that case counts.
    EXPECT_EQ(tree.FindItem("Move", hRoot), hMove);
    EXPECT_FALSE(tree.FindItem("move", hRoot));
    // A null parent stands for the root item here, so its child is found. This search also accepts
    // folders.
    EXPECT_EQ(tree.FindChildItem("Move", nullptr), hFolder);
    EXPECT_EQ(tree.FindFolderChild("Move", hRoot), hFolder);
    EXPECT_FALSE(tree.FindFolderChild("Move", hFolder));
    EXPECT_TRUE(tree.IsDescendantOf(hMove, hRoot));
    // An item is not its own descendant, and in the last check below it is not its own ancestor
    // either.
    EXPECT_FALSE(tree.IsDescendantOf(hMove, hMove));
    EXPECT_EQ(tree.GetItemDepth(nullptr), 0);
    EXPECT_EQ(tree.GetItemDepth(hRoot), 0);
    EXPECT_EQ(tree.GetItemDepth(hFolder), 1);
    EXPECT_EQ(tree.GetItemDepth(hMove), 2);
    tree.SelectItem(hFolder);
    EXPECT_TRUE(tree.HasSelectedAncestor(hMove));
    EXPECT_FALSE(tree.HasSelectedAncestor(hFolder));
}

TEST(BETreeCtrl, CopiesSubtreesWithDataStateImagesAndExpansion) {
    CTestTree tree;
    const HTREEITEM hRoot = tree.InsertItem("root");
    const HTREEITEM hA = tree.InsertItem("a", 12, 13, hRoot);
    tree.SetItemData(hA, 42);
    // 0x2000 is state image 2, held in the bits of TVIS_STATEIMAGEMASK. Bold is set beside it to
    // show which part of the state a copy takes along.
    tree.SetItemState(hA, 0x2000 | TVIS_BOLD, TVIS_STATEIMAGEMASK | TVIS_BOLD);
    tree.InsertItem("a1", hA);
    const HTREEITEM hA2 = tree.InsertItem("a2", hA);
    tree.InsertItem("a2x", hA2);
    const HTREEITEM hTarget = tree.InsertItem("target", hRoot);
    tree.InsertItem("t0", hTarget);
    tree.Expand(hRoot, TVE_EXPAND);

    const HTREEITEM hCopy = tree.CopySubtree(hA, hTarget, TVI_FIRST);
    ASSERT_TRUE(hCopy);
    EXPECT_EQ(ChildTexts(tree, hTarget), (Texts{"a", "t0"}));
    EXPECT_EQ(Walk(tree, hCopy), (Texts{"a", "a1", "a2", "a2x"}));
    int nImage = 0, nSelected = 0;
    tree.GetItemImage(hCopy, nImage, nSelected);
    EXPECT_EQ(nImage, 12);
    EXPECT_EQ(nSelected, 13);
    EXPECT_EQ(tree.GetItemData(hCopy), 42u);
    EXPECT_EQ(tree.GetItemState(hCopy, TVIS_STATEIMAGEMASK), 0x2000u);
    // Only the state image travels with the copy; bold stays with the original.
    EXPECT_EQ(tree.GetItemState(hCopy, TVIS_BOLD), 0u);
    EXPECT_TRUE(tree.IsExpanded(hTarget));   // the old parent was expanded
    // One call for each copied item: a, a1, a2 and a2x, with the top item reported first.
    EXPECT_EQ(tree.copies.size(), 4u);
    EXPECT_EQ(tree.copies.front(), std::make_pair(hA, hCopy));

    // Into its own subtree: the copies are not copied again.
    tree.CopySubtree(hA, hA, TVI_LAST);
    // The new copy becomes a child of its own source. A walk that took in children as they were
    // added would meet the copy and go on without end, so exactly one more set of four must
    // appear.
    EXPECT_EQ(Walk(tree, hA), (Texts{"a", "a1", "a2", "a2x", "a", "a1", "a2", "a2x"}));
}

TEST(BETreeCtrl, ReadOnlyFlagsComeFromTheSource) {
    struct Flags : CReadOnlyFlagsSource {
        BOOL IsBaseDatReadOnly() const override { return TRUE; }
        BOOL IsProjectApdReadOnly() const override { return FALSE; }
        BOOL IsBaseTpdReadOnly() const override { return TRUE; }
        BOOL IsProjectTpdReadOnly() const override { return FALSE; }
        BOOL IsDqxReadOnly() const override { return TRUE; }
        BOOL IsCurrentBehaviorReadOnly() const override { return FALSE; }
    } flags;
    CTestTree tree;
    // Without a source the flags read as false, so an unconnected tree counts as writable.
    EXPECT_FALSE(tree.IsBaseDatReadOnly());
    EXPECT_FALSE(tree.IsDqxReadOnly());
    tree.SetReadOnlyFlags(&flags);
    EXPECT_TRUE(tree.IsBaseDatReadOnly());
    EXPECT_TRUE(tree.IsDqxReadOnly());
    // The source mixes true and false answers, so a question passed on to the wrong method would
    // be noticed.
    EXPECT_FALSE(tree.IsProjectApdReadOnly());
}

TEST(BETreeCtrl, TooltipTextChangesOnlyWithTheItem) {
    struct TipTree : CTestTree {
        BOOL HasToolTips() const override { return TRUE; }
        void GetItemTip(HTREEITEM h, CString& s) override {
            s = "tip of " + GetItemText(h);
            // The width is set while the text is being made, so a tip can ask for its own.
            SetTipMaxWidth(1000);
        }
    } tree;
    const HTREEITEM hA = tree.InsertItem("a");
    EXPECT_TRUE(tree.UpdateTipItem(hA));
    EXPECT_EQ(tree.GetTipText(), "tip of a");
    EXPECT_EQ(tree.GetTipMaxWidth(), 1000);
    // The same item again gives false and the tip is left alone, which spares the view a pointless
    // update while the mouse stays on one row.
    EXPECT_FALSE(tree.UpdateTipItem(hA));
    EXPECT_TRUE(tree.UpdateTipItem(nullptr));
    // Leaving the items must clear the text. Asking for a tip with the null handle would have
    // given "tip of " instead.
    EXPECT_EQ(tree.GetTipText(), "");
}
