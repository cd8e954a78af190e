/*
 * Tests the checks behind the declaration and variable dialogs: name clashes, captions, reasons
 * for being read-only, the controls shown for a type, and the line ends of descriptions. Name
 * checks return an empty string when the name is free and otherwise a message telling which kind
 * of thing holds it. The clash tests run against one small project, so the outcome depends on the
 * kind asked for and on the current name passed in. That current name is how a declaration or
 * variable is allowed to keep its own name.
 */
#include "ui/dialogs/DeclarationChecks.h"
#include "ui/dialogs/VariableChecks.h"

#include "DialogTestSupport.h"

// Actions, predicates and behaviors share one set of names, so Move is refused for all three. The
// message starts with the kind being named and adds the holder only when that is another kind.
// Comparison is case-sensitive.
TEST(DeclarationChecks, NameRefusalsNameTheKindThatHoldsTheName) {
    CDialogProject project;
    struct Case {
        EDeclKind kind;
        const char* name;
        const char* current;
        const char* message;
    } cases[] = {
        {EDeclKind::Behavior, "", "", "Please specify a behavior name.     "},
        {EDeclKind::Action, "", "", "Please specify an action name.     "},
        {EDeclKind::Predicate, "", "", "Please specify a predicate name.     "},
        {EDeclKind::Action, "2go", "", "'2go' is an invalid name.       "},
        {EDeclKind::Action, "a.b", "", "'a.b' is an invalid name.       "},
        {EDeclKind::Action, "Move", "", "Action name already in use.     "},
        {EDeclKind::Predicate, "Move", "", "Predicate name already in use by an action.     "},
        {EDeclKind::Action, "IsNear", "Go", "Action name already in use by a predicate.     "},
        {EDeclKind::Predicate, "IsNear", "", "Predicate name already in use.     "},
        {EDeclKind::Behavior, "Patrol", "", "Behavior name already in use.     "},
        {EDeclKind::Action, "Patrol", "", "Action name already in use by a behavior.     "},
        {EDeclKind::Behavior, "Move", "", "Behavior name already in use by an action.     "},
        // Its own name, and names that differ only in case, pass.
        {EDeclKind::Action, "Move", "Move", ""},
        {EDeclKind::Action, "move", "Move", ""},
        {EDeclKind::Behavior, "patrol", "", ""},
        {EDeclKind::Action, "_Fresh1", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name form is tested before any clash, so "2go" and "a.b" are reported as invalid
        // whatever the project holds.
        EXPECT_EQ(CheckDeclarationName(c.kind, c.name, c.current, project.catalog), CString(c.message));
    }
}

// When inserting, the caller supplies the kind. When editing, it has to be found from where the
// catalog holds the function, because the caption depends on it.
TEST(DeclarationChecks, CaptionsAndKindOfAnEditedDeclaration) {
    CDialogProject project;
    EXPECT_EQ(DeclarationCaption(kDeclInsertAction, EDeclKind::Action), CString("Insert Action Declaration"));
    EXPECT_EQ(DeclarationCaption(kDeclInsertBehavior, EDeclKind::Behavior), CString("Insert Behavior Declaration"));
    EXPECT_EQ(DeclarationKindOf(kDeclEdit, *project.pMove, project.catalog), EDeclKind::Action);
    EXPECT_EQ(DeclarationKindOf(kDeclEdit, *project.pIsNear, project.catalog), EDeclKind::Predicate);
    EXPECT_EQ(DeclarationKindOf(kDeclEdit, *project.pPatrol, project.catalog), EDeclKind::Behavior);
    EXPECT_EQ(DeclarationCaption(kDeclEdit, EDeclKind::Predicate), CString("Edit Predicate Declaration"));
    // A void declaration no module holds as an action is edited as a predicate.
    CFunction loose;
    loose.SetName("Nowhere");
    EXPECT_EQ(DeclarationKindOf(kDeclEdit, loose, project.catalog), EDeclKind::Predicate);
}

// Several flags can hold at once, and their order decides which one is shown. With the first and
// last flags set an action shows "(Core)", not "(Debug Mode)". The kind matters as well: the fifth
// flag gives "(DQX Read-Only)" for a behavior and nothing for an action. The rows fill the state
// by position, so reordering its fields would change their meaning.
TEST(DeclarationChecks, ReadOnlySuffixIsTheFirstReasonThatHolds) {
    struct Case {
        CDeclReadOnlyState s;
        EDeclKind kind;
        const char* suffix;
    } cases[] = {
        {{}, EDeclKind::Action, ""},
        {{true, true, false, false, false, false}, EDeclKind::Action, " (BASE Read-Only)"},
        {{true, true, false, false, false, false}, EDeclKind::Behavior, " (BTN Read-Only)"},
        {{false, false, true, false, false, false}, EDeclKind::Predicate, " (Project APD Read-Only)"},
        {{true, false, true, false, false, false}, EDeclKind::Action, " (Core)"},
        {{false, false, true, true, false, false}, EDeclKind::Behavior, " (Module Read-Only)"},
        {{false, false, false, false, true, false}, EDeclKind::Behavior, " (DQX Read-Only)"},
        {{false, false, false, false, true, false}, EDeclKind::Action, ""},
        {{true, false, false, false, true, true}, EDeclKind::Behavior, " (DQX Read-Only)"},
        {{false, false, false, false, false, true}, EDeclKind::Action, " (Debug Mode)"},
        {{true, false, false, false, false, true}, EDeclKind::Action, " (Core)"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Different rows share a suffix, so the row number identifies a failure.
        SCOPED_TRACE(i++);
        EXPECT_EQ(DeclarationReadOnlySuffix(c.s, c.kind), CString(c.suffix));
    }
}

// These contexts are given no catalog, types or locals, so the refusals must come from the text
// alone. An untouched context speaks of a variable, and one for a parameter says so.
TEST(VariableChecks, EmptyAndInvalidNames) {
    CVariableNameContext param;
    param.kind = EVarKind::Parameter;
    EXPECT_EQ(CheckVariableName(param, ""), CString("Please specify a parameter name.     "));
    CVariableNameContext global;
    EXPECT_EQ(CheckVariableName(global, ""), CString("Please specify a variable name.     "));
    EXPECT_EQ(CheckVariableName(global, "x y"), CString("'x y' is an invalid name.       "));
    EXPECT_EQ(CheckVariableName(global, "a.b"), CString("'a.b' is an invalid name.       "));
}

TEST(VariableChecks, ClashTableInOrder) {
    CDialogProject project;
    // The local count belongs to the canvas of Patrol's first polymorphism, so its list is the one
    // handed to every context below.
    CNetwork& net = *project.pPatrol->GetPolymorphism(0);
    // Every case gets the same surroundings and differs only in kind and current name. A row
    // therefore shows which lists that kind is checked against, not what happened to be supplied.
    auto context = [&](EVarKind kind, const char* current = "") {
        CVariableNameContext c;
        c.kind = kind;
        c.strCurrentName = current;
        c.pTypes = &project.types;
        c.pCatalog = &project.catalog;
        c.pBehavior = project.pPatrol;
        c.pDeclaration = project.pPatrol;
        c.pLocals = &net.m_locals;
        return c;
    };
    // Locals and parameters clash with each other, and so do globals and constants, but a local
    // may hide a global: Speed passes as a local and fails as a constant. Values of an enumerated
    // type, such as Red, block globals and constants. A built-in type name like integer is allowed
    // for a global, although a class may not use it.
    struct Case {
        EVarKind kind;
        const char* name;
        const char* current;
        const char* message;
    } cases[] = {
        {EVarKind::Parameter, "target", "", "Parameter name already in use.   "},
        {EVarKind::Parameter, "target", "target", ""},
        {EVarKind::Parameter, "count", "", "Parameter name already in use by a local.     "},
        {EVarKind::Parameter, "Color", "", "Can't have the same name as a class or enumerated type.     "},
        {EVarKind::Global, "Speed", "", "Global name already in use.     "},
        {EVarKind::Global, "MaxSpeed", "", "Global name already in use by a constant.     "},
        {EVarKind::Global, "Red", "", "Global name already in use by enum type 'Color'.   "},
        {EVarKind::Global, "Point", "", "Can't have the same name as a class or enumerated type.     "},
        {EVarKind::Global, "speed", "", ""},
        {EVarKind::Global, "integer", "", ""},
        {EVarKind::Constant, "MaxSpeed", "", "Constant name already in use.     "},
        {EVarKind::Constant, "Speed", "", "Constant name already in use by a global.     "},
        {EVarKind::Constant, "Green", "", "Constant name already in use by enum type 'Color'.   "},
        {EVarKind::Local, "count", "", "Local name already in use.     "},
        {EVarKind::Local, "count", "count", ""},
        {EVarKind::Local, "target", "", "Local name already in use by a parameter.     "},
        {EVarKind::Local, "Color", "", "Can't have the same name as a class or enumerated type.     "},
        {EVarKind::Local, "Speed", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckVariableName(context(c.kind, c.current), c.name), CString(c.message));
    }
}

// Types whose value is typed in, float and string, show the value; entity, any, array and table
// offer clearing instead. Only array and table add the button for an initial value, and only
// string has the ellipsis. The id 300 keeps just the change control, and kTypeShort gets none.
TEST(VariableChecks, ValueControlsByType) {
    struct Case {
        int type;
        bool change, shown, clear, setInitial, ellipsis;
    } cases[] = {
        {kTypeFloat, true, true, false, false, false},
        {kTypeString, true, true, false, false, true},
        {kTypeEntity, true, false, true, false, false},
        {kTypeAny, true, false, true, false, false},
        {kTypeArray, true, false, true, true, false},
        {kTypeTable, true, false, true, true, false},
        {300, true, false, false, false, false},
        {kTypeShort, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const CValueControls v = ValueControlsFor(c.type);
        EXPECT_EQ(v.bChange, c.change);
        EXPECT_EQ(v.bValueShown, c.shown);
        EXPECT_EQ(v.bClearValue, c.clear);
        EXPECT_EQ(v.bSetInitialShown, c.setInitial);
        EXPECT_EQ(v.bEllipsisShown, c.ellipsis);
    }
}

// Stored text separates lines with CR LF, while the Qt edit works with LF alone. Going there and
// back must give the same text, blank lines included, or opening and closing a dialog would alter
// the description.
TEST(VariableChecks, DescriptionKeepsCrLfThroughTheEdit) {
    const CString stored("first\r\nsecond\r\n\r\nfourth");
    EXPECT_EQ(DescriptionForEdit(stored), CString("first\nsecond\n\nfourth"));
    EXPECT_EQ(DescriptionFromEdit(DescriptionForEdit(stored)), stored);
    // The way back also cuts the text to 2499 characters, so 2600 lose their last 101.
    EXPECT_EQ(DescriptionFromEdit(CString(std::string(2600, 'x'))).GetLength(), 2499);
    EXPECT_EQ(DescriptionFromEdit(""), CString(""));
}
