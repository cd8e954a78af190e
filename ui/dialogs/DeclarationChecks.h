#pragma once
// What the declaration dialog decides without a display: its caption, why it is
// read-only, and whether a name can be used.
#include "platform/String.h"

class CCatalog;
class CFunction;

enum class EDeclKind { Action, Predicate, Behavior };

// The dialog's modes.
constexpr int kDeclInsertAction = 0;
constexpr int kDeclInsertPredicate = 1;
constexpr int kDeclInsertBehavior = 2;
constexpr int kDeclEdit = 3;

// "Action", "Predicate" or "Behavior".
const char* DeclarationKindWord(EDeclKind kind);
// The kind a mode stands for; when editing, the declaration's: a behaviour, an
// action when some module has an action of its name, else a predicate.
EDeclKind DeclarationKindOf(int nMode, const CFunction& declaration, const CCatalog& catalog);
// "Insert Action Declaration", ..., "Edit Predicate Declaration".
CString DeclarationCaption(int nMode, EDeclKind kind);

// The read-only states the caption suffix is chosen from.
struct CDeclReadOnlyState {
    bool bDeclReadOnly = false;       // core action or predicate; read-only BTN for a behaviour
    bool bBaseDatReadOnly = false;
    bool bProjectApdReadOnly = false;
    bool bModuleReadOnly = false;     // the module holding the declaration
    bool bDqxReadOnly = false;
    bool bDebugMode = false;
};
// The first reason that holds, or empty when the declaration can be edited.
CString DeclarationReadOnlySuffix(const CDeclReadOnlyState& state, EDeclKind kind);

// Empty when the name can be given to the declaration whose name is currentName
// (empty for a new one), else the message to show.
CString CheckDeclarationName(EDeclKind kind, const CString& name, const CString& currentName,
                             const CCatalog& catalog);
