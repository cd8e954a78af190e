// Deleting catalog objects by item kind: which file's write protection refuses,
// the questions asked first, and what the deletion removes and marks changed.
#include "model/project/CatalogDelete.h"

#include "CatalogRulesFixture.h"
#include "platform/MessageBox.h"

namespace {

// Runs the deletion rules over the fixture's catalog, type table and read-only flags. Check judges
// one item and CheckSelection several, both answering with a CCatChange that carries a refusal or
// questions, while Delete carries the removal out and reports what has to follow. A test first
// sets the flags and the read-only state of pRobot or pPatrol, then calls Rules(), so the answer
// reflects that state. The table tests share one catalog across their rows and must therefore put
// the protections back for every row.
class CatalogDeleteTest : public CatalogRulesFixture {
protected:
    CCatalogDelete Rules() { return CCatalogDelete(catalog, types, flags); }
    // Builds a folder item whose bHasChildren agrees with its contents, since the questions depend
    // on whether a folder is empty. Folder(ECatSection::globals) has no children and is deleted
    // unasked, while the same folder with one global in it raises a question. The fixed text
    // "Stuff" reappears in the refusal for selections.
    CCatItemRef Folder(ECatSection section, const char* module = "", std::vector<CCatItemRef> contents = {}) {
        CCatItemRef folder = Item(kCatFolderClosed, "Stuff", section, module);
        folder.contents = std::move(contents);
        // Reads folder.contents, because the parameter has just been moved from and no longer says
        // anything about the list.
        folder.bHasChildren = !folder.contents.empty();
        return folder;
    }
};

TEST_F(CatalogDeleteTest, RefusalsByKindAndReadOnlyFile) {
    // Patrol stays read-only for the whole table. Its rows show the difference: deleting the
    // behavior on behalf of something else passes, but deleting its parameter is refused with the
    // BTN text even when no flag is set, because that changes the behavior's own file.
    pPatrol->SetReadOnly(true);
    // Names the one protection a row switches on; none leaves just Patrol's in force.
    enum Flag { none, dqx, apd, tpd, baseTpd, robot };
    struct Case {
        CCatItemRef item;
        Flag flag;
        // Passed on to Check: true when the user asked for this deletion, false when it is done on
        // behalf of another step. False waives the refusal for Patrol and for Grab, but a
        // parameter of Main is still refused.
        bool bInteractive;
        // The exact message, trailing spaces included; an empty text means the deletion may go
        // ahead.
        const char* refusal;
    };
    // bInCoreClasses is what ties a type to Base.tpd. The class carries it and is refused under
    // baseTpd, whereas Color lacks it and passes under the same flag.
    CCatItemRef coreClass = Item(kCatClass, "Point", ECatSection::types);
    coreClass.bInCoreClasses = true;
    const CCatItemRef projectEnum = Item(kCatEnumType, "Color", ECatSection::types);
    // The owning file decides, not the section alone. An actions folder answers to Robot's own
    // protection when its module is "Robot" and to the project APD when it is "Project", yet one
    // in "Core" passes although the APD is read-only. Deleting a whole module asks about the DQX
    // file.
    const Case cases[] = {
        {Item(kCatBehavior, "Patrol", ECatSection::behaviors), dqx, true,
         "DQX file is read-only.  Cannot delete behavior.   "},
        {Item(kCatBehavior, "Patrol", ECatSection::behaviors), dqx, false, ""},
        {Item(kCatAction, "Grab", ECatSection::actions, "Robot"), robot, true,
         "Module 'Robot' is read-only.  Cannot delete action.   "},
        {Item(kCatPredicate, "Sense : boolean", ECatSection::predicates, "Robot"), robot, true,
         "Module 'Robot' is read-only.  Cannot delete predicate.   "},
        {Item(kCatAction, "Grab", ECatSection::actions, "Robot"), robot, false, ""},
        {Param(ParamText(*pMain), kCatMainBehavior, "Main", ECatSection::behaviors), dqx, false,
         "DQX file is read-only.  Cannot delete parameter.   "},
        {Param(ParamText(*pPatrol), kCatBehavior, "Patrol", ECatSection::behaviors), none, false,
         "BTN file is read-only.  Cannot delete parameter.   "},
        {Param("force : integer [in]", kCatAction, "Grab", ECatSection::actions, "Robot"), robot, true,
         "Module 'Robot' is read-only.  Cannot delete parameter.   "},
        {Param("force : integer [in]", kCatAction, "Grab", ECatSection::actions, "Robot"), robot, false, ""},
        {Item(kCatGlobal, "speed : integer", ECatSection::globals), dqx, true,
         "DQX file is read-only.  Cannot delete global.   "},
        {Item(kCatConstant, "MAX : integer", ECatSection::constants), apd, true,
         "Project APD file is read-only.  Cannot delete constant.   "},
        {projectEnum, tpd, true, "Project TPD file is read-only.  Cannot delete enumerated type.   "},
        {projectEnum, baseTpd, true, ""},
        {coreClass, baseTpd, true, "Base.tpd file is read-only.  Cannot delete class.   "},
        {Item(kCatModule, "Robot", ECatSection::actions, "Robot"), dqx, true,
         "DQX file is read-only.  Cannot delete module.   "},
        {Folder(ECatSection::actions, "Robot"), robot, true, "Module 'Robot' is read-only.  Cannot delete folder.   "},
        {Folder(ECatSection::constants), apd, true, "Project APD file is read-only.  Cannot delete folder.   "},
        {Folder(ECatSection::actions, "Project"), apd, true, "Project APD file is read-only.  Cannot delete folder.   "},
        {Folder(ECatSection::types), tpd, true, "TPD file is read-only.  Cannot delete folder.   "},
        {Folder(ECatSection::globals), dqx, true, "DQX file is read-only.  Cannot delete folder.   "},
        {Folder(ECatSection::behaviors), dqx, false, ""},
        {Folder(ECatSection::actions, "Core"), apd, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.strText.str() + (c.bInteractive ? " asked" : " on behalf") + " flag " +
                     std::to_string(c.flag));
        // Starts every row from clear flags, so a protection from the row before cannot cause or
        // hide a refusal. The assignments below then switch on at most one.
        flags = CTestReadOnlyFlags();
        flags.dqx = c.flag == dqx;
        flags.projectApd = c.flag == apd;
        flags.projectTpd = c.flag == tpd;
        flags.baseTpd = c.flag == baseTpd;
        // A module's protection sits on the module object and not in the flags, so it has to be
        // set or cleared here for every row.
        pRobot->SetReadOnly(c.flag == robot);
        // Check judges without deleting, which is why several rows can name Patrol, Grab or Color
        // in turn.
        const CCatChange change = Rules().Check(c.item, c.bInteractive);
        EXPECT_EQ(change.strRefusal, CString(c.refusal));
        // A refusal for a protected file comes with plain MB_OK, and the type is the same when
        // nothing is refused. Folders with undeletable contents and whole selections use
        // MB_ICONERROR instead.
        EXPECT_EQ(change.nRefusalType, MB_OK);
    }
}

TEST_F(CatalogDeleteTest, FoldersHoldingWhatMustStayAreRefusedAtAnyDepth) {
    const CCatItemRef main = Item(kCatMainBehavior, "Main", ECatSection::behaviors);
    const CCatItemRef inner = Item(kCatFolderClosed, "Inner", ECatSection::behaviors);
    // Main alone causes this refusal: the subfolder beside it is deletable, as the last check
    // shows by leaving Main out. Passing false does not waive it, unlike some of the read-only
    // refusals.
    const CCatChange change = Rules().Check(Folder(ECatSection::behaviors, "", {inner, main}), false);
    EXPECT_EQ(change.strRefusal, CString("Folder contains item(s) which cannot be deleted.     "));
    EXPECT_EQ(change.nRefusalType, MB_ICONERROR);
    // CanDeleteFolder is static and judges from the items alone, here from the kind kCatCoreAction
    // inside the folder.
    EXPECT_FALSE(CCatalogDelete::CanDeleteFolder(
        Folder(ECatSection::actions, "Core", {Item(kCatCoreAction, "Move", ECatSection::actions, "Core")})));
    CCatItemRef polymorphic = Folder(ECatSection::globals);
    // This flag refuses the folder by itself, even though the contents are empty.
    polymorphic.bPolymorphicFolder = true;
    EXPECT_FALSE(CCatalogDelete::CanDeleteFolder(polymorphic));
    EXPECT_TRUE(CCatalogDelete::CanDeleteFolder(Folder(ECatSection::behaviors, "", {inner})));
}

TEST_F(CatalogDeleteTest, LargeLossesAskFirstOnlyWhenTheUserAsked) {
    CCatItemRef module = Item(kCatModule, "Robot", ECatSection::actions, "Robot");
    // The module's question hangs on this flag; no contents are filled in here. Clearing it
    // further down makes the question disappear.
    module.bHasChildren = true;
    const CCatItemRef full = Folder(ECatSection::globals, "", {Item(kCatGlobal, "speed : integer", ECatSection::globals)});
    using Questions = std::vector<CString>;
    EXPECT_EQ(Rules().Check(module, true).questions,
              Questions{"Are you sure you want to delete this module and its contents?  "});
    // Without a user request there is no question, even for the same module with children.
    EXPECT_TRUE(Rules().Check(module, false).questions.empty());
    EXPECT_EQ(Rules().Check(full, true).questions,
              Questions{"Are you sure you want to delete this folder and its contents?  "});
    EXPECT_TRUE(Rules().Check(Folder(ECatSection::globals), true).questions.empty());
    module.bHasChildren = false;
    EXPECT_TRUE(Rules().Check(module, true).questions.empty());
    // A section heading is neither refused nor asked about; the result just says there is nothing
    // to do.
    EXPECT_TRUE(Rules().Check(Item(kCatSection, "Globals", ECatSection::globals), true).bNothingToDo);
}

// The steps run on one catalog and build on each other. Grab's parameter has to go before the
// Robot module does, since Grab would no longer be found afterwards.
TEST_F(CatalogDeleteTest, DeletionsRemoveTheObjectAndMarkItsFile) {
    CCatalogDelete rules = Rules();
    CCatChange change = rules.Delete(Item(kCatBehavior, "Patrol", ECatSection::behaviors), true);
    EXPECT_FALSE(GetBehaviorComposite(catalog).FindBehavior("Patrol"));
    // The result gives the removed behavior by name, as the composite no longer holds it once
    // Delete returns.
    EXPECT_EQ(change.removedBehaviors, std::vector<CString>{"Patrol"});
    EXPECT_TRUE(change.bRelinkCanvas && change.bProjectModified);

    change = rules.Delete(Item(kCatAction, "Go", ECatSection::actions, "Project"), true);
    EXPECT_FALSE(catalog.FindByName("Go"));
    EXPECT_TRUE(catalog.IsProjectApdModified());
    // An action of the Project module is recorded as an APD change in the catalog, so the
    // project's own modified flag stays down. The constant further below behaves the same way.
    EXPECT_FALSE(change.bProjectModified);

    // The parameter is found through its owner's name and its display text. Grab has just this
    // one, so a count of 0 proves the removal, and the change is marked on the Robot module that
    // holds Grab.
    rules.Delete(Param("force : integer [in]", kCatAction, "Grab", ECatSection::actions, "Robot"), false);
    EXPECT_EQ(catalog.FindByName("Grab")->GetParams().GetSize(), 0);
    EXPECT_TRUE(pRobot->IsModified());

    rules.Delete(Param(ParamText(*pMain), kCatMainBehavior, "Main", ECatSection::behaviors), false);
    EXPECT_EQ(pMain->GetParams().GetSize(), 0);
    // A parameter of Main marks the behavior itself as modified.
    EXPECT_TRUE(pMain->IsModified());

    // Taken before the deletion, because the name must stop resolving to this id afterwards.
    const int nColor = types.GetTypeId("Color");
    change = rules.Delete(Item(kCatEnumType, "Color", ECatSection::types), true);
    EXPECT_FALSE(catalog.FindEnumType("Color"));
    EXPECT_NE(types.GetTypeId("Color"), nColor);
    EXPECT_TRUE(change.bRelabelTypes);
    EXPECT_TRUE(catalog.IsProjectTpdModified());
    CCatItemRef point = Item(kCatClass, "Point", ECatSection::types);
    // Sends the modified mark to Base.tpd in place of the project TPD, which the step for Color
    // has already marked.
    point.bInCoreClasses = true;
    EXPECT_FALSE(rules.Delete(point, false).bRelabelTypes);   // a selection relabels once, at its end
    EXPECT_TRUE(catalog.IsBaseTpdModified());

    // Removes the module as a whole, although the item comes from the predicates section. pRobot
    // is not used after this point, since its module has left the list.
    change = rules.Delete(Item(kCatModule, "Robot", ECatSection::predicates, "Robot"), false);
    EXPECT_FALSE(catalog.GetModules().FindModule("Robot"));
    EXPECT_TRUE(change.bProjectModified);

    change = rules.Delete(Item(kCatConstant, "MAX : integer", ECatSection::constants), true);
    EXPECT_EQ(catalog.GetConstants().GetSize(), 0);
    EXPECT_FALSE(change.bProjectModified);

    // An owner that cannot be found ends in bNothingToDo and not in an error.
    EXPECT_TRUE(rules.Delete(Param("gone : integer [in]", kCatAction, "NoSuch", ECatSection::actions), true)
                    .bNothingToDo);
}

TEST_F(CatalogDeleteTest, SelectionsAreCheckedAsAWhole) {
    struct Case {
        // A plain function pointer, so the lambdas in the table cannot capture anything; the flags
        // and the module reach them as arguments.
        void (*setup)(CTestReadOnlyFlags&, CModule&);
        CCatItemRef item;
        const char* refusal;
    };
    CCatItemRef coreFolder = Folder(ECatSection::actions, "Core");
    CCatItemRef module = Item(kCatModule, "Robot", ECatSection::actions, "Robot");
    // Selections use their own wording: most messages end in "Cannot delete." without the kind,
    // and the folder refusal gives the folder's name. Core functions are guarded by Base.dat here,
    // and a read-only Robot blocks its action but not the removal of the module.
    const Case cases[] = {
        {[](CTestReadOnlyFlags& f, CModule&) { f.baseDat = TRUE; }, coreFolder,
         "Base.dat file is read-only.  Cannot delete.   "},
        {[](CTestReadOnlyFlags& f, CModule&) { f.projectApd = TRUE; },
         Item(kCatAction, "Go", ECatSection::actions, "Project"), "Project APD file is read-only.  Cannot delete.   "},
        {[](CTestReadOnlyFlags& f, CModule&) { f.projectApd = TRUE; },
         Item(kCatConstant, "MAX : integer", ECatSection::constants),
         "Project APD file is read-only.  Cannot delete.   "},
        {[](CTestReadOnlyFlags&, CModule& m) { m.SetReadOnly(true); },
         Item(kCatAction, "Grab", ECatSection::actions, "Robot"), "Module 'Robot' is read-only.  Cannot delete.   "},
        {[](CTestReadOnlyFlags&, CModule& m) { m.SetReadOnly(true); }, module, ""},   // the module file stays
        {[](CTestReadOnlyFlags& f, CModule&) { f.dqx = TRUE; }, module,
         "DQX file is read-only.  Cannot delete module.   "},
        {[](CTestReadOnlyFlags& f, CModule&) { f.dqx = TRUE; }, Item(kCatGlobal, "speed : integer", ECatSection::globals),
         "DQX file is read-only.  Cannot delete.   "},
        {[](CTestReadOnlyFlags& f, CModule&) { f.projectTpd = TRUE; },
         Item(kCatEnumType, "Color", ECatSection::types), "TPD file is read-only.  Cannot delete.   "},
        {[](CTestReadOnlyFlags&, CModule&) {},
         Folder(ECatSection::behaviors, "", {Item(kCatMainBehavior, "Main", ECatSection::behaviors)}),
         "Folder 'Stuff' contains item(s) which cannot be deleted.     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.strText.str());
        // Each setup only switches something on, so both kinds of protection are cleared first.
        flags = CTestReadOnlyFlags();
        pRobot->SetReadOnly(false);
        c.setup(flags, *pRobot);
        // Patrol comes along in every selection, so a refusal shows that one item is enough to
        // stop them all.
        const CCatChange change = Rules().CheckSelection({c.item, Item(kCatBehavior, "Patrol", ECatSection::behaviors)});
        EXPECT_EQ(change.strRefusal, CString(c.refusal));
        if (*c.refusal) {
            EXPECT_EQ(change.nRefusalType, MB_ICONERROR);
        }
    }
    flags = CTestReadOnlyFlags();
    pRobot->SetReadOnly(false);

    // Questions: plural for several modules, singular for one folder.
    module.bHasChildren = true;
    CCatItemRef other = Item(kCatModule, "Arm", ECatSection::actions, "Arm");
    const CCatItemRef full = Folder(ECatSection::globals, "", {Item(kCatGlobal, "speed : integer", ECatSection::globals)});
    // Two modules make the first question plural, and the single filled folder makes the second
    // singular. The enum adds no question but sets bRelabelTypes.
    CCatChange change = Rules().CheckSelection({module, other, full, Item(kCatEnumType, "Color", ECatSection::types)});
    EXPECT_EQ(change.questions, (std::vector<CString>{"Are you sure you want to delete the modules?  ",
                                                      "Are you sure you want to delete the folder?  "}));
    EXPECT_TRUE(change.bRelabelTypes);
    // The empty folder raises no question, which leaves just the singular one for the module.
    change = Rules().CheckSelection({module, Folder(ECatSection::globals)});
    EXPECT_EQ(change.questions, std::vector<CString>{"Are you sure you want to delete the module?  "});
}

TEST_F(CatalogDeleteTest, SomeItemsNeverGoInASelection) {
    // Starts from a deletable global and applies one change to it, so each refused item differs
    // from the plain one in a single trait.
    auto with = [&](auto change) {
        CCatItemRef item = Item(kCatGlobal, "speed : integer", ECatSection::globals);
        change(item);
        return item;
    };
    const CCatItemRef plain = with([](CCatItemRef&) {});
    EXPECT_TRUE(CCatalogDelete::CanDeleteSelection({plain}, false));
    // A true second argument refuses even the plain item, and an empty selection is refused as
    // well.
    EXPECT_FALSE(CCatalogDelete::CanDeleteSelection({plain}, true));
    EXPECT_FALSE(CCatalogDelete::CanDeleteSelection({}, false));
    // Each trait is enough by itself. Depth 1 is the level of section headings, and the main
    // behavior is barred by its kind, not by a flag.
    const CCatItemRef refused[] = {
        with([](CCatItemRef& i) { i.nDepth = 1; }),
        with([](CCatItemRef& i) { i.bInCoreModule = true; }),
        with([](CCatItemRef& i) { i.bProjectModuleItem = true; }),
        with([](CCatItemRef& i) { i.bInPolymorphic = true; }),
        with([](CCatItemRef& i) { i.kind = kCatMainBehavior; }),
        with([](CCatItemRef& i) { i.bInCoreClasses = true; }),   // base.tpd's types stay
    };
    // The deletable item goes first, so the check has to look beyond the start of the list.
    for (const CCatItemRef& item : refused)
        EXPECT_FALSE(CCatalogDelete::CanDeleteSelection({plain, item}, false));
}

}  // namespace
