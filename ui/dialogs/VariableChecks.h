#pragma once
// What the variable dialog decides without a display: the caption, the name
// checks with their clash table, which value controls a type shows, and the
// stored form of a multi-line description.
#include "model/decl/Variable.h"
#include "platform/String.h"

class CBehavior;
class CCatalog;
class CFunction;
class CTypeManager;

enum class EVarKind { Parameter, Global, Constant, Local };

// "Parameter", "Global", "Constant" or "Local".
const char* VariableKindWord(EVarKind kind);
// "Insert " or "Edit " + kind word; " (Read-Only)" only when editing read-only.
CString VariableCaption(EVarKind kind, bool bNew, bool bReadOnly);

// What the name may not clash with; the pointers a kind does not use stay null.
struct CVariableNameContext {
    EVarKind kind = EVarKind::Global;
    CString strCurrentName;                       // the edited variable's name: always accepted
    const CFunction* pDeclaration = nullptr;      // parameter: the owning declaration (its parameters)
    const CBehavior* pBehavior = nullptr;         // parameter: locals of every polymorphism; local: parameters
    const CVariables<CVariable>* pLocals = nullptr;   // local: the polymorphism's locals
    CCatalog* pCatalog = nullptr;                 // global, constant
    const CTypeManager* pTypes = nullptr;         // every kind: class and enumerated type names
};

// Empty, identifier and clash checks in order; empty when the name can be used.
CString CheckVariableName(const CVariableNameContext& context, const CString& name);
// The clash table alone (an unchanged name passes).
CString CheckVariableNameClash(const CVariableNameContext& context, const CString& name);

// The value controls of globals and constants for a type.
struct CValueControls {
    bool bChange = false;         // false: leave the controls as they are
    bool bValueShown = false;     // label and value edit
    bool bClearValue = false;
    bool bSetInitialShown = false;
    bool bEllipsisShown = false;  // "..." for strings
};
CValueControls ValueControlsFor(int nType);

// Edit text (lines split at LF, CR dropped) to the stored form: lines of at most
// 2499 characters joined with CR LF; and back.
CString DescriptionFromEdit(const CString& text);
CString DescriptionForEdit(const CString& stored);
