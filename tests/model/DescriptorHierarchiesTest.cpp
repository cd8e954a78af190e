// The descriptor hierarchies as the model holds them: the project APD layout
// they are stored in, and the descriptor tree's store following every change.
#include "model/project/DescriptorHierarchies.h"

#include "model/canvas/Network.h"
#include "model/project/DescriptorTree.h"
#include "platform/TreeIterator.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string SaveLayout(const CDescriptorHierarchies& hierarchies) {
    std::ostringstream out;
    CTreeCtrlInterface::WriteTextRecords(out, hierarchies.CollectLayout());
    return out.str();
}

bool LoadLayout(CDescriptorHierarchies& hierarchies, const std::string& text) {
    std::istringstream in(text);
    std::vector<CTreeCtrlInterface::Record> records;
    if (!CTreeCtrlInterface::ReadTextRecords(in, records))
        return false;
    hierarchies.LoadLayout(records);
    return true;
}

// The store's items as "depth name image", in pre-order.
std::string Items(const CPolyTreeCtrl& tree) {
    std::string out;
    for (CTreeIterator it(tree); !it.IsDone(); it.Next())
        out += std::to_string(tree.GetItemDepth(it.GetItem())) + " " + tree.GetItemText(it.GetItem()).str() + " " +
               std::to_string(tree.GetItemImage(it.GetItem())) + "\n";
    return out;
}

}  // namespace

TEST(DescriptorHierarchies, ALayoutReadAndWrittenAgainKeepsItsBytes) {
    // Mood (Calm, Angry / Furious) and Speed; a name used twice finds its parent
    // among the latest items of that name; images as odd as a hand-edited file
    // has them (two marks in one hierarchy, a descriptor drawn as a root) stay.
    const std::string layout =
        "6\n"
        "4 Mood 2 2 26 Project 'Demo' Descriptors\n"
        "4 Calm 5 5 4 Mood\n"
        "5 Angry 5 5 4 Mood\n"
        "7 Furious 0 1 5 Angry\n"
        "5 Speed 3 3 26 Project 'Demo' Descriptors\n"
        "4 Fast 4 4 5 Speed\n";
    CDescriptorHierarchies hierarchies;
    hierarchies.Reset("Demo");
    ASSERT_TRUE(LoadLayout(hierarchies, layout));
    ASSERT_EQ(hierarchies.GetHierarchyCount(), 2);
    EXPECT_EQ(hierarchies.GetHierarchy(0)->GetChild(1)->GetChild(0)->GetName(), "Furious");
    EXPECT_EQ(SaveLayout(hierarchies), layout);

    CDescriptorHierarchies again;
    again.Reset("Demo");
    ASSERT_TRUE(LoadLayout(again, SaveLayout(hierarchies)));
    EXPECT_EQ(SaveLayout(again), layout);
    // The first mark of a hierarchy in pre-order is its value.
    CStringArray values = again.GetActiveValues();
    ASSERT_EQ(values.GetSize(), 2);
    EXPECT_EQ(values.GetAt(0), "Calm");
    EXPECT_EQ(values.GetAt(1), "Speed");
}

TEST(DescriptorHierarchies, ADamagedLayoutAddsNothing) {
    CDescriptorHierarchies hierarchies;
    hierarchies.Reset("Demo");
    for (const char* damaged : {"", "x\n", "2\n4 Mood 2 2 4 Root\n", "1\n9 Mood 2 2 4 Root\n", "1\n4 Mood 2\n"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(LoadLayout(hierarchies, damaged));
        EXPECT_EQ(hierarchies.GetHierarchyCount(), 0);
    }
}

TEST(DescriptorHierarchies, TheTreeFollowsEveryChangeAndKeepsWhatItShowed) {
    CDescriptorHierarchies hierarchies;
    CPolyTreeCtrl tree(hierarchies);
    hierarchies.Reset("Demo");
    CDescriptorItem& mood = hierarchies.InsertHierarchy("Mood", true);
    CDescriptorItem& angry = *hierarchies.InsertDescriptor(mood, "Angry");
    hierarchies.InsertDescriptor(angry, "Furious");
    CDescriptorItem& speed = hierarchies.InsertHierarchy("Speed", false);
    CDescriptorItem& fast = *hierarchies.InsertDescriptor(speed, "Fast");
    EXPECT_EQ(Items(tree),
              "0 Project 'Demo' Descriptors 0\n1 Mood 3\n2 Angry 4\n3 Furious 4\n1 Speed 2\n2 Fast 4\n");

    // The store shows a move by showing one of the two again at its place; that
    // one stays open and selected as it was, the other keeps its item.
    tree.Expand(tree.FindTreeItem(&speed), TVE_EXPAND);
    tree.SetItemState(tree.FindTreeItem(&fast), TVIS_SELECTED, TVIS_SELECTED);
    const HTREEITEM hMood = tree.FindTreeItem(&mood);
    CDescriptorHierarchies::Edits edits;
    ASSERT_TRUE(hierarchies.Move(mood, false, edits));
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].nKind, kHierarchyMoved);
    EXPECT_EQ(edits[0].nIndex, 0);
    EXPECT_EQ(edits[0].nValue, 1);
    EXPECT_EQ(Items(tree),
              "0 Project 'Demo' Descriptors 0\n1 Speed 2\n2 Fast 4\n1 Mood 3\n2 Angry 4\n3 Furious 4\n");
    EXPECT_EQ(tree.FindTreeItem(&mood), hMood);
    EXPECT_TRUE(tree.IsExpanded(tree.FindTreeItem(&speed)));
    EXPECT_TRUE(tree.IsSelected(tree.FindTreeItem(&fast)));
    EXPECT_FALSE(hierarchies.Move(mood, false, edits));   // already last

    // Marks, renames and deletions reach the store; a reload rebuilds it.
    hierarchies.SelectActive(angry);
    hierarchies.Rename(speed, "Pace");
    hierarchies.Delete(*angry.GetChild(0));
    EXPECT_EQ(Items(tree), "0 Project 'Demo' Descriptors 0\n1 Pace 2\n2 Fast 4\n1 Mood 2\n2 Angry 5\n");
    hierarchies.Reset("Other");
    hierarchies.AddEmptyHierarchy();
    EXPECT_EQ(Items(tree), "0 Project 'Other' Descriptors 0\n1 Empty 3\n");
    EXPECT_TRUE(tree.IsExpanded(tree.GetRootItem()));
}

namespace {

// A canvas's values after the edits a change answered.
std::vector<std::string> Follow(std::vector<std::string> values, const CDescriptorHierarchies::Edits& edits) {
    CNetwork canvas;
    CStringArray indices;
    for (const std::string& v : values)
        indices.Add(CString(v));
    canvas.SetIndices(indices);
    for (const CHierarchyEdit& edit : edits)
        canvas.ApplyHierarchyEdit(edit);
    std::vector<std::string> out;
    for (int i = 0; i < canvas.GetIndices().GetSize(); ++i)
        out.push_back(canvas.GetIndices().GetAt(i).str());
    return out;
}

}  // namespace

TEST(DescriptorHierarchies, ADropMovesSubtreesAndTheCanvasesFollow) {
    struct Case {
        const char* pszMoved;
        const char* pszTarget;     // null: the root
        const char* pszItems;      // "depth name image" after the drop
        std::vector<std::string> canvas;   // from {Empty, Angry}
    };
    const Case cases[] = {
        // Into another hierarchy: it takes the value along; Mood falls back.
        {"Angry", "Empty", "1 Empty 2\n2 Angry 5\n1 Mood 3\n2 Calm 4\n", {"Empty", "Mood"}},
        // A hierarchy below another leaves the canvases.
        {"Mood", "Empty", "1 Empty 3\n2 Mood 4\n3 Angry 4\n3 Calm 4\n", {"Empty"}},
        // A descriptor onto the root joins them as a hierarchy of its own.
        {"Calm", nullptr, "1 Empty 3\n1 Mood 2\n2 Angry 5\n1 Calm 3\n", {"Empty", "Angry", "Calm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszMoved);
        CDescriptorHierarchies hierarchies;
        CPolyTreeCtrl tree(hierarchies);
        hierarchies.Reset("Demo");
        hierarchies.AddEmptyHierarchy();
        CDescriptorItem& mood = hierarchies.InsertHierarchy("Mood", false);
        hierarchies.SelectActive(*hierarchies.InsertDescriptor(mood, "Angry"));
        hierarchies.InsertDescriptor(mood, "Calm");
        CDescriptorItem* pMoved = CDescriptorHierarchies::FindItem(c.pszMoved, hierarchies.GetRoot());
        CDescriptorItem& target =
            c.pszTarget ? *CDescriptorHierarchies::FindItem(c.pszTarget, hierarchies.GetRoot()) : hierarchies.GetRoot();
        const CDescriptorHierarchies::Edits edits = hierarchies.MoveUnder({pMoved}, target);
        EXPECT_EQ(Items(tree), "0 Project 'Demo' Descriptors 0\n" + std::string(c.pszItems));
        EXPECT_EQ(Follow({"Empty", "Angry"}, edits), c.canvas);
    }
}

TEST(DescriptorHierarchies, AnItemDroppedWithItsParentLandsInTheTargetToo) {
    CDescriptorHierarchies hierarchies;
    CPolyTreeCtrl tree(hierarchies);
    hierarchies.Reset("Demo");
    hierarchies.AddEmptyHierarchy();
    CDescriptorItem& mood = hierarchies.InsertHierarchy("Mood", true);
    CDescriptorItem& angry = *hierarchies.InsertDescriptor(mood, "Angry");
    CDescriptorItem& furious = *hierarchies.InsertDescriptor(angry, "Furious");
    hierarchies.MoveUnder({&angry, &furious}, *hierarchies.GetHierarchy(0));
    EXPECT_EQ(Items(tree), "0 Project 'Demo' Descriptors 0\n1 Empty 3\n2 Furious 4\n2 Angry 4\n1 Mood 3\n");
}
