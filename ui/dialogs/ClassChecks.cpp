/*
 * Holds the rules a class must meet before it is stored: usable, distinct names, types that still
 * exist, and no two methods with one signature. The list checks walk the entries in order and stop
 * at the first failure, filling message and index together so that a dialog can show the one and
 * select the other. The name check combines the type manager's id with the catalog's type to tell
 * built-in, class and enumerated names apart. Apart from the overwrite branch, which can empty a
 * class, and the recount of usage marks, the functions only read the model.
 */
#include "ui/dialogs/ClassChecks.h"

#include "model/decl/Catalog.h"
#include "model/TextHelpers.h"
#include "model/decl/TypeManager.h"
#include "platform/MessageBox.h"

const char* const kPackageChangeMessage = "Class is in use in project.  Cannot change package.     ";

namespace {

// pszFormat must hold exactly one %d; callers pass the 1-based position, so index 0 is shown as
// entry 1.
CString EntryMessage(const char* pszFormat, int nEntry) {
    CString message;
    message.Format(pszFormat, nEntry);
    return message;
}

CString NameMessage(const char* pszFormat, const CString& name) {
    CString message;
    message.Format(pszFormat, name.GetString());
    return message;
}

}  // namespace

// Each entry goes through all its tests before the next one is looked at, so a missing type at
// entry 1 is reported ahead of an empty name at entry 2. An empty list passes.
bool ValidateParams(const std::vector<const CParam*>& params, CString& message, int& nIndex) {
    for (size_t i = 0; i < params.size(); ++i) {
        const CParam& p = *params[i];
        nIndex = int(i);
        if (p.GetName().IsEmpty()) {
            message = EntryMessage("Please specify a parameter name for entry %d.     ", int(i) + 1);
            return false;
        }
        if (!IsValidIdentifier(p.GetName(), false)) {
            message = "The parameter name '" + p.GetName() + "' is invalid.       ";
            return false;
        }
        if (p.GetType() == kTypeUnresolved) {
            message = EntryMessage("User-defined type no longer exists for entry %d.     ", int(i) + 1);
            return false;
        }
        // Looks back only, so the later of two equal names is the one reported: a, b, a fails at i
        // = 2, k = 0 with nIndex 2.
        for (size_t k = 0; k < i; ++k) {
            if (params[k]->GetName() == p.GetName()) {
                message = "The parameter name '" + p.GetName() + "' is a duplicate.       ";
                return false;
            }
        }
    }
    nIndex = -1;
    return true;
}

bool ValidateMemberVariables(const std::vector<const CMemberVariable*>& members, CString& message, int& nIndex) {
    for (size_t i = 0; i < members.size(); ++i) {
        const CMemberVariable& m = *members[i];
        nIndex = int(i);
        if (m.GetName().IsEmpty()) {
            message = EntryMessage("Please specify a variable name for entry %d.     ", int(i) + 1);
            return false;
        }
        if (!IsValidIdentifier(m.GetName(), false)) {
            message = "The variable name '" + m.GetName() + "' is invalid.       ";
            return false;
        }
        if (m.GetType() == kTypeUnresolved) {
            message = NameMessage("User-defined type no longer exists for field %s.     ", m.GetName());
            return false;
        }
        for (size_t k = 0; k < i; ++k) {
            if (members[k]->GetName() == m.GetName()) {
                message = "The variable name '" + m.GetName() + "' is a duplicate.       ";
                return false;
            }
        }
    }
    nIndex = -1;
    return true;
}

namespace {

// Overloads differ by their parameter types only.
bool SameSignature(const CMethod& a, const CMethod& b) {
    // The sizes are compared first so that the loop's index stays within both lists. Return type,
    // static flag and parameter names play no part: f(integer) returning a boolean clashes with
    // f(integer) returning an integer, while swapping two different parameter types makes a new
    // overload.
    if (a.GetName() != b.GetName() || a.GetParams().GetSize() != b.GetParams().GetSize())
        return false;
    for (int i = 0; i < a.GetParams().GetSize(); ++i)
        if (a.GetParams().GetAt(i)->GetType() != b.GetParams().GetAt(i)->GetType())
            return false;
    return true;
}

}  // namespace

bool ValidateMethods(const std::vector<const CMethod*>& methods, CString& message, int& nIndex) {
    for (size_t i = 0; i < methods.size(); ++i) {
        const CMethod& m = *methods[i];
        nIndex = int(i);
        if (m.GetName().IsEmpty()) {
            message = EntryMessage("Please specify a method name for entry %d.     ", int(i) + 1);
            return false;
        }
        if (!IsValidIdentifier(m.GetName(), false)) {
            message = "The method name '" + m.GetName() + "' is invalid.       ";
            return false;
        }
        if (m.GetReturnType() == kTypeUnresolved) {
            message = NameMessage("User-defined return type no longer exists for method %s.     ", m.GetName());
            return false;
        }
        for (size_t k = 0; k < i; ++k) {
            if (SameSignature(*methods[k], m)) {
                message = "The argument signature for method '" + m.GetName() + "' is a duplicate.       ";
                return false;
            }
        }
    }
    nIndex = -1;
    return true;
}

bool ValidateClassName(const CString& text, CClass* pClass, const CCatalog& catalog, const CTypeManager& types,
                       CString& message, bool bJavaName, bool bOfferOverwrite) {
    if (text.IsEmpty()) {
        message = "Please specify a class name.     ";
        return false;
    }
    if (!IsValidIdentifier(text, bJavaName)) {
        message = "'" + text + "' is an invalid type name.       ";
        return false;
    }
    int id = kTypeUnresolved;
    if (bJavaName) {
        id = types.GetClassId(text);
        // A deleted class can still have an id. Kept, that id would reach the test below with no
        // type found, and the name would be refused as a built-in one.
        if (types.GetTypeName(id).IsEmpty())   // no class, or a deleted one
            id = kTypeUnresolved;
    } else {
        id = types.GetTypeId(text);
    }
    if (pClass && id == pClass->GetTypeId())
        return true;

    CUserType* pFound = catalog.FindType(text, nullptr, bJavaName);
    if (!pFound) {
        if (id == kTypeUnresolved)
            return true;
        message = "'" + text + "' is a built-in type name.       ";
        return false;
    }
    if (auto* pExisting = dynamic_cast<CClass*>(pFound)) {
        if (bOfferOverwrite) {
            if (pExisting->GetMembers().IsEmpty() && pExisting->GetMethods().GetCount() == 0)
                return true;
            if (AfxMessageBox("Class " + text + " already exists.  Overwrite?", MB_YESNO) == IDYES) {
                // The class is emptied at once, inside the check, and not when the caller later
                // stores something. A No falls through to the refusal below.
                pExisting->Clear();
                return true;
            }
        }
        message = "Class name '" + text + "' is already in use.       ";
        return false;
    }
    message = "'" + text + "' is an enumerated type name.   ";
    return false;
}

bool IsPackageChangeRefused(const CString& javaName, const CClass& cls, CCatalog& catalog,
                            const CTypeManager& types) {
    if (javaName == cls.GetJavaName())
        return false;
    const int id = types.GetClassId(javaName);
    if (id == kTypeUnresolved || id == cls.GetTypeId())
        return false;
    // The marks are cleared before the recount because one left from an earlier pass could make an
    // unused class look used. Callers must not count on marks surviving this call.
    catalog.ClearClassUsage(false);
    catalog.MarkUsedClasses();
    return cls.IsUsed();
}

CString ClassNameFromJavaName(const CString& javaName) {
    const std::string& s = javaName.str();
    // a.b.Foo gives Foo, Foo stays whole, and a.b. gives an empty name, which ValidateClassName
    // refuses.
    const size_t dot = s.rfind('.');
    return CString(dot == std::string::npos ? s : s.substr(dot + 1));
}
