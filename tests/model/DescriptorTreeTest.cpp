// The descriptor hierarchies: values of the active canvas, polymorphic globals,
// the index changes sent to the behaviours, and the commands' refusals.
#include "model/project/DescriptorTree.h"

#include "model/decl/Catalog.h"
#include "model/project/CatalogTree.h"
#include "model/decl/CheckingContext.h"
#include "model/decl/TypeManager.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Turns the array into a vector of std::string, so that a test can compare a whole list with one
// EXPECT_EQ and a failure prints both lists.
Texts ToTexts(const CStringArray& a) {
    Texts out;
    for (int i = 0; i < a.GetSize(); ++i)
        out.push_back(a.GetAt(i).str());
    return out;
}

CStringArray ToArray(const Texts& t) {
    // The way back: builds the CStringArray that the tree's and the host's calls take from a
    // braced list of texts. Order is kept, since position in the list names the hierarchy.
    CStringArray a;
    for (const std::string& s : t)
        a.Add(s.c_str());
    return a;
}

// The active canvas and every behaviour's canvas, as the behaviours apply the changes.
struct Host : CPolyTreeHost {
    BOOL GetActiveCanvasIndices(CStringArray& values) const override {
        // Hands out the active list and always succeeds, so the tree can follow the canvas at any
        // time, also after a refused change.
        values = ToArray(active);
        return TRUE;
    }
    void SetActiveCanvasIndices(const CStringArray& values) override { active = ToTexts(values); }
    // Logs the edit first, then replays it on both canvases. The log entry has five fields,
    // kind:index:value:old value:nValue, so a move from position 1 to position 0 with no texts
    // reads "2:1:::0".
    void UpdateDescriptorIndices(const CHierarchyEdit& edit) override {
        // nValue has no fixed meaning. For a deletion it is compared with the canvas length, for a
        // move it is the second position, so the name nCount fits only the first use.
        const int32_t nChange = edit.nKind, nIndex = edit.nIndex, nCount = edit.nValue;
        const CString &strValue = edit.strValue, &strOld = edit.strOldValue;
        changes.push_back(std::to_string(nChange) + ":" + std::to_string(nIndex) + ":" + strValue.str() + ":" +
                          strOld.str() + ":" + std::to_string(nCount));
        // The active canvas and the other one go through the same branches, so a test can tell a
        // change sent to the behaviours from one made to the active canvas alone.
        for (Texts* pCanvas : {&active, &other}) {
            Texts& c = *pCanvas;
            // The length is taken before the change, and each branch checks against it. An
            // insertion counts only at the end, and a deletion only while the canvas still has
            // nCount values, so a canvas that already lost its value is not shortened again. A
            // rename touches a value only if it equals the old name: with "Furious" in the first
            // place, renaming Mood changes nothing.
            const int n = int(c.size());
            if (nChange == kHierarchyInserted && nIndex == n)
                c.push_back(strValue.str());
            else if (nChange == kHierarchyDeleted && nCount == n && nIndex < n)
                c.erase(c.begin() + nIndex);
            else if (nChange == kHierarchyMoved && nIndex < n && nCount < n)
                std::swap(c[size_t(nIndex)], c[size_t(nCount)]);
            else if (nChange == kHierarchyRenamed && nIndex < n && c[size_t(nIndex)] == strOld.str())
                c[size_t(nIndex)] = strValue.str();
        }
    }
    // Called in two ways. With bApply false it is a question: the answer is the name of a clashing
    // behaviour, or an empty string if the new shape is acceptable. With bApply true the canvases
    // are carried over to the new shape.
    CString FollowDescriptorShape(const CDescriptorShape& before, const CDescriptorShape& after,
                                  bool bApply) override {
        // The question must leave the canvases and the log untouched, since a refused command is
        // checked by finding both as they were.
        if (!bApply)
            return clash;
        changes.push_back("shape");
        for (Texts* pCanvas : {&active, &other}) {
            CStringArray mapped;
            // Where the mapping fails the canvas keeps its old values, because the result in
            // mapped is then not taken.
            if (MapDescriptorValues(ToArray(*pCanvas), before, after, mapped))
                *pCanvas = ToTexts(mapped);
        }
        return CString();
    }
    void MarkDocumentModified() override { documentModified = true; }
    BOOL IsDebugMode() const override { return debug; }
    CString clash;   // the behaviour a shape change would leave with two canvases alike
    Texts active, other;
    // What the host was told, in order: the five-field text for an index edit, or the word "shape"
    // for an applied shape change. The tests compare the whole list, so an extra notification
    // fails them too.
    Texts changes;
    bool documentModified = false;
    BOOL debug = FALSE;
};

// Answers the read-only questions from two switches and says FALSE to the rest. projectApd makes
// the commands refuse with a message, while behavior protects the values of the active canvas but
// still lets hierarchies be added.
struct Flags : CReadOnlyFlagsSource {
    BOOL IsBaseDatReadOnly() const override { return FALSE; }
    BOOL IsProjectApdReadOnly() const override { return projectApd; }
    BOOL IsBaseTpdReadOnly() const override { return FALSE; }
    BOOL IsProjectTpdReadOnly() const override { return FALSE; }
    BOOL IsDqxReadOnly() const override { return FALSE; }
    BOOL IsCurrentBehaviorReadOnly() const override { return behavior; }
    BOOL projectApd = FALSE, behavior = FALSE;
};

// Root / Mood (Happy, Angry / Furious) / Speed (Fast); the active canvas uses Angry and Speed.
struct Descriptors : ::testing::Test {
    // The tree is joined to its host, flags and catalog before the model is filled, and no rebuild
    // is asked for afterwards: the handles looked up below exist because the tree follows the
    // model's changes.
    void SetUp() override {
        types.AddBuiltInTypes();
        // This pointer is global and refers to a member of the fixture, so TearDown has to clear
        // it again.
        SetCurrentTypeManager(&types);
        catTree.BuildSkeleton();
        catTree.SetCatalog(&catalog);
        tree.SetHost(&host);
        tree.SetReadOnlyFlags(&flags);
        tree.SetCatalog(&catalog, &catTree);
        model.Reset("Demo");
        // The references to mood, angry and speed are used again after further insertions, so an
        // item has to stay at its address while siblings and children are added.
        CDescriptorItem& mood = model.InsertHierarchy("Mood", false);
        model.InsertDescriptor(mood, "Happy");
        CDescriptorItem& angry = *model.InsertDescriptor(mood, "Angry");
        model.SelectActive(angry);
        model.InsertDescriptor(angry, "Furious");
        CDescriptorItem& speed = model.InsertHierarchy("Speed", true);
        model.InsertDescriptor(speed, "Fast");
        // The handles are looked up once, for the starting shape. After a move or a drop the tests
        // take the returned handle or search by name again.
        hRoot = tree.GetRootItem();
        hMood = tree.FindTreeItem(&mood);
        hHappy = tree.FindTreeItem(mood.GetChild(0));
        hAngry = tree.FindTreeItem(&angry);
        hFurious = tree.FindTreeItem(angry.GetChild(0));
        hSpeed = tree.FindTreeItem(&speed);
        // Fills the catalog with one global per hierarchy, here "gMood : string" and "gSpeed :
        // string", which the tests on renaming, moving and deleting then compare.
        tree.UpdatePolyGlobals();
        host.active = {"Angry", "Speed"};
        // The second canvas uses deeper values than the first, so that the two lists differ and a
        // change applied to the wrong one shows.
        host.other = {"Furious", "Fast"};
    }
    // Runs before the fixture's members are destroyed, so the global pointer never outlives types.
    void TearDown() override { SetCurrentTypeManager(nullptr); }

    Texts PolyGlobals() {
        Texts out;
        for (int i = 0; i < catalog.GetPolymorphicGlobals().GetSize(); ++i)
            out.push_back(catalog.GetPolymorphicGlobals().GetAt(i)->GetDisplayText().str());
        return out;
    }
    // Collects the items marked as values, walking each hierarchy from its own item downwards,
    // because the hierarchy itself can be the value. A hierarchy without a mark adds nothing, so
    // the list can be shorter than the number of hierarchies.
    Texts Values() const {
        Texts out;
        for (HTREEITEM h = tree.GetChildItem(hRoot); h; h = tree.GetNextSiblingItem(h))
            for (CTreeIterator it(tree, h); !it.IsDone(); it.Next())
                if (tree.IsSelectedDescriptor(it.GetItem()))
                    out.push_back(tree.GetItemText(it.GetItem()).str());
        return out;
    }

    CTypeManager types;
    CCatalog catalog;
    CCatTreeCtrl catTree;
    // Declared before tree, which is bound to it by reference: members are built in this order and
    // destroyed in reverse, so the model exists for the tree's whole life.
    CDescriptorHierarchies model;
    CPolyTreeCtrl tree{model};
    Host host;
    Flags flags;
    HTREEITEM hRoot, hMood, hHappy, hAngry, hFurious, hSpeed;
};

}  // namespace

// Works on a second model and tree of its own, since the fixture's project already has
// hierarchies. Only the catalog and its tree are shared.
TEST_F(Descriptors, NewProjectHasTheEmptyHierarchyAndItsGlobal) {
    CDescriptorHierarchies freshModel;
    CPolyTreeCtrl fresh(freshModel);
    fresh.SetCatalog(&catalog, &catTree);
    freshModel.Reset("Untitled");
    freshModel.AddEmptyHierarchy();
    EXPECT_EQ(fresh.GetItemText(fresh.GetRootItem()), "Project 'Untitled' Descriptors");
    const HTREEITEM hEmpty = fresh.GetChildItem(fresh.GetRootItem());
    EXPECT_EQ(fresh.GetItemText(hEmpty), "Empty");
    EXPECT_EQ(fresh.GetItemImage(hEmpty), kPolyHierarchyValue);
    EXPECT_TRUE(fresh.IsExpanded(fresh.GetRootItem()));
    // The globals of Mood and Speed are still in the shared catalog from SetUp. Without this the
    // list below would not show what the fresh tree contributes.
    catalog.GetPolymorphicGlobals().DeleteAll();
    fresh.UpdatePolyGlobals();
    EXPECT_EQ(PolyGlobals(), (Texts{"gEmpty : string"}));
    EXPECT_EQ(catTree.GetItemText(catTree.GetChildItem(catTree.m_hPolymorphic)), "gEmpty : string");
}

// A list of values is read by position: the first text must name an item in the first hierarchy,
// the second one in the second. The hierarchy's own name counts as a value, as does an item at any
// depth, so {"Furious", "Speed"} fits.
TEST_F(Descriptors, ValuesAreLookedUpPerHierarchy) {
    CStringArray names;
    tree.GetHierarchyNames(names);
    EXPECT_EQ(ToTexts(names), (Texts{"Mood", "Speed"}));
    EXPECT_TRUE(tree.MatchDescriptors(ToArray({"Furious", "Speed"})));
    EXPECT_FALSE(tree.MatchDescriptors(ToArray({"Fast", "Speed"})));      // Fast is not in Mood
    EXPECT_FALSE(tree.MatchDescriptors(ToArray({"Mood"})));               // one value short
    EXPECT_EQ(tree.GetHierarchyIndex(hFurious), 0);
    EXPECT_EQ(tree.GetHierarchyIndex(hSpeed), 1);
    // The root lies above the hierarchies and belongs to none of them, hence -1.
    EXPECT_EQ(tree.GetHierarchyIndex(hRoot), -1);

    EXPECT_TRUE(tree.SelectDescriptors(ToArray({"Happy", "Fast"})));
    EXPECT_EQ(Values(), (Texts{"Happy", "Fast"}));
    // A failure is not undone: Mood has no "Nobody" and ends without a mark, while Speed is still
    // marked. The caller learns of it only from the return value.
    EXPECT_FALSE(tree.SelectDescriptors(ToArray({"Nobody", "Speed"})));
    EXPECT_EQ(Values(), (Texts{"Speed"}));
    EXPECT_FALSE(tree.SelectDescriptors(ToArray({"Mood", "Speed", "Extra"})));
}

// Marking an item and sending it are two steps. SelectDescriptorItem only moves the mark within
// its hierarchy, and ApplyToCanvas passes one value per hierarchy to the host. A click on the icon
// does both, and answers FALSE when there is nothing to change.
TEST_F(Descriptors, ApplyToCanvasSendsTheMarkedValues) {
    tree.SelectDescriptorItem(hFurious);
    tree.ApplyToCanvas();
    EXPECT_EQ(host.active, (Texts{"Furious", "Speed"}));
    EXPECT_TRUE(tree.OnIconClick(hHappy));
    EXPECT_EQ(host.active, (Texts{"Happy", "Speed"}));
    EXPECT_FALSE(tree.OnIconClick(hHappy));   // already the value

    // A read-only canvas keeps its values; the marks follow it instead.
    flags.behavior = TRUE;
    // The mark moves to Mood at first. ApplyToCanvas then finds the canvas read-only and takes its
    // values back, which returns the mark to Happy.
    tree.SelectDescriptorItem(hMood);
    tree.ApplyToCanvas();
    EXPECT_EQ(host.active, (Texts{"Happy", "Speed"}));
    EXPECT_EQ(Values(), (Texts{"Happy", "Speed"}));
    EXPECT_FALSE(tree.OnIconClick(hFurious));
}

TEST_F(Descriptors, RenamingAHierarchyRenamesItsGlobalAndEveryCanvasValue) {
    // Both canvases use the hierarchy itself as their value here. With the values from SetUp the
    // rename would find nothing to replace, since Angry and Furious keep their names.
    host.active = {"Mood", "Speed"};
    host.other = {"Mood", "Fast"};
    // The host's list was changed behind the tree's back, so the marks are brought into line
    // before the command.
    tree.SelectDescriptors(ToArray(host.active));
    ASSERT_TRUE(tree.OnBeginLabelEdit(hMood));
    const CString text = "Temper";
    EXPECT_TRUE(tree.OnEndLabelEdit(hMood, &text));
    EXPECT_EQ(PolyGlobals(), (Texts{"gTemper : string", "gSpeed : string"}));
    EXPECT_EQ(host.active, (Texts{"Temper", "Speed"}));
    EXPECT_EQ(host.other, (Texts{"Temper", "Fast"}));
    EXPECT_TRUE(tree.IsModified());
    EXPECT_TRUE(host.documentModified);
}

// A refused label shows exactly one message and leaves the item's text alone. Names must be unique
// across the whole tree, so "Fast" from another hierarchy is refused, as are the root's title and
// the item's own present name. The trailing blanks belong to the messages.
TEST_F(Descriptors, LabelsMustBeNewAndNotEmpty) {
    CMessageBoxRecorder boxes;
    struct Case { const char* text; const char* message; } cases[] = {
        {"Fast", "Name already exists somewhere in hierarchy.     "},
        {"Angry", "Name already exists somewhere in hierarchy.     "},                // unchanged
        {"Project 'Demo' Descriptors", "Name already exists somewhere in hierarchy.     "},
        {"", "You must type in something.     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this the messages of earlier cases would add up and the count of one would hold
        // for the first case only.
        boxes.Clear();
        tree.OnBeginLabelEdit(hAngry);
        const CString text = c.text;
        EXPECT_FALSE(tree.OnEndLabelEdit(hAngry, &text));
        ASSERT_EQ(boxes.Messages().size(), 1u);
        EXPECT_EQ(boxes.Messages()[0].text, c.message);
        EXPECT_EQ(tree.GetItemText(hAngry), "Angry");
    }
    EXPECT_FALSE(tree.OnBeginLabelEdit(hRoot));
    // No refused edit may reach the behaviours.
    EXPECT_TRUE(host.changes.empty());
}

// The new value goes to the end of each canvas, so the values of the older hierarchies keep their
// positions. With two hierarchies present it becomes the third value, and it carries the name that
// the label edit ends with.
TEST_F(Descriptors, ANewHierarchyIsAppendedToEveryCanvas) {
    const HTREEITEM hNew = tree.InsertDescriptorCategory();
    ASSERT_TRUE(hNew);
    EXPECT_EQ(tree.GetItemText(hNew), "New Descriptor Category");
    EXPECT_EQ(tree.GetItemImage(hNew), kPolyHierarchyValue);
    const CString text = "Size";
    EXPECT_TRUE(tree.OnEndLabelEdit(hNew, &text));
    EXPECT_EQ(host.active, (Texts{"Angry", "Speed", "Size"}));
    EXPECT_EQ(host.other, (Texts{"Furious", "Fast", "Size"}));
    EXPECT_EQ(PolyGlobals().back(), "gSize : string");

    // Cancelled: the generated name is the value; read-only canvas: image 2.
    flags.behavior = TRUE;
    const HTREEITEM hSecond = tree.InsertDescriptorCategory();
    EXPECT_EQ(tree.GetItemImage(hSecond), kPolyHierarchy);
    // A null text means that the edit was cancelled. The hierarchy stays under its generated name
    // and the other canvas still receives its value, although the active one is read-only.
    tree.OnEndLabelEdit(hSecond, nullptr);
    EXPECT_EQ(host.other.back(), "New Descriptor Category");
    // A failed insertion yields an empty text, so it shows as a wrong name instead of a query on
    // whatever the last child happens to be.
    EXPECT_EQ(tree.InsertDescriptor(hMood) ? tree.GetItemText(tree.GetLastChildItem(hMood)) : CString(),
              "New Descriptor");
}

// Moving changes positions, not values. The one edit "2:1:::0" exchanges places 1 and 0 on both
// canvases, turning {"Furious", "Fast"} into {"Fast", "Furious"}, and the globals follow the new
// order.
TEST_F(Descriptors, MovingAHierarchyExchangesTheValues) {
    const HTREEITEM hMoved = tree.MoveDescriptor(hSpeed, TRUE);
    ASSERT_TRUE(hMoved);
    CStringArray names;
    tree.GetHierarchyNames(names);
    EXPECT_EQ(ToTexts(names), (Texts{"Speed", "Mood"}));
    EXPECT_EQ(host.changes, (Texts{"2:1:::0"}));
    EXPECT_EQ(host.other, (Texts{"Fast", "Furious"}));
    EXPECT_EQ(host.active, (Texts{"Speed", "Angry"}));
    EXPECT_EQ(PolyGlobals(), (Texts{"gSpeed : string", "gMood : string"}));
    // The item comes with its subtree, so Fast is still below Speed. From here on the returned
    // handle is the one to use.
    EXPECT_EQ(tree.GetChildCount(hMoved), 1);
    EXPECT_FALSE(tree.MoveDescriptor(hMoved, TRUE));   // already first
}

TEST_F(Descriptors, DeletingTheValueOrItsParentFallsBackToTheHierarchy) {
    // The active canvas uses Furious, below the deleted Angry: it counts as the value.
    host.active = {"Furious", "Speed"};
    // The other canvas uses the deleted item itself, the active one an item below it. Both must
    // fall back to Mood, the hierarchy that remains.
    host.other = {"Angry", "Fast"};
    tree.SelectDescriptors(ToArray(host.active));
    EXPECT_TRUE(tree.DeleteDescriptor(hAngry, TRUE));
    EXPECT_EQ(host.active, (Texts{"Mood", "Speed"}));
    EXPECT_EQ(host.other, (Texts{"Mood", "Fast"}));
    EXPECT_EQ(Values(), (Texts{"Mood", "Speed"}));
    EXPECT_FALSE(tree.ItemExists(hFurious));
}

// Two values become one on each canvas. The log holds a single "shape" entry: no index deletion is
// sent besides it, since that would describe the same removal twice.
TEST_F(Descriptors, DeletingAHierarchyRemovesItsValueOnce) {
    EXPECT_TRUE(tree.DeleteDescriptor(hMood, TRUE));
    EXPECT_EQ(host.active, (Texts{"Speed"}));
    EXPECT_EQ(host.other, (Texts{"Fast"}));
    EXPECT_EQ(host.changes, (Texts{"shape"}));
    EXPECT_EQ(PolyGlobals(), (Texts{"gSpeed : string"}));
}

// Marked here means selected in the control, which is separate from being the value of the canvas:
// at the start both hierarchies have a value, yet nothing can be deleted. At least one hierarchy
// has to remain unselected, the root cannot be deleted, and debug mode forbids deletion of an item
// that was allowed before.
TEST_F(Descriptors, DeleteIsGreyedWhenEveryHierarchyIsMarked) {
    tree.Expand(hRoot, TVE_EXPAND);
    EXPECT_FALSE(tree.CanDelete());   // nothing marked
    tree.SelectItem(hMood);
    EXPECT_TRUE(tree.CanDelete());
    tree.SetItemState(hSpeed, TVIS_SELECTED, TVIS_SELECTED);
    EXPECT_FALSE(tree.CanDelete());
    tree.SelectItem(hRoot);
    EXPECT_FALSE(tree.CanDelete());
    host.debug = TRUE;
    tree.SelectItem(hMood);
    EXPECT_FALSE(tree.CanDelete());
}

// Angry and its child Furious are both selected. Deleting Angry takes Furious along, so the child
// must be left out of the list or its handle would be used after it is gone. Three selected items
// therefore give two changes.
TEST_F(Descriptors, DeletingASelectionSkipsItemsBelowMarkedOnes) {
    tree.Expand(hMood, TVE_EXPAND);
    tree.Expand(hAngry, TVE_EXPAND);
    tree.SelectItem(hAngry);
    tree.SetItemState(hFurious, TVIS_SELECTED, TVIS_SELECTED);
    tree.SetItemState(hHappy, TVIS_SELECTED, TVIS_SELECTED);
    tree.DeleteSelection();
    EXPECT_FALSE(tree.ItemExists(hHappy));
    EXPECT_FALSE(tree.ItemExists(hAngry));
    EXPECT_EQ(tree.GetChildCount(hMood), 0);
    // Happy, then Angry with Furious (not again on its own).
    EXPECT_EQ(host.changes, (Texts{"shape", "shape"}));
}

TEST_F(Descriptors, AChangeThatWouldMakeTwoCanvasesAlikeIsRefused) {
    // From now on the host objects to each proposed shape, so the delete and the drop must both
    // ask before they change anything.
    host.clash = "Patrol";
    CMessageBoxRecorder boxes;
    EXPECT_FALSE(tree.DeleteDescriptor(hHappy, TRUE));
    tree.SelectItem(hFurious);
    ASSERT_TRUE(tree.BeginDrag(hFurious));
    EXPECT_FALSE(tree.DropOn(hSpeed));
    // A drag that was begun is ended also when the drop was refused.
    tree.EndDrag();
    Texts texts;
    for (const auto& m : boxes.Messages())
        texts.push_back(m.text.str());
    EXPECT_EQ(texts, (Texts{"Cannot delete descriptor: behavior 'Patrol' would have two polymorphisms with the "
                            "same descriptors.     ",
                            "Cannot move selection: behavior 'Patrol' would have two polymorphisms with the "
                            "same descriptors.     "}));
    // The refusal leaves tree, log and canvas as they were, because the question is put before the
    // first change.
    EXPECT_TRUE(tree.ItemExists(hHappy));
    EXPECT_EQ(tree.GetParentItem(hFurious), hAngry);
    EXPECT_TRUE(host.changes.empty());
    EXPECT_EQ(host.active, (Texts{"Angry", "Speed"}));
}

// A descriptor dropped on the root becomes a hierarchy; the trial of the new
// shape runs on a copy whose root has no title of its own.
TEST_F(Descriptors, ADescriptorDroppedOnTheRootBecomesAHierarchy) {
    tree.SelectItem(hFurious);
    ASSERT_TRUE(tree.BeginDrag(hFurious));
    EXPECT_TRUE(tree.DropOn(hRoot));
    tree.EndDrag();
    // Searched by name, as the item has a new place in the tree and the old handle need not refer
    // to it.
    EXPECT_EQ(tree.GetParentItem(tree.FindItem("Furious", hRoot)), hRoot);
    EXPECT_EQ(tree.GetChildCount(hRoot), 3);
    EXPECT_EQ(host.changes, (Texts{"shape"}));
    // With a third hierarchy each canvas needs a third value. The count went from two to three
    // through the mapping in the host, with no index insertion sent.
    EXPECT_EQ(host.active.size(), 3u);
}

// Several descriptors dropped together stay marked in their new place; the
// target's mark goes with the drag.
TEST_F(Descriptors, SeveralDroppedDescriptorsStayMarked) {
    for (HTREEITEM h : {hRoot, hMood, hAngry})
        tree.Expand(h, TVE_EXPAND);
    tree.ClearSelection();
    tree.SetItemState(hHappy, TVIS_SELECTED, TVIS_SELECTED);
    tree.SetItemState(hFurious, TVIS_SELECTED, TVIS_SELECTED);
    ASSERT_EQ(tree.GetSelectedCount(), 2u);
    // The drag starts on Furious, but Happy is selected as well and moves with it.
    ASSERT_TRUE(tree.BeginDrag(hFurious));
    // Shows Speed as the target, as moving the mouse over it would. That temporary mark must not
    // be left behind as a third selected item.
    tree.UpdateDropTarget(hSpeed);
    EXPECT_TRUE(tree.DropOn(hSpeed));
    tree.EndDrag();
    const HTREEITEM hSpeedNow = tree.FindItem("Speed", hRoot);
    const HTREEITEM hHappyNow = tree.FindItem("Happy", hRoot), hFuriousNow = tree.FindItem("Furious", hRoot);
    EXPECT_EQ(tree.GetParentItem(hHappyNow), hSpeedNow);
    EXPECT_EQ(tree.GetParentItem(hFuriousNow), hSpeedNow);
    EXPECT_TRUE(tree.IsSelected(hHappyNow) && tree.IsSelected(hFuriousNow));
    EXPECT_FALSE(tree.IsSelected(hSpeedNow));
    EXPECT_EQ(tree.GetSelectedCount(), 2u);
}

// Each command must give a false or null result and show its own message, so seven attempts give
// seven texts in the order of the calls. The texts are compared literally, with their spelling and
// trailing blanks.
TEST_F(Descriptors, ReadOnlyProjectApdRefusesEveryCommand) {
    flags.projectApd = TRUE;
    CMessageBoxRecorder boxes;
    EXPECT_FALSE(tree.InsertDescriptorCategory());
    EXPECT_FALSE(tree.InsertDescriptor(hMood));
    EXPECT_FALSE(tree.MoveDescriptor(hSpeed, TRUE));
    EXPECT_FALSE(tree.RenameDescriptor(hMood));
    EXPECT_FALSE(tree.SelectDescriptorCommand(hHappy));
    EXPECT_FALSE(tree.DeleteDescriptor(hHappy, TRUE));
    tree.Expand(hRoot, TVE_EXPAND);
    tree.SelectItem(hMood);
    tree.SetItemState(hSpeed, TVIS_SELECTED, TVIS_SELECTED);
    // Two items are selected, but the refusal comes once for the whole selection.
    tree.DeleteSelection();
    Texts texts;
    for (const auto& m : boxes.Messages())
        texts.push_back(m.text.str());
    EXPECT_EQ(texts, (Texts{
                         "Project APD file is read-only.  Cannot insert new descriptor catagory.   ",
                         "Project APD file is read-only.  Cannot insert new descriptor.   ",
                         "Project APD file is read-only.  Cannot move descriptor.   ",
                         "Project APD file is read-only.  Cannot rename descriptor.   ",
                         "Project APD file is read-only.  Cannot select descriptor.   ",
                         "Project APD file is read-only.  Cannot delete descriptor.   ",
                         "Project APD file is read-only.  Cannot delete selection.   ",
                     }));
    EXPECT_EQ(tree.GetHierarchyCount(), 2);
    EXPECT_TRUE(host.changes.empty());
}

// The first line is the number of hierarchies. Each item follows before its children, as name
// length, name and number of direct children: "7 Furious 0" is a name of seven characters without
// children. The indent is one tab at every depth, so a reader has to rebuild the nesting from the
// child counts.
TEST_F(Descriptors, WritesTheCompiledHierarchySection) {
    std::ostringstream out;
    model.WriteSimHierarchies(out);
    EXPECT_EQ(out.str(),
              "2\n"
              "\t4 Mood 2\n"
              "\t5 Happy 0\n"
              "\t5 Angry 1\n"
              "\t7 Furious 0\n"
              "\t5 Speed 1\n"
              "\t4 Fast 0\n");
}

TEST_F(Descriptors, ExportsTheHierarchiesAsXmlAndHtml) {
    // Renamed through the model, so the label edit takes no part. The new name holds characters
    // that XML must escape: "<" becomes "&lt;" and "&" becomes "&amp;".
    model.Rename(*tree.GetDescriptorItem(hHappy), "<3 & more");
    std::ostringstream xml;
    model.ExportXml(xml);
    EXPECT_EQ(xml.str(),
              "\t\t<descriptors>\n"
              "\t\t\t<category>\n\t\t\t\t<name>Mood</name>\n"
              "\t\t\t\t<descriptor>\n\t\t\t\t\t<name>&lt;3 &amp; more</name>\n\t\t\t\t</descriptor>\n"
              "\t\t\t\t<descriptor>\n\t\t\t\t\t<name>Angry</name>\n"
              "\t\t\t\t\t<descriptor>\n\t\t\t\t\t\t<name>Furious</name>\n\t\t\t\t\t</descriptor>\n"
              "\t\t\t\t</descriptor>\n"
              "\t\t\t</category>\n"
              "\t\t\t<category>\n\t\t\t\t<name>Speed</name>\n"
              "\t\t\t\t<descriptor>\n\t\t\t\t\t<name>Fast</name>\n\t\t\t\t</descriptor>\n"
              "\t\t\t</category>\n"
              "\t\t</descriptors>\n");
    // The HTML list is flat and shows depth through the margin alone, 30 pixels a level: Mood at
    // 0, Angry at 30, Furious at 60.
    std::ostringstream html;
    model.ExportHtml(html);
    EXPECT_EQ(html.str(),
              "<A name=\"descriptors\"></A>\n<H3>Descriptors</H3>\n<BL>\n"
              "<LI style=\"margin-left: 0px;\">Mood</LI>\n"
              "<LI style=\"margin-left: 30px;\">&lt;3 & more</LI>\n"
              "<LI style=\"margin-left: 30px;\">Angry</LI>\n"
              "<LI style=\"margin-left: 60px;\">Furious</LI>\n"
              "<LI style=\"margin-left: 0px;\">Speed</LI>\n"
              "<LI style=\"margin-left: 30px;\">Fast</LI>\n"
              "</BL>\n<P>");
}
