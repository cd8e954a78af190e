// Moving catalog items between folders and modules: targets, the ordered
// section refusals, and the functions that change modules with their items.
#include "model/project/CatalogMove.h"

#include "model/project/CatalogCanvasDrop.h"

#include "CatalogRulesFixture.h"
#include "platform/MessageBox.h"

namespace {

// Follows a move from the start of a drag to its effect. CanBeginDrag and IsTreeTarget are static
// and judge by the items alone, Check then looks at core, polymorphic and read-only limits, and
// MoveFunctions or MoveParameter changes the catalog. Drops on the canvas take a separate path
// through CCatalogCanvasDrop, which depends on what the canvas currently holds. The helpers build
// target items with the depths the tree gives them.
class CatalogMoveTest : public CatalogRulesFixture {
protected:
    CCatalogMove Rules() { return CCatalogMove(catalog, types, flags); }
    // Sections sit at depth 1 and modules at depth 2. The text is empty, so a failing row's trace
    // ends after "onto".
    static CCatItemRef Section(ECatSection section) {
        CCatItemRef item = Item(kCatSection, "", section);
        item.nDepth = 1;
        return item;
    }
    // The name serves both as the shown text and as the module the item belongs to. Pass the
    // section for predicates, because a target in another section is turned down.
    static CCatItemRef Module(const char* name, ECatSection section = ECatSection::actions) {
        CCatItemRef item = Item(kCatModule, name, section, name);
        item.nDepth = 2;
        return item;
    }
    static CCatItemRef Folder(ECatSection section, const char* module = "") {
        return Item(kCatFolderClosed, "Stuff", section, module);
    }
};

TEST_F(CatalogMoveTest, TargetsAreFoldersModulesAndSectionsOfTheSameSection) {
    const CCatItemRef action = Item(kCatAction, "Go", ECatSection::actions, "Project");
    const CCatItemRef global = Item(kCatGlobal, "speed : integer", ECatSection::globals);
    // Parameters are not dropped on the tree at all, not even on their own section; MoveParameter
    // shifts them within their list.
    const CCatItemRef param = Param("target : integer [in]", kCatMainBehavior, "Main", ECatSection::behaviors);
    // Kind and section both have to fit. An action is accepted by Robot in the actions section but
    // not by Robot in predicates, and a global may land directly on its section because it needs
    // no module.
    struct Case {
        CCatItemRef drag, target;
        bool bAccepted;
    } cases[] = {
        {action, Module("Robot"), true},
        {action, Folder(ECatSection::actions, "Robot"), true},
        {action, Section(ECatSection::actions), false},   // no module to hold the function
        {action, Module("Robot", ECatSection::predicates), false},
        {action, Item(kCatAction, "Grab", ECatSection::actions, "Robot"), false},
        {global, Section(ECatSection::globals), true},
        {global, Folder(ECatSection::constants), false},
        {param, Section(ECatSection::behaviors), false},
        {Item(kCatBehavior, "Patrol", ECatSection::behaviors), Folder(ECatSection::behaviors), true},
        {Item(kCatEnumType, "Color", ECatSection::types), Section(ECatSection::types), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag.strText.str() + " onto " + c.target.strText.str());
        EXPECT_EQ(CCatalogMove::IsTreeTarget(c.drag, c.target), c.bAccepted);
    }
}

TEST_F(CatalogMoveTest, DragStartsForDeclarationsAndTheShownBehavioursParameters) {
    const CCatItemRef action = Item(kCatAction, "Go", ECatSection::actions, "Project");
    const CCatItemRef param = Param("target : integer [in]", kCatMainBehavior, "Main", ECatSection::behaviors);
    // An empty selection means the item is dragged by itself.
    EXPECT_TRUE(CCatalogMove::CanBeginDrag(action, {}, false));
    // Actions and predicates may be dragged together, but one behavior or section among them stops
    // the drag.
    EXPECT_TRUE(CCatalogMove::CanBeginDrag(action, {action, Item(kCatPredicate, "Near", ECatSection::actions)}, false));
    EXPECT_FALSE(CCatalogMove::CanBeginDrag(action, {action, Item(kCatBehavior, "Patrol", ECatSection::behaviors)},
                                            false));
    EXPECT_FALSE(CCatalogMove::CanBeginDrag(action, {action, Section(ECatSection::actions)}, false));
    // The same parameter may be dragged or not depending on the last argument, which stands for
    // its behavior being the one shown.
    EXPECT_TRUE(CCatalogMove::CanBeginDrag(param, {param}, true));
    EXPECT_FALSE(CCatalogMove::CanBeginDrag(param, {param}, false));
    EXPECT_FALSE(CCatalogMove::CanBeginDrag(Module("Robot"), {}, false));
    EXPECT_FALSE(CCatalogMove::CanBeginDrag(Section(ECatSection::globals), {}, false));
}

// The first matching refusal wins, so the rows pin down the order as well as the texts.
TEST_F(CatalogMoveTest, RefusalsInTheirOrder) {
    CCatItemRef core = Item(kCatCoreAction, "Move", ECatSection::actions, "Core");
    const CCatItemRef go = Item(kCatAction, "Go", ECatSection::actions, "Project");
    const CCatItemRef grab = Item(kCatAction, "Grab", ECatSection::actions, "Robot");
    const CCatItemRef sense = Item(kCatPredicate, "Sense : boolean", ECatSection::predicates, "Robot");
    CCatItemRef coreModule = Module("Core");
    // Both core modules carry this flag themselves, since it marks the target as core; Robot and
    // Project are built without it.
    coreModule.bInCoreModule = true;
    CCatItemRef corePredicates = Module("Core", ECatSection::predicates);
    corePredicates.bInCoreModule = true;
    CCatItemRef pointClass = Item(kCatClass, "Point", ECatSection::types);
    pointClass.bInCoreClasses = true;
    CCatItemRef coreClasses = Folder(ECatSection::types);
    coreClasses.bInCoreClasses = true;
    CCatItemRef polymorphic = Folder(ECatSection::globals);
    // The folder needs both flags: one makes it the polymorphic folder, the other places it inside
    // that area. The global gMood carries just the second.
    polymorphic.bPolymorphicFolder = polymorphic.bInPolymorphic = true;
    CCatItemRef mood = Item(kCatPolymorphicGlobal, "gMood : string", ECatSection::globals);
    mood.bInPolymorphic = true;
    const CCatItemRef speed = Item(kCatGlobal, "speed : integer", ECatSection::globals);
    const CCatItemRef color = Item(kCatEnumType, "Color", ECatSection::types);
    enum Flag { none, robot, dqx, apd, tpd };
    // The source and the target choose the text together. Move alone onto Core is "Cannot move
    // core action.", with Go added it becomes "Cannot move to Core Actions.", and Move onto Robot
    // becomes "Cannot move from Core Actions.". Robot's protection counts on either side: it stops
    // Grab leaving and Go arriving. A move inside Polymorphic passes even with a read-only DQX
    // file.
    struct Case {
        std::vector<CCatItemRef> dragged;
        CCatItemRef target;
        Flag flag;
        const char* refusal;
    } cases[] = {
        {{core}, coreModule, none, "Cannot move core action.     "},
        {{core, go}, coreModule, none, "Cannot move to Core Actions.     "},
        {{core}, Module("Robot"), none, "Cannot move from Core Actions.     "},
        {{Item(kCatCorePredicate, "IsIdle : boolean", ECatSection::predicates, "Core")}, corePredicates, none,
         "Cannot move core predicate.     "},
        {{sense}, corePredicates, none, "Cannot move to Core Predicates.     "},
        {{grab}, Module("Project"), robot, "Module 'Robot' is read-only.  Cannot move action.   "},
        {{go}, Module("Robot"), robot, "Module 'Robot' is read-only.  Cannot move action.   "},
        {{Item(kCatPredicate, "Near : boolean", ECatSection::predicates, "Project")},
         Module("Robot", ECatSection::predicates), robot, "Module 'Robot' is read-only.  Cannot move predicate.   "},
        {{go}, Module("Robot"), none, ""},
        {{Item(kCatBehavior, "Patrol", ECatSection::behaviors)}, Folder(ECatSection::behaviors), dqx,
         "DQX file is read-only.  Cannot move behavior.   "},
        {{Item(kCatConstant, "MAX : integer", ECatSection::constants)}, Folder(ECatSection::constants), apd,
         "Project APD file is read-only.  Cannot move constant.   "},
        {{pointClass}, coreClasses, none, "Cannot move core type.     "},
        {{color}, coreClasses, none, "Cannot move to Core Classes.     "},
        {{pointClass}, Folder(ECatSection::types), none, "Cannot move from Core Classes.     "},
        {{color}, Folder(ECatSection::types), tpd, "TPD file is read-only.  Cannot move type.   "},
        {{speed}, polymorphic, none, "Cannot move to Polymorphic.       "},
        {{mood}, polymorphic, dqx, ""},
        {{mood}, Folder(ECatSection::globals), none, "Cannot move from Polymorphic.     "},
        {{speed}, Folder(ECatSection::globals), dqx, "DQX file is read-only.  Cannot move global.   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragged.front().strText.str() + " onto " + c.target.strText.str());
        // Flags and module protection are set afresh for every row, so each row sees just its own.
        flags = CTestReadOnlyFlags();
        flags.dqx = c.flag == dqx;
        flags.projectApd = c.flag == apd;
        flags.projectTpd = c.flag == tpd;
        pRobot->SetReadOnly(c.flag == robot);
        const CCatChange change = Rules().Check(c.dragged, c.target);
        EXPECT_EQ(change.strRefusal, CString(c.refusal));
        // The icon is compared just for refusals, as the type has no meaning for a move that may
        // go ahead.
        if (*c.refusal) {
            EXPECT_EQ(change.nRefusalType, MB_ICONERROR);
        }
    }
    // With one dragged item the message names it; with two the name is left out.
    EXPECT_EQ(CCatalogMove::DescendantRefusal(1, "Stuff"),
              CString("Cannot move Stuff: The destination is a descendant.     "));
    EXPECT_EQ(CCatalogMove::DescendantRefusal(2, "Stuff"), CString("Cannot move: The destination is a descendant.     "));
}

TEST_F(CatalogMoveTest, FunctionsFollowTheirItemsIntoTheTargetModule) {
    // A folder of the Project module with an action and a predicate goes to Robot.
    CCatItemRef folder = Folder(ECatSection::actions, "Project");
    // Near comes after the subfolder and carries the actions section although it is a predicate.
    // It must still arrive in Robot's predicates, so the item's kind chooses the list and a nested
    // folder does not end the walk.
    folder.contents = {Item(kCatAction, "Go", ECatSection::actions, "Project"),
                       Item(kCatFolderClosed, "Inner", ECatSection::actions, "Project"),
                       Item(kCatPredicate, "Near : boolean", ECatSection::actions, "Project")};
    const CCatChange change = Rules().MoveFunctions({folder}, Module("Robot"));
    EXPECT_TRUE(change.bProjectModified);
    CModule& project = catalog.GetModules().GetProject();
    // Zero in both lists shows that the functions were moved and not copied.
    EXPECT_EQ(project.GetActions().GetCount(), 0);
    EXPECT_EQ(project.GetPredicates().GetCount(), 0);
    EXPECT_EQ(pRobot->GetActions().GetCount(), 2);     // Grab and Go
    EXPECT_EQ(pRobot->GetPredicates().GetCount(), 2);  // Sense and Near: not an action's return type
    EXPECT_TRUE(pRobot->IsModified());
    // Both ends of the move are marked: Robot as the target, and the project APD as the file that
    // lost the functions. The base APD stays unmarked because no core module took part.
    EXPECT_TRUE(catalog.IsProjectApdModified());
    EXPECT_FALSE(catalog.IsBaseApdModified());

    // Within one module, and outside the function sections, nothing moves.
    EXPECT_FALSE(Rules().MoveFunctions({Item(kCatAction, "Grab", ECatSection::actions, "Robot")},
                                       Folder(ECatSection::actions, "Robot"))
                     .bProjectModified);
    EXPECT_FALSE(Rules().MoveFunctions({Item(kCatGlobal, "speed : integer", ECatSection::globals)},
                                       Folder(ECatSection::globals))
                     .bProjectModified);
}

TEST_F(CatalogMoveTest, ParametersMoveWithinTheirOwnersList) {
    // Main already has one parameter, so the new one lands at index 1 and there are two to swap.
    AddParam(*pMain, "second");
    // Both texts are kept before the move, because positions change while the display text still
    // identifies a parameter.
    const CString strFirst = ParamText(*pMain);
    const CString strSecond = pMain->GetParams().GetAt(1)->GetDisplayText();
    const CCatItemRef second = Param(strSecond, kCatMainBehavior, "Main", ECatSection::behaviors);
    // False moves towards the end and true towards the start. The last parameter has nowhere to
    // go, which is not a refusal.
    EXPECT_TRUE(Rules().MoveParameter(second, false).bNothingToDo);   // already last
    EXPECT_TRUE(Rules().MoveParameter(second, true).Goes());
    EXPECT_EQ(pMain->GetParams().GetAt(0)->GetDisplayText(), strSecond);
    EXPECT_EQ(pMain->GetParams().GetAt(1)->GetDisplayText(), strFirst);
    EXPECT_TRUE(pMain->IsModified());

    // The parameter now stands first and could move down, so the refusal comes from the flag and
    // not from its position.
    flags.dqx = TRUE;
    EXPECT_EQ(Rules().MoveParameter(second, false).strRefusal,
              CString("DQX file is read-only.  Cannot move parameter.   "));
    flags.dqx = FALSE;
    // Patrol gets a second parameter so that its first has room to move. Otherwise the call could
    // end in bNothingToDo without reaching the protection; Grab is prepared the same way below.
    AddParam(*pPatrol, "second");
    pPatrol->SetReadOnly(true);
    EXPECT_EQ(Rules().MoveParameter(Param(ParamText(*pPatrol), kCatBehavior, "Patrol", ECatSection::behaviors), false)
                  .strRefusal,
              CString("BTN file is read-only.  Cannot move parameter.   "));
    CFunction& grab = *catalog.FindByName("Grab");
    AddParam(grab, "speed");
    pRobot->SetReadOnly(true);
    EXPECT_EQ(Rules().MoveParameter(Param(ParamText(grab), kCatAction, "Grab", ECatSection::actions, "Robot"), false)
                  .strRefusal,
              CString("Module 'Robot' is read-only.  Cannot move parameter.   "));
}

TEST_F(CatalogMoveTest, CanvasDropsByKind) {
    const CCatCanvasState empty;
    // A placeholder or a compound counts only along with a current object, so both states set
    // bHasCurrentObject too.
    CCatCanvasState placeholder;
    placeholder.bHasCurrentObject = placeholder.bHasPlaceholder = true;
    CCatCanvasState compound;
    compound.bHasCurrentObject = compound.bCurrentIsCompound = true;
    struct Case {
        ECatItemKind kind;
        // The expected answer for each canvas state. A constant is accepted only where a
        // placeholder can take it, a predicate everywhere but on a compound, and actions and
        // behaviors everywhere but on a placeholder. Globals and parameters go anywhere, types and
        // folders nowhere.
        bool bEmpty, bPlaceholder, bCompound;
    } cases[] = {
        {kCatAction, true, false, true},     {kCatBehavior, true, false, true}, {kCatPredicate, true, true, false},
        {kCatConstant, false, true, false},  {kCatEnumType, false, false, false}, {kCatClass, false, false, false},
        {kCatGlobal, true, true, true},      {kCatParameter, true, true, true},  {kCatFolderClosed, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(CCatalogCanvasDrop::Accepts(c.kind, empty), c.bEmpty);
        EXPECT_EQ(CCatalogCanvasDrop::Accepts(c.kind, placeholder), c.bPlaceholder);
        EXPECT_EQ(CCatalogCanvasDrop::Accepts(c.kind, compound), c.bCompound);
    }
    const CCatItemRef near = Item(kCatPredicate, "Near : boolean", ECatSection::predicates, "Project");
    // The last argument negates the condition, which puts "!" before the call text. The drop point
    // moves right by 35, from 100 to 135, and keeps its height.
    CCatCanvasDrop drop = CCatalogCanvasDrop::DropFor(near, catalog, empty, CPoint(100, 50), true);
    EXPECT_EQ(drop.action, ECatCanvasDrop::insertCondition);
    EXPECT_EQ(drop.strText, "!" + catalog.FindByName("Near")->GetCallTemplate());
    EXPECT_EQ(drop.point.x, 135);
    EXPECT_EQ(drop.point.y, 50);
    // On a compound the action becomes an entry of it and not a new object. Grab's single
    // parameter appears as a star in the text.
    drop = CCatalogCanvasDrop::DropFor(Item(kCatAction, "Grab", ECatSection::actions, "Robot"), catalog, compound,
                                       CPoint(0, 0), false);
    EXPECT_EQ(drop.action, ECatCanvasDrop::addCompoundEntry);
    EXPECT_EQ(drop.strText, CString("Grab(*)"));
    // DropFor agrees with Accepts here: a constant has no use on an empty canvas, so the result is
    // none.
    EXPECT_EQ(CCatalogCanvasDrop::DropFor(Item(kCatConstant, "MAX : integer", ECatSection::constants), catalog, empty,
                                          CPoint(0, 0), false)
                  .action,
              ECatCanvasDrop::none);
    // Only the name in front of the type is dropped, so "speed : integer" gives "speed". Variables
    // shift by 25 and not 35, from 10 to 35.
    drop = CCatalogCanvasDrop::DropFor(Item(kCatGlobal, "speed : integer", ECatSection::globals), catalog, empty,
                                       CPoint(10, 10), false);
    EXPECT_EQ(drop.action, ECatCanvasDrop::dropVariable);
    EXPECT_EQ(drop.strText, CString("speed"));
    EXPECT_EQ(drop.point.x, 35);
}

}  // namespace
