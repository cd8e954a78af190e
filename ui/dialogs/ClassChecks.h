#pragma once
// The checks of classes, their member variables, their methods and a method's
// parameter list, shared by the class dialogs, the parameter list dialog and the
// class-specification import. Each returns true when everything passes, else
// false with the message of the first failure and, for lists, the 0-based index
// of the failing entry.
#include "model/decl/UserType.h"
#include "model/decl/Variable.h"
#include "platform/String.h"

#include <vector>

class CCatalog;
class CTypeManager;

bool ValidateParams(const std::vector<const CParam*>& params, CString& message, int& nIndex);
bool ValidateMemberVariables(const std::vector<const CMemberVariable*>& members, CString& message, int& nIndex);
bool ValidateMethods(const std::vector<const CMethod*>& methods, CString& message, int& nIndex);

// A class name (bJavaName clear) or a fully qualified Java name (dots allowed)
// for pClass (null for a new class). With bOfferOverwrite an existing class of
// that name may be cleared after a Yes (an empty one without asking).
bool ValidateClassName(const CString& text, CClass* pClass, const CCatalog& catalog, const CTypeManager& types,
                       CString& message, bool bJavaName, bool bOfferOverwrite);

// Whether changing pClass's Java name to javaName would move it onto another
// class's id while the project uses it; the catalog's usage marks are
// recomputed to tell.
bool IsPackageChangeRefused(const CString& javaName, const CClass& cls, CCatalog& catalog,
                            const CTypeManager& types);
extern const char* const kPackageChangeMessage;

// The class name a Java name proposes: the part after its last dot.
CString ClassNameFromJavaName(const CString& javaName);
