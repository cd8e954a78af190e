// The catalog tree: skeleton, sections, filling from a small catalog at each
// file version, lookups, modified flags and read-only guards.
#include "model/project/CatalogTree.h"

#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/project/TreeCtrlInterface.h"
#include "model/decl/TypeManager.h"
#include "platform/TreeIterator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Lists the items below hStart depth first, one per line, indented by two spaces per level and
// with the image number in brackets. hStart itself is left out; null starts at the top level. An
// explicit stack takes the place of recursion.
std::string Dump(const CTreeCtrl& tree, HTREEITEM hStart) {
    std::string out;
    std::vector<std::pair<HTREEITEM, int>> stack;
    // Siblings are pushed last to first, because the stack returns them in reverse; that way the
    // first sibling is printed first. The inner loop does the same for children.
    for (HTREEITEM h = tree.GetLastChildItem(hStart); h; h = tree.GetPrevSiblingItem(h))
        stack.emplace_back(h, 0);
    while (!stack.empty()) {
        auto [h, depth] = stack.back();
        stack.pop_back();
        out += std::string(size_t(depth) * 2, ' ') + tree.GetItemText(h).str() + " [" +
               std::to_string(tree.GetItemImage(h)) + "]\n";
        for (HTREEITEM c = tree.GetLastChildItem(h); c; c = tree.GetPrevSiblingItem(c))
            stack.emplace_back(c, depth + 1);
    }
    return out;
}

// The text form of a folder layout, lengths counted for us.
struct Rec { const char* text; int image; const char* parent; };
// Writes the record count, then per record the text's length, the text, the image twice, and the
// parent's length and text. {"Go", 2, "Motion"} becomes "2 Go 2 2 6 Motion". The lengths let texts
// hold spaces: "dist : integer" is written with 14 in front.
std::string Layout(std::initializer_list<Rec> records) {
    std::string out = std::to_string(records.size()) + "\n";
    for (const Rec& r : records)
        out += std::to_string(strlen(r.text)) + " " + r.text + " " + std::to_string(r.image) + " " +
               std::to_string(r.image) + " " + std::to_string(strlen(r.parent)) + " " + r.parent + "\n";
    return out;
}

// Takes direct children only, in their present order, so what lies inside a subfolder does not
// appear.
Texts Children(const CTreeCtrl& tree, HTREEITEM hParent) {
    Texts out;
    for (HTREEITEM h = tree.GetChildItem(hParent); h; h = tree.GetNextSiblingItem(h))
        out.push_back(tree.GetItemText(h).str());
    return out;
}

std::unique_ptr<CFunction> Declaration(const char* name, int nReturnType, bool bCore = false,
                                       std::initializer_list<const char*> params = {}) {
    auto f = std::make_unique<CFunction>();
    f->SetName(name);
    f->SetReturnType(nReturnType);
    f->SetCore(bCore);
    // Descriptions are derived from the names, so the tip checks can tell which object a tip came
    // from.
    f->SetDescription(CString("about ") + name);
    for (const char* p : params) {
        auto param = std::make_unique<CParam>();
        param->SetName(p);
        param->SetType(6);
        param->SetDescription(CString("about ") + p);
        f->GetParams().Add(std::move(param));
    }
    return f;
}

template <class T>
T* AddVariable(CVariables<T>& list, const char* name, int nType, const char* value = "") {
    auto v = std::make_unique<T>();
    v->SetName(name);
    v->SetType(nType);
    v->SetInitialValue(value);
    v->SetDescription(CString("about ") + name);
    return list.Add(std::move(v));
}

// Records what the tree reports to its host, so that tests can check it afterwards. A rename is
// kept as "old>new", and each behavior the tree asks for is noted by name before an otherwise
// empty function is returned.
struct Host : CCatTreeHost {
    void SetProjectModified(BOOL b) override { projectModified = b; }
    void OnBehaviorRenamed(const CString& a, const CString& b) override { renamed = (a + ">" + b).str(); }
    std::unique_ptr<CFunction> CreateEmptyBehavior(const CString& name) override {
        created.push_back(name.str());
        auto f = std::make_unique<CFunction>();
        f->SetName(name);
        return f;
    }
    BOOL projectModified = FALSE;
    std::string renamed;
    Texts created;
};

// The plain BOOL fields let the guard test choose a flag by member pointer and clear the whole set
// by assigning a new Flags.
struct Flags : CReadOnlyFlagsSource {
    BOOL IsBaseDatReadOnly() const override { return baseDat; }
    BOOL IsProjectApdReadOnly() const override { return projectApd; }
    BOOL IsBaseTpdReadOnly() const override { return baseTpd; }
    BOOL IsProjectTpdReadOnly() const override { return projectTpd; }
    BOOL IsDqxReadOnly() const override { return dqx; }
    BOOL IsCurrentBehaviorReadOnly() const override { return FALSE; }
    BOOL baseDat = FALSE, projectApd = FALSE, baseTpd = FALSE, projectTpd = FALSE, dqx = FALSE;
};

// A small project: core Move and IsIdle, project Go and Near, a module "Robot",
// behaviours Main (with a parameter) and Patrol, a string global, a constant
// and a user enum.
struct CatalogTree : ::testing::Test {
    void SetUp() override {
        types.AddBuiltInTypes();
        // Id 256 is the type given to nHue below, so that global is shown as "nHue : Color".
        types.AddTypeRecord("Color", 256, 14, 4, CString());
        SetCurrentTypeManager(&types);

        catalog.SetName("Demo");
        CModuleComposite& modules = catalog.GetModules();
        modules.GetCore().AddAction(Declaration("Move", -2, true, {"dist"}));
        modules.GetCore().AddPredicate(Declaration("IsIdle", 7, true));
        modules.GetProject().AddAction(Declaration("Go", -2, false, {"speed"}));
        modules.GetProject().AddPredicate(Declaration("Near", 7));
        auto robot = std::make_unique<CModule>("Robot");
        robot->AddAction(Declaration("Grab", -2));
        modules.AddModule(std::move(robot));
        catalog.GetBehaviorList().Add(Declaration("Main", -2, false, {"target"}));
        catalog.GetBehaviorList().Add(Declaration("Patrol", -2));
        AddVariable(catalog.GetGlobals(), "strName", 1, "abc");
        AddVariable(catalog.GetGlobals(), "nHue", 256);
        AddVariable(catalog.GetPolymorphicGlobals(), "gMood", 1, "x");
        AddVariable(catalog.GetConstants(), "MAX", 6, "10");
        AddVariable(catalog.GetConstants(), "TITLE", 1, "t");

        tree.SetHost(&host);
        tree.SetReadOnlyFlags(&flags);
        // Only the skeleton is built here. Each test calls FillFromCatalog itself, because the
        // file versions passed to it decide what is filled in.
        tree.BuildSkeleton();
        iface.SetTreeCtrl(&tree);
    }
    void TearDown() override { SetCurrentTypeManager(nullptr); }

    void LoadText(const std::string& text, HTREEITEM hStart, BOOL bFiltered) {
        std::istringstream in(text);
        // A failed ASSERT leaves only this helper; the calling test still goes on with the tree as
        // it is.
        ASSERT_TRUE(iface.LoadText(in, hStart, bFiltered));
    }

    CTypeManager types;
    CCatalog catalog;
    CCatTreeCtrl tree;
    CTreeCtrlInterface iface;
    Host host;
    Flags flags;
};

}  // namespace

// The root has no text yet, since the project name comes with the filling. Core and Project exist
// under Actions and Predicates before a catalog is known.
TEST_F(CatalogTree, SkeletonHasTheSectionsInOrder) {
    EXPECT_EQ(Dump(tree, nullptr),
              " [0]\n"
              "  Actions [1]\n"
              "    Core [15]\n"
              "    Project [15]\n"
              "  Predicates [1]\n"
              "    Core [15]\n"
              "    Project [15]\n"
              "  Behaviors [1]\n"
              "  Globals [1]\n"
              "    Polymorphic [12]\n"
              "  Constants [1]\n"
              "  Types [1]\n"
              "    Core Classes [12]\n");
    // The section item itself counts as being inside its section, and so does what lies below it.
    EXPECT_TRUE(tree.IsInActions(tree.m_hActions));
    EXPECT_TRUE(tree.IsInActions(tree.m_hCoreActions));
    EXPECT_FALSE(tree.IsInActions(tree.m_hPredicates));
    EXPECT_TRUE(tree.IsInGlobals(tree.m_hPolymorphic));
    EXPECT_TRUE(tree.IsFolderItem(tree.m_hCoreClasses));
    // A section can hold folders but is not one itself.
    EXPECT_FALSE(tree.IsFolderItem(tree.m_hTypes));
    EXPECT_EQ(tree.GetMainBehaviorName(), "");
}

TEST_F(CatalogTree, FillsANewStyleProjectFromItsLayouts) {
    // What the files of a current project hold below their sections.
    LoadText(Layout({{"Move", 10, "Core"}, {"dist : integer", 5, "Move"}}), tree.m_hCoreActions, FALSE);
    LoadText(Layout({{"IsIdle : boolean", 11, "Core"}}), tree.m_hCorePredicates, FALSE);
    // The stored parameter "old" differs from the catalog's "speed" on purpose, to show which of
    // the two wins for a project action.
    LoadText(Layout({{"Motion", 13, "Project"}, {"Go", 2, "Motion"}, {"old", 5, "Go"}}), tree.m_hProjectActions, TRUE);
    LoadText(Layout({{"Near : boolean", 4, "Project"}}), tree.m_hProjectPredicates, TRUE);
    LoadText(Layout({{"Lib", 13, "Behaviors"}, {"Main", 3, "Lib"}}), tree.m_hBehaviors, FALSE);
    // The handle has to be replaced along with the item, or m_hPolymorphic would name a deleted
    // one.
    tree.DeleteItem(tree.m_hPolymorphic);
    tree.m_hPolymorphic = tree.InsertItem("Polymorphic", 12, 12, tree.m_hGlobals);   // as the project file brings it
    LoadText(Layout({{"strName : string", 6, "Globals"}}), tree.m_hGlobals, FALSE);
    LoadText(Layout({{"MAX : integer", 9, "Constants"}}), tree.m_hConstants, FALSE);
    tree.InsertModuleItems("Robot");

    // The version arguments are core APD, project APD and DQX, in that order.
    tree.FillFromCatalog(&catalog, "Main", 12, 12, 20);

    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), "Project 'Demo' Catalog");
    EXPECT_TRUE(tree.IsExpanded(tree.GetRootItem()));
    // At these versions the stored layout is kept for actions: "old" stays below Go and is not
    // replaced by "speed". Robot comes without Grab, because filling adds no functions to a
    // module.
    EXPECT_EQ(Dump(tree, tree.m_hActions),
              "Core [15]\n"
              "  Move [10]\n"
              "    dist : integer [5]\n"
              "Project [15]\n"
              "  Motion [12]\n"
              "    Go [2]\n"
              "      old [5]\n"
              "Robot [15]\n");
    // Behaviour items get their parameters from the catalog; folders show closed.
    EXPECT_EQ(Dump(tree, tree.m_hBehaviors),
              "Lib [12]\n"
              "  Main [14]\n"
              "    target : integer [in] [5]\n");
    EXPECT_EQ(tree.GetMainBehaviorName(), "Main");
    // nHue is in the catalog but not in the stored layout, and at DQX 20 it is not added. gMood
    // lies inside Polymorphic, so it is not among these children.
    EXPECT_EQ(Children(tree, tree.m_hGlobals), (Texts{"Polymorphic", "strName : string"}));
    EXPECT_EQ(catalog.GetGlobals().GetAt(0)->GetInitialValue(), "abc");
    EXPECT_TRUE(host.created.empty());
}

TEST_F(CatalogTree, OldFilesGetTheItemsTheyNeverStored) {
    // Project APD 1, DQX 1: nothing was stored, everything comes from the catalog.
    tree.FillFromCatalog(&catalog, "Main", 1, 1, 1);
    // Go and Move are put directly below Actions, beside the Core and Project items and not inside
    // them, and sorted among them by name. Robot's Grab is not filled in at all.
    EXPECT_EQ(Children(tree, tree.m_hActions), (Texts{"Core", "Go", "Move", "Project"}));
    EXPECT_EQ(Children(tree, tree.m_hPredicates), (Texts{"Core", "IsIdle : boolean", "Near : boolean", "Project"}));
    EXPECT_EQ(Dump(tree, tree.m_hBehaviors),
              "Main [14]\n"
              "  target : integer [in] [5]\n"
              "Patrol [3]\n");
    // Here nHue does get an item, unlike with a current project, since at DQX 1 the globals are
    // taken from the catalog.
    EXPECT_EQ(Children(tree, tree.m_hGlobals), (Texts{"Polymorphic", "nHue : Color", "strName : string"}));
    EXPECT_TRUE(tree.GetChildItem(tree.m_hConstants) == nullptr);   // before APD 4 there were none
    EXPECT_EQ(tree.GetItemImage(tree.FindItem("Move", tree.m_hActions)), kCatCoreAction);
    EXPECT_EQ(tree.GetItemImage(tree.FindItem("Near : boolean", tree.m_hPredicates)), kCatPredicate);
}

// Old values are brought up to date before the filling (MigrateOldStoredValues);
// filling an old project's tree must not quote them a second time.
TEST_F(CatalogTree, FillingLeavesStoredValuesAsTheyAre) {
    // Both versions must leave the quotes alone: a value "abc" that already has them must not gain
    // another pair.
    for (int32_t nDqx : {5, 6}) {
        SCOPED_TRACE(nDqx);
        CCatalog fresh;
        AddVariable(fresh.GetGlobals(), "strName", 1, "\"abc\"");
        AddVariable(fresh.GetPolymorphicGlobals(), "gMood", 1, "\"x\"");
        AddVariable(fresh.GetConstants(), "TITLE", 1, "\"t\"");
        // A new skeleton in each turn keeps items made for the previous turn's catalog out of this
        // one, which is a new object each time.
        tree.BuildSkeleton();
        tree.FillFromCatalog(&fresh, "Main", 12, 12, nDqx);
        EXPECT_EQ(fresh.GetGlobals().GetAt(0)->GetInitialValue(), "\"abc\"");
        EXPECT_EQ(fresh.GetPolymorphicGlobals().GetAt(0)->GetInitialValue(), "\"x\"");
        EXPECT_EQ(fresh.GetConstants().GetAt(0)->GetInitialValue(), "\"t\"");
    }
}

TEST_F(CatalogTree, BehaviourItemsFollowTheCatalog) {
    // "Gone" has no behaviour and goes with its subtree; the missing main
    // behaviour is made afresh; names match case-sensitively.
    LoadText(Layout({{"Lib", 12, "Behaviors"}, {"Gone", 3, "Lib"}, {"p : float", 5, "Gone"}, {"main", 3, "Lib"}, {"Start", 3, "Behaviors"}}),
             tree.m_hBehaviors, FALSE);
    tree.FillFromCatalog(&catalog, "Start", 12, 12, 20);
    // "main" is dropped because the catalog has "Main", which leaves Lib empty but in place. Main
    // and Patrol get no items, since the layout did not have them.
    EXPECT_EQ(Dump(tree, tree.m_hBehaviors),
              "Lib [12]\n"
              "Start [14]\n");
    EXPECT_EQ(host.created, (Texts{"Start"}));
    // The function made by the host is also added to the catalog, so the new item has an object
    // behind it.
    EXPECT_TRUE(catalog.GetBehaviorList().FindByName("Start"));
}

TEST_F(CatalogTree, ProjectFileBringsTheOnlyPolymorphicFolder) {
    // Kept so that the test can later ask whether the skeleton's own folder is gone, after
    // m_hPolymorphic has moved to the one from the file.
    const HTREEITEM hSkeleton = tree.m_hPolymorphic;
    LoadText(Layout({{"Polymorphic", 12, "Globals"}, {"Misc", 12, "Globals"}}), tree.m_hGlobals, FALSE);
    tree.FillFromCatalog(&catalog, "Main", 12, 12, 8);
    // The folders keep the order of the layout; sorting would have put Misc first.
    EXPECT_EQ(Children(tree, tree.m_hGlobals), (Texts{"Polymorphic", "Misc"}));
    EXPECT_FALSE(tree.ItemExists(hSkeleton));
    EXPECT_EQ(tree.GetParentItem(tree.m_hPolymorphic), tree.m_hGlobals);

    // A file without one keeps the skeleton's.
    tree.BuildSkeleton();
    tree.FillFromCatalog(&catalog, "Main", 12, 12, 20);
    EXPECT_EQ(Children(tree, tree.m_hGlobals), (Texts{"Polymorphic"}));
    EXPECT_TRUE(tree.ItemExists(tree.m_hPolymorphic));
}

TEST_F(CatalogTree, OldCoreAndProjectFilesAreConverted) {
    // Core APD 8 nested the core items under a second "Core"; project APD 8 kept "Core Actions".
    const HTREEITEM hInner = tree.InsertItem("Core", kCatModule, kCatModule, tree.m_hCoreActions);
    tree.InsertItem("dist : integer", kCatParameter, kCatParameter,
                    tree.InsertItem("Move", kCatCoreAction, kCatCoreAction, hInner));
    tree.InsertItem("Core Actions", kCatFolderClosed, kCatFolderClosed, tree.m_hActions);
    tree.FillFromCatalog(&catalog, "Main", 8, 8, 20);
    EXPECT_EQ(Dump(tree, tree.m_hActions),
              "Core [15]\n"
              "  Move [10]\n"
              "    dist : integer [5]\n"
              "Project [15]\n");
    // The handle must end on a direct child of Actions. Were it left on a removed or nested item,
    // later additions to Core would go astray.
    EXPECT_EQ(tree.GetParentItem(tree.m_hCoreActions), tree.m_hActions);
    // Move is found below the surviving Core item, so its subtree was carried over and not rebuilt
    // elsewhere.
    EXPECT_TRUE(tree.IsInCoreActions(tree.FindItem("Move", tree.m_hActions)));
}

TEST_F(CatalogTree, PredicateTextsAndParametersAreRefreshedForOldProjectFiles) {
    LoadText(Layout({{"Go", 2, "Project"}}), tree.m_hProjectActions, FALSE);
    LoadText(Layout({{"Near", 4, "Project"}}), tree.m_hProjectPredicates, FALSE);
    // Only the project APD version is old here. At 3 the parameters and the return type are taken
    // from the catalog, whereas at 12 the stored items stay as they were.
    tree.FillFromCatalog(&catalog, "Main", 12, 3, 20);
    EXPECT_EQ(Dump(tree, tree.m_hProjectActions),
              "Go [2]\n"
              "  speed : integer [in] [5]\n");
    EXPECT_EQ(Dump(tree, tree.m_hProjectPredicates), "Near : boolean [4]\n");
}

// "_x" shows how case is ignored: in lower case the underscore comes before b and g, in upper case
// it would come after B and G and "_x" would be last.
TEST_F(CatalogTree, SortsFoldersFirstThenIgnoringCase) {
    for (const char* s : {"Gamma", "beta", "_x"})
        tree.InsertItem(s, kCatBehavior, kCatBehavior, tree.m_hBehaviors);
    tree.InsertItem("zz folder", kCatFolderClosed, kCatFolderClosed, tree.m_hBehaviors);
    tree.SortItemChildren(tree.m_hBehaviors);
    EXPECT_EQ(Children(tree, tree.m_hBehaviors), (Texts{"zz folder", "_x", "beta", "Gamma"}));
    // Modules sort among the other items by name.
    tree.InsertModuleItems("Alpha");
    EXPECT_EQ(Children(tree, tree.m_hActions), (Texts{"Alpha", "Core", "Project"}));
}

TEST_F(CatalogTree, ItemsLeadToTheirObjects) {
    tree.FillFromCatalog(&catalog, "Main", 1, 1, 1);
    // The item text carries the return type, so the lookup has to strip it to get from "Near :
    // boolean" to the function Near.
    const HTREEITEM hNear = tree.FindItem("Near : boolean", tree.m_hPredicates);
    const HTREEITEM hMain = tree.FindItem("Main", tree.m_hBehaviors);
    const HTREEITEM hTarget = tree.FindItem("target : integer [in]", hMain);
    const HTREEITEM hGlobal = tree.FindItem("strName : string", tree.m_hGlobals);
    const HTREEITEM hRobot = tree.FindChildItem("Robot", tree.m_hActions);
    ASSERT_TRUE(hNear && hMain && hTarget && hGlobal);
    EXPECT_EQ(tree.GetObjectOfItem(hNear)->GetName(), "Near");
    EXPECT_EQ(tree.GetParamOfItem(hTarget)->GetName(), "target");
    EXPECT_EQ(tree.GetGlobalOfItem(hGlobal)->GetName(), "strName");
    // The version-1 fill puts Go directly below Actions, where it belongs to no module. This
    // second item below Project gives the module lookup something to find.
    const HTREEITEM hGo = tree.InsertItem("Go", kCatAction, kCatAction, tree.m_hProjectActions);
    EXPECT_EQ(tree.GetModuleOfItem(hGo), &catalog.GetModules().GetProject());
    EXPECT_EQ(tree.GetModuleOfItem(tree.FindItem("Go", tree.m_hActions)), nullptr);   // version 1 filled it outside
    EXPECT_FALSE(hRobot);   // the module items are made by the module reader
    EXPECT_EQ(tree.GetModuleOfItem(tree.m_hCoreActions), &catalog.GetModules().GetCore());
    CString tip;
    tree.GetItemTip(hTarget, tip);
    EXPECT_EQ(tip, "about target");
    // The width is set as a side effect of GetItemTip, so it must be read after each call: 1000
    // for the parameter, 250 for the predicate below.
    EXPECT_EQ(tree.GetTipMaxWidth(), 1000);
    tip.Empty();
    tree.GetItemTip(hNear, tip);
    EXPECT_EQ(tip, "about Near");
    EXPECT_EQ(tree.GetTipMaxWidth(), 250);

    // An item whose object is gone finds nothing.
    const HTREEITEM hStale = tree.InsertItem("Vanished", kCatAction, kCatAction, tree.m_hProjectActions);
    // Items are resolved by their text when asked, so a name unknown to the catalog gives null.
    EXPECT_FALSE(tree.GetObjectOfItem(hStale));
}

TEST_F(CatalogTree, PolymorphicItemsStandFirstInCatalogOrder) {
    // Added before the filling and after gMood, so the catalog order is gMood, gSpeed.
    AddVariable(catalog.GetPolymorphicGlobals(), "gSpeed", 1);
    tree.FillFromCatalog(&catalog, "Main", 12, 12, 20);
    // Three things are prepared for the refresh: a subfolder that must survive, an item without a
    // global that must go, and an open folder image that must not be reset.
    tree.InsertItem("Sub", kCatFolderOpen, kCatFolderOpen, tree.m_hPolymorphic);
    tree.InsertItem("gOld : string", kCatPolymorphicGlobal, kCatPolymorphicGlobal, tree.m_hPolymorphic);
    tree.SetItemImage(tree.m_hPolymorphic, kCatFolderOpen, kCatFolderOpen);
    tree.RefreshPolymorphicGlobals();
    EXPECT_EQ(Children(tree, tree.m_hPolymorphic), (Texts{"gMood : string", "gSpeed : string", "Sub"}));
    EXPECT_EQ(tree.GetItemImage(tree.m_hPolymorphic), kCatFolderOpen);
}

TEST_F(CatalogTree, UserTypedTextsFollowRenamedTypes) {
    tree.FillFromCatalog(&catalog, "Main", 1, 1, 1);
    ASSERT_TRUE(tree.FindItem("nHue : Color", tree.m_hGlobals));
    // The record is added under the same id, 256, so the type now has a new name while nHue's item
    // still shows the old one. Relabelling reads the name through the id.
    types.AddTypeRecord("Colour", 256, 14, 4, CString());
    tree.RelabelUserTypeItems();
    EXPECT_TRUE(tree.FindItem("nHue : Colour", tree.m_hGlobals));
    EXPECT_TRUE(tree.FindItem("strName : string", tree.m_hGlobals));
}

TEST_F(CatalogTree, UpdatedFunctionItemsRenameAndResort) {
    tree.FillFromCatalog(&catalog, "Main", 1, 1, 1);
    CFunction* pPatrol = catalog.GetBehaviorList().FindByName("Patrol");
    const HTREEITEM hPatrol = tree.FindItem("Patrol", tree.m_hBehaviors);
    // The item still shows "Patrol" at this point. Once the function has changed, that text is the
    // one place the old name remains, which is how the host can be told both names.
    pPatrol->SetName("Alert");
    pPatrol->GetParams().Add(std::make_unique<CParam>())->SetName("level");
    tree.UpdateFunctionItem(hPatrol, *pPatrol);
    EXPECT_EQ(host.renamed, "Patrol>Alert");
    // Alert now stands before Main, so the update also sorts the siblings. hPatrol stays valid
    // through it, as the next check uses it.
    EXPECT_EQ(Children(tree, tree.m_hBehaviors), (Texts{"Alert", "Main"}));
    EXPECT_EQ(Children(tree, hPatrol), (Texts{"level : integer [in]"}));
}

TEST_F(CatalogTree, ClearingTypesKeepsTheCoreClassesItem) {
    // A failed project TPD loses only its own layout; a failed base.tpd empties
    // Core Classes. Either way the item that new core classes go to stays.
    const HTREEITEM hCoreClasses = tree.m_hCoreClasses;
    LoadText(Layout({{"Shapes", 12, "Core Classes"}}), tree.m_hCoreClasses, FALSE);
    LoadText(Layout({{"Colors", 12, "Types"}}), tree.m_hTypes, FALSE);

    // FALSE drops the project's own items but spares Core Classes with its contents; TRUE empties
    // that as well and leaves just the item.
    tree.ClearTypes(FALSE);
    EXPECT_EQ(Dump(tree, tree.m_hTypes), "Core Classes [12]\n  Shapes [12]\n");
    tree.ClearTypes(TRUE);
    EXPECT_EQ(Dump(tree, tree.m_hTypes), "Core Classes [12]\n");
    // The handle must be the same one as before, and not merely that of a new item with the same
    // text.
    EXPECT_EQ(tree.m_hCoreClasses, hCoreClasses);
    EXPECT_TRUE(tree.ItemExists(tree.m_hCoreClasses));
    EXPECT_TRUE(tree.IsInCoreClasses(tree.m_hCoreClasses));
}

TEST_F(CatalogTree, EachSectionMarksItsOwnFile) {
    tree.FillFromCatalog(&catalog, "Main", 1, 1, 1);
    // The version-1 fill puts Move outside Core, so an item is made below Core to reach the base
    // file's flag.
    tree.MarkSectionModified(tree.InsertItem("Move", kCatCoreAction, kCatCoreAction, tree.m_hCoreActions), TRUE);
    EXPECT_TRUE(catalog.IsBaseApdModified());
    // The flags stay set from step to step, so this has to be checked before the constants mark
    // the same file.
    EXPECT_FALSE(catalog.IsProjectApdModified());
    tree.MarkSectionModified(tree.m_hConstants, TRUE);
    EXPECT_TRUE(catalog.IsProjectApdModified());
    tree.MarkSectionModified(tree.m_hCoreClasses, TRUE);
    EXPECT_TRUE(catalog.IsBaseTpdModified());
    tree.MarkSectionModified(tree.m_hTypes, FALSE);   // the project TPD is always marked
    EXPECT_TRUE(catalog.IsProjectTpdModified());
    // The APD and TPD sections mark their own files and leave the host alone. This must come
    // before the behaviors are marked, as they set the host's flag.
    EXPECT_FALSE(host.projectModified);
    tree.MarkSectionModified(tree.m_hBehaviors, FALSE);
    EXPECT_TRUE(host.projectModified);
}

TEST_F(CatalogTree, EachSectionIsGuardedByItsFile) {
    tree.FillFromCatalog(&catalog, "Main", 1, 1, 1);
    tree.InsertModuleItems("Robot");
    // InsertModuleItems makes just the module items, so the function below Robot is added by hand.
    const HTREEITEM hGrab = tree.InsertItem("Grab", kCatAction, kCatAction, tree.FindChildItem("Robot", tree.m_hActions));
    const HTREEITEM hParam = tree.FindItem("target : integer [in]", tree.m_hBehaviors);
    const HTREEITEM hMove = tree.FindItem("Move", tree.m_hActions);
    const HTREEITEM hGo = tree.FindItem("Go", tree.m_hActions);
    const HTREEITEM hEnum = tree.InsertItem("Color", kCatEnumType, kCatEnumType, tree.m_hTypes);
    const HTREEITEM hCore = tree.InsertItem("Vector3", kCatClass, kCatClass, tree.m_hCoreClasses);
    // Go and Move were filled directly below Actions by the version-1 fill; put them in their modules.
    const HTREEITEM hCoreMove = tree.CopyItem(hMove, tree.m_hCoreActions);
    const HTREEITEM hProjectGo = tree.CopyItem(hGo, tree.m_hProjectActions);

    // Each row pairs an item with the one flag that should guard it, given as a member pointer so
    // that a single loop can set any of them.
    struct Case { const char* what; HTREEITEM item; BOOL Flags::*flag; } cases[] = {
        {"behaviour", tree.FindItem("Patrol", tree.m_hBehaviors), &Flags::dqx},
        {"global", tree.FindItem("strName : string", tree.m_hGlobals), &Flags::dqx},
        {"behaviour parameter", hParam, &Flags::dqx},
        {"project action", hProjectGo, &Flags::projectApd},
        {"constant section", tree.m_hConstants, &Flags::projectApd},
        {"core action", hCoreMove, &Flags::baseDat},
        {"project type", hEnum, &Flags::projectTpd},
        {"core class", hCore, &Flags::baseTpd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.item);
        // The item must be writable while the flags are clear, which proves that the flag set next
        // is what makes the difference.
        EXPECT_FALSE(tree.IsSectionReadOnly(c.item));
        flags.*c.flag = TRUE;
        EXPECT_TRUE(tree.IsSectionReadOnly(c.item));
        // Clear the flag again, or the next row would fail its first check or pass its second
        // because of this one.
        flags = Flags();
    }
    // An imported module answers with its own file's state.
    EXPECT_FALSE(tree.IsSectionReadOnly(hGrab));
    // The flags are all clear here, so the change in the answer can come only from the module.
    catalog.GetModules().FindModule("Robot")->SetReadOnly(true);
    EXPECT_TRUE(tree.IsSectionReadOnly(hGrab));
    // A behaviour's parameters also follow its own file.
    catalog.GetBehaviorList().FindByName("Main")->SetCore(true);
    EXPECT_TRUE(tree.IsSectionReadOnly(hParam));
    // The root lies in no section, so no file guards it.
    EXPECT_FALSE(tree.IsSectionReadOnly(tree.GetRootItem()));
}
