// The descriptor hierarchies as the model holds them: the project APD layout
// they are stored in, and the descriptor tree's store following every change.
#include "model/project/DescriptorHierarchies.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Network.h"
#include "model/project/DescriptorValues.h"
#include "model/project/DescriptorTree.h"
#include "platform/TreeIterator.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Exercises descriptor hierarchies, the tree control built over them, and the value lists of
// canvases that name descriptors. Layout text goes through CTreeCtrlInterface records in both
// directions, and Items prints the tree so that one string comparison covers names, depths and
// images. Tests of moves and deletions take a GetDescriptorShape snapshot before the change and
// another after it, because the mapping needs both. MapDescriptorValues handles a single list;
// PlanDescriptorFollow and ApplyDescriptorFollow do the same for whole behaviors, with the clash
// check between planning and applying.
std::string SaveLayout(const CDescriptorHierarchies& hierarchies) {
    std::ostringstream out;
    CTreeCtrlInterface::WriteTextRecords(out, hierarchies.CollectLayout());
    return out.str();
}

// The records are parsed completely before the hierarchies are touched, so a text that fails
// halfway adds nothing.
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
    // Reset names the root "Project 'Demo' Descriptors", the 26-character parent that the layout's
    // top records refer to.
    hierarchies.Reset("Demo");
    ASSERT_TRUE(LoadLayout(hierarchies, layout));
    ASSERT_EQ(hierarchies.GetHierarchyCount(), 2);
    EXPECT_EQ(hierarchies.GetHierarchy(0)->GetChild(1)->GetChild(0)->GetName(), "Furious");
    EXPECT_EQ(SaveLayout(hierarchies), layout);

    CDescriptorHierarchies again;
    again.Reset("Demo");
    // Loading the saved text, not the original, shows that the written form can be read back on
    // its own.
    ASSERT_TRUE(LoadLayout(again, SaveLayout(hierarchies)));
    EXPECT_EQ(SaveLayout(again), layout);
    // The first mark of a hierarchy in pre-order is its value.
    CStringArray values = again.GetActiveValues();
    ASSERT_EQ(values.GetSize(), 2);
    // Calm and Angry both carry the marked image 5; Calm comes first, so it wins. Speed's value is
    // its own name because its image is 3, a hierarchy marked itself.
    EXPECT_EQ(values.GetAt(0), "Calm");
    EXPECT_EQ(values.GetAt(1), "Speed");
}

TEST(DescriptorHierarchies, ADamagedLayoutAddsNothing) {
    CDescriptorHierarchies hierarchies;
    hierarchies.Reset("Demo");
    // The third text promises two records and has one. In the fourth, nine characters take in
    // "Mood 2 2 ", so 4 becomes an image and "Root" stands where the next number should be. The
    // last ends after its first image.
    for (const char* damaged : {"", "x\n", "2\n4 Mood 2 2 4 Root\n", "1\n9 Mood 2 2 4 Root\n", "1\n4 Mood 2\n"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(LoadLayout(hierarchies, damaged));
        EXPECT_EQ(hierarchies.GetHierarchyCount(), 0);
    }
}

TEST(DescriptorHierarchies, TheTreeFollowsEveryChangeAndKeepsWhatItShowed) {
    CDescriptorHierarchies hierarchies;
    // The tree is attached before Reset, so everything it shows below arrived through changes and
    // not through an initial fill.
    CPolyTreeCtrl tree(hierarchies);
    hierarchies.Reset("Demo");
    CDescriptorItem& mood = hierarchies.InsertHierarchy("Mood", true);
    CDescriptorItem& angry = *hierarchies.InsertDescriptor(mood, "Angry");
    hierarchies.InsertDescriptor(angry, "Furious");
    CDescriptorItem& speed = hierarchies.InsertHierarchy("Speed", false);
    CDescriptorItem& fast = *hierarchies.InsertDescriptor(speed, "Fast");
    // The images show the marks: 3 is a hierarchy that is its own value, 2 one that is not, and 4
    // an unmarked descriptor. Mood was inserted with true and Speed with false.
    EXPECT_EQ(Items(tree),
              "0 Project 'Demo' Descriptors 0\n1 Mood 3\n2 Angry 4\n3 Furious 4\n1 Speed 2\n2 Fast 4\n");

    // The store shows a move by showing one of the two again at its place; that
    // one stays open and selected as it was, the other keeps its item.
    tree.Expand(tree.FindTreeItem(&speed), TVE_EXPAND);
    tree.SetItemState(tree.FindTreeItem(&fast), TVIS_SELECTED, TVIS_SELECTED);
    // The handle is kept to prove that Mood's item survives the move; comparing names would not
    // notice an item deleted and inserted again.
    const HTREEITEM hMood = tree.FindTreeItem(&mood);
    CDescriptorHierarchies::Edits edits;
    ASSERT_TRUE(hierarchies.Move(mood, false, edits));
    ASSERT_EQ(edits.size(), 1u);
    // The edit records the hierarchy going from index 0 to index 1.
    EXPECT_EQ(edits[0].nKind, kHierarchyMoved);
    EXPECT_EQ(edits[0].nIndex, 0);
    EXPECT_EQ(edits[0].nValue, 1);
    EXPECT_EQ(Items(tree),
              "0 Project 'Demo' Descriptors 0\n1 Speed 2\n2 Fast 4\n1 Mood 3\n2 Angry 4\n3 Furious 4\n");
    EXPECT_EQ(tree.FindTreeItem(&mood), hMood);
    EXPECT_TRUE(tree.IsExpanded(tree.FindTreeItem(&speed)));
    EXPECT_TRUE(tree.IsSelected(tree.FindTreeItem(&fast)));
    // A move that cannot happen returns false, so a caller can tell it from a real change.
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

std::vector<std::string> Texts(const CStringArray& values) {
    std::vector<std::string> out;
    for (const CString& value : values)
        out.push_back(value.str());
    return out;
}

CStringArray Array(const std::vector<std::string>& values) {
    CStringArray out;
    for (const std::string& v : values)
        out.Add(CString(v));
    return out;
}

// A canvas's values once the hierarchies changed shape.
std::vector<std::string> Follow(const std::vector<std::string>& values, const CDescriptorShape& before,
                                const CDescriptorShape& after) {
    CStringArray mapped;
    // A false result means the list was not mapped. The marker text keeps that apart from a
    // mapping that happens to give the same values back, as {Empty, Calm} does in the first case.
    if (!MapDescriptorValues(Array(values), before, after, mapped))
        return {"(left alone)"};
    return Texts(mapped);
}

}  // namespace

TEST(DescriptorHierarchies, ADropMovesSubtreesAndTheCanvasesFollow) {
    // A canvas has one value per hierarchy, in hierarchy order. In the first case Angry replaces
    // Empty in the first place, and the second place, now without its value, takes the hierarchy's
    // name Mood. In the third case Calm gains a place of its own at the end, so {Empty, Calm}
    // becomes {Empty, Mood, Calm}.
    struct Case {
        const char* pszMoved;
        const char* pszTarget;     // null: the root
        const char* pszItems;      // "depth name image" after the drop
        std::vector<std::string> canvas;   // from {Empty, Angry}
        std::vector<std::string> other;    // from {Empty, Calm}
    };
    const Case cases[] = {
        // Into another hierarchy: the value goes along; Mood falls back.
        {"Angry", "Empty", "1 Empty 2\n2 Angry 5\n1 Mood 3\n2 Calm 4\n", {"Angry", "Mood"}, {"Empty", "Calm"}},
        // A hierarchy below another leaves the canvases; its descriptors go along.
        {"Mood", "Empty", "1 Empty 3\n2 Mood 4\n3 Angry 4\n3 Calm 4\n", {"Angry"}, {"Calm"}},
        // A descriptor onto the root joins them as a hierarchy of its own.
        {"Calm", nullptr, "1 Empty 3\n1 Mood 2\n2 Angry 5\n1 Calm 3\n", {"Empty", "Angry", "Calm"},
         {"Empty", "Mood", "Calm"}},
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
        // The shape has to be taken before the move, since the old places of the values cannot be
        // found from the changed hierarchies.
        const CDescriptorShape before = GetDescriptorShape(hierarchies);
        hierarchies.MoveUnder({pMoved}, target);
        const CDescriptorShape after = GetDescriptorShape(hierarchies);
        // Marks follow the drop as well: Angry keeps its mark under Empty, which loses its own,
        // but when all of Mood goes there Empty stays marked and Angry does not.
        EXPECT_EQ(Items(tree), "0 Project 'Demo' Descriptors 0\n" + std::string(c.pszItems));
        EXPECT_EQ(Follow({"Empty", "Angry"}, before, after), c.canvas);
        EXPECT_EQ(Follow({"Empty", "Calm"}, before, after), c.other);
        // One value does not fit the two hierarchies there were before, so the list is left as it
        // is.
        EXPECT_EQ(Follow({"Empty"}, before, after), (std::vector<std::string>{"(left alone)"}));
    }
}

namespace {

// Role (Guard, Scout) and Mood2 (Calm); Patrol, Flee and the read-only Guarded
// use them.
struct FollowFixture : ::testing::Test {
    void SetUp() override {
        hierarchies.Reset("Demo");
        CDescriptorItem& role = hierarchies.InsertHierarchy("Role", true);
        hierarchies.InsertDescriptor(role, "Guard");
        hierarchies.InsertDescriptor(role, "Scout");
        hierarchies.InsertDescriptor(hierarchies.InsertHierarchy("Mood2", true), "Calm");
        Add("Patrol", {{"Role", "Mood2"}, {"Guard", "Mood2"}, {"Scout", "Mood2"}}, false);
        Add("Flee", {{"Scout", "Calm"}, {"Guard", "Calm"}}, false);
        Add("Guarded", {{"Scout", "Mood2"}}, true);
    }
    // Each inner list becomes one network of the behavior, with its values in the order Role, then
    // Mood2.
    void Add(const char* pszName, const std::vector<std::vector<std::string>>& canvases, bool bReadOnly) {
        auto pBehavior = std::make_unique<CBehavior>();
        pBehavior->SetName(pszName);
        for (const auto& values : canvases) {
            auto pNetwork = std::make_unique<CNetwork>();
            pNetwork->SetIndices(Array(values));
            pBehavior->AddPolymorphism(std::move(pNetwork));
        }
        pBehavior->SetReadOnly(bReadOnly);
        behaviors.AddBehavior(std::move(pBehavior));
    }
    // The result of the search is used unchecked, so the name must be one that SetUp added.
    std::vector<std::vector<std::string>> Canvases(const char* pszName) const {
        std::vector<std::vector<std::string>> out;
        for (const auto& pNetwork : behaviors.FindBehavior(pszName)->GetPolymorphisms())
            out.push_back(Texts(pNetwork->GetIndices()));
        return out;
    }
    CDescriptorItem& Find(const char* pszName) { return *CDescriptorHierarchies::FindItem(pszName, hierarchies.GetRoot()); }

    CDescriptorHierarchies hierarchies;
    CBehaviorComposite behaviors;
};

}  // namespace

TEST_F(FollowFixture, EveryWritableBehavioursCanvasesFollowADropBetweenHierarchies) {
    const CDescriptorShape before = GetDescriptorShape(hierarchies);
    hierarchies.MoveUnder({&Find("Scout")}, Find("Mood2"));
    // Patrol's {Scout, Mood2} becomes {Role, Scout}: Role's place falls back to its own name, and
    // Scout replaces the bare name Mood2. In Flee's {Scout, Calm} the second place already holds a
    // descriptor, so Calm stays and the result is {Role, Calm}.
    const CDescriptorFollowPlan plan = PlanDescriptorFollow(behaviors, before, GetDescriptorShape(hierarchies));
    ASSERT_TRUE(plan.strClash.IsEmpty());
    // Patrol's Scout canvas, and Flee's (Calm stays, Scout gives way), are the changes.
    ASSERT_EQ(plan.changes.size(), 2u);
    EXPECT_EQ(plan.changes[0].strBehavior, "Patrol");
    EXPECT_EQ(Texts(plan.changes[0].newValues), (std::vector<std::string>{"Role", "Scout"}));
    ApplyDescriptorFollow(behaviors, plan);
    EXPECT_EQ(Canvases("Patrol"), (std::vector<std::vector<std::string>>{
                                      {"Role", "Mood2"}, {"Guard", "Mood2"}, {"Role", "Scout"}}));
    EXPECT_EQ(Canvases("Flee"), (std::vector<std::vector<std::string>>{{"Role", "Calm"}, {"Guard", "Calm"}}));
    // Guarded has the same values as the Patrol canvas that changed, so being read-only is the
    // only reason it stays out of the plan.
    EXPECT_EQ(Canvases("Guarded"), (std::vector<std::vector<std::string>>{{"Scout", "Mood2"}}));
    EXPECT_TRUE(behaviors.FindBehavior("Patrol")->IsModified());
    EXPECT_FALSE(behaviors.FindBehavior("Guarded")->IsModified());
}

TEST_F(FollowFixture, DeletionsFallBackUnlessTwoCanvasesWouldBecomeAlike) {
    // Deleting Guard would turn Patrol's {Guard, Mood2} into {Role, Mood2}, which it already has.
    // Deleting Mood2 removes the second place, and deleting Calm puts Mood2 back there; both leave
    // the canvases of each behavior distinct.
    struct Case {
        const char* pszDeleted;
        const char* pszClash;
        std::vector<std::vector<std::string>> flee;   // after, when applied
    } cases[] = {
        {"Guard", "Patrol", {{"Scout", "Calm"}, {"Guard", "Calm"}}},   // Patrol's Guard canvas would be its Role one
        {"Mood2", "", {{"Scout"}, {"Guard"}}},
        {"Calm", "", {{"Scout", "Mood2"}, {"Guard", "Mood2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszDeleted);
        // The framework ran SetUp once before the first case. The hierarchies are reset inside it
        // but the behaviors are not, so without this they would pile up under the same names.
        behaviors.DeleteAll();
        SetUp();
        const CDescriptorShape before = GetDescriptorShape(hierarchies);
        hierarchies.Delete(Find(c.pszDeleted));
        const CDescriptorFollowPlan plan = PlanDescriptorFollow(behaviors, before, GetDescriptorShape(hierarchies));
        EXPECT_EQ(plan.strClash, c.pszClash);
        if (plan.strClash.IsEmpty())
            ApplyDescriptorFollow(behaviors, plan);
        // In the clash case Flee must be unchanged, which also shows that planning by itself
        // writes nothing.
        EXPECT_EQ(Canvases("Flee"), c.flee);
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
    // Furious is both named in the list and carried along inside Angry. It ends directly under
    // Empty as Angry's sibling, listed above it, and no longer as its child.
    hierarchies.MoveUnder({&angry, &furious}, *hierarchies.GetHierarchy(0));
    EXPECT_EQ(Items(tree), "0 Project 'Demo' Descriptors 0\n1 Empty 3\n2 Furious 4\n2 Angry 4\n1 Mood 3\n");
}
