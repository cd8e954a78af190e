/*
 * Turns the dialog's mode and the edited declaration into the texts the dialog shows: caption,
 * read-only suffix and the message for a refused name. DeclarationKindOf settles the kind, and the
 * other functions branch on it. Nothing is stored between calls, and an empty string means there
 * is nothing to report.
 */
#include "ui/dialogs/DeclarationChecks.h"

#include "model/canvas/Behavior.h"
#include "model/decl/Catalog.h"
#include "model/TextHelpers.h"

const char* DeclarationKindWord(EDeclKind kind) {
    switch (kind) {
    case EDeclKind::Action: return "Action";
    case EDeclKind::Predicate: return "Predicate";
    case EDeclKind::Behavior: return "Behavior";
    }
    return "";
}

// The insert modes settle the kind without looking at the declaration; other modes ask it. The
// behaviour test comes before the catalog lookup, which can answer only action or predicate.
EDeclKind DeclarationKindOf(int nMode, const CFunction& declaration, const CCatalog& catalog) {
    switch (nMode) {
    case kDeclInsertAction: return EDeclKind::Action;
    case kDeclInsertPredicate: return EDeclKind::Predicate;
    case kDeclInsertBehavior: return EDeclKind::Behavior;
    default: break;
    }
    if (dynamic_cast<const CBehavior*>(&declaration))
        return EDeclKind::Behavior;
    return catalog.IsActionDefined(declaration) ? EDeclKind::Action : EDeclKind::Predicate;
}

CString DeclarationCaption(int nMode, EDeclKind kind) {
    const CString strKind = DeclarationKindWord(kind);
    return (nMode == kDeclEdit ? CString("Edit ") : CString("Insert ")) + strKind + " Declaration";
}

// The order of the tests is the priority when several states hold. A core action in a read-only
// module gives " (Module Read-Only)", but " (BASE Read-Only)" if bBaseDatReadOnly is set too. "
// (Core)" is reached only by actions and predicates, since a read-only behaviour has returned just
// above.
CString DeclarationReadOnlySuffix(const CDeclReadOnlyState& s, EDeclKind kind) {
    const bool bBehavior = kind == EDeclKind::Behavior;
    if (s.bDeclReadOnly && s.bBaseDatReadOnly && !bBehavior)
        return " (BASE Read-Only)";
    if (!s.bDeclReadOnly && s.bProjectApdReadOnly && !bBehavior)
        return " (Project APD Read-Only)";
    if (s.bModuleReadOnly)
        return " (Module Read-Only)";
    if (s.bDqxReadOnly && bBehavior)
        return " (DQX Read-Only)";
    if (s.bDeclReadOnly && bBehavior)
        return " (BTN Read-Only)";
    if (s.bDeclReadOnly)
        return " (Core)";
    if (s.bDebugMode)
        return " (Debug Mode)";
    return CString();
}

CString CheckDeclarationName(EDeclKind kind, const CString& name, const CString& currentName,
                             const CCatalog& catalog) {
    if (name.IsEmpty()) {
        switch (kind) {
        case EDeclKind::Behavior: return "Please specify a behavior name.     ";
        case EDeclKind::Action: return "Please specify an action name.     ";
        case EDeclKind::Predicate: return "Please specify a predicate name.     ";
        }
    }
    if (!IsValidIdentifier(name, false))
        return "'" + name + "' is an invalid name.       ";
    // Must precede the lookups, which would find the declaration itself and refuse its unchanged
    // name. A new declaration has an empty currentName, which a name that got this far cannot
    // equal.
    if (name == currentName)
        return CString();   // its own name

    // Actions, predicates and behaviours share one set of names, so a clash with another kind also
    // refuses the name. A predicate named like an existing action gets "Predicate name already in
    // use by an action."
    const CString strKind = DeclarationKindWord(kind);
    if (const CFunction* pFound = catalog.GetModules().FindByName(name)) {
        if (pFound->IsAction())
            return kind == EDeclKind::Action ? CString("Action name already in use.     ")
                                             : strKind + " name already in use by an action.     ";
        return kind == EDeclKind::Predicate ? CString("Predicate name already in use.     ")
                                            : strKind + " name already in use by a predicate.     ";
    }
    if (catalog.GetBehaviorList().FindByName(name))
        return kind == EDeclKind::Behavior ? CString("Behavior name already in use.     ")
                                           : strKind + " name already in use by a behavior.     ";
    return CString();
}
