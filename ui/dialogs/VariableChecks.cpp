/*
 * Turns plain values into the decisions CVariableDlg acts on, without touching any control or
 * model object. A name passes through the empty, identifier and clash tests in turn, and the first
 * failure comes back as the message to show, so an empty string means success. Type ids map to a
 * set of display flags, and descriptions are converted between the LF text of an edit control and
 * the stored CR LF text.
 */
#include "ui/dialogs/VariableChecks.h"

#include "model/canvas/Behavior.h"
#include "model/decl/Catalog.h"
#include "model/decl/Function.h"
#include "model/canvas/Network.h"
#include "model/TextHelpers.h"
#include "model/decl/TypeManager.h"

#include <string>

const char* VariableKindWord(EVarKind kind) {
    switch (kind) {
    case EVarKind::Parameter: return "Parameter";
    case EVarKind::Global: return "Global";
    case EVarKind::Constant: return "Constant";
    case EVarKind::Local: return "Local";
    }
    return "";
}

// A new variable is never captioned read-only, even with bReadOnly set: new gives "Insert Global",
// while an existing one gives "Edit Global (Read-Only)".
CString VariableCaption(EVarKind kind, bool bNew, bool bReadOnly) {
    CString caption = (bNew ? CString("Insert ") : CString("Edit ")) + VariableKindWord(kind);
    if (!bNew && bReadOnly)
        caption += " (Read-Only)";
    return caption;
}

// The unchanged-name shortcut lies in CheckVariableNameClash, so an edited variable's present name
// still has to pass the first two tests here.
CString CheckVariableName(const CVariableNameContext& context, const CString& name) {
    if (name.IsEmpty())
        return context.kind == EVarKind::Parameter ? CString("Please specify a parameter name.     ")
                                                   : CString("Please specify a variable name.     ");
    if (!IsValidIdentifier(name, false))
        return "'" + name + "' is an invalid name.       ";
    return CheckVariableNameClash(context, name);
}

namespace {

// A parameter belongs to the whole behaviour but locals belong to one polymorphism each, so a hit
// in a single network is enough.
bool IsLocalOfBehavior(const CBehavior& behavior, const CString& name) {
    for (const auto& pNetwork : behavior.GetPolymorphisms())
        if (pNetwork->FindLocal(name))
            return true;
    return false;
}

// pszFormat must hold exactly one %s, which receives the name of the enum type that owns the
// enumerator. A null catalog counts as no clash.
CString EnumClash(CCatalog* pCatalog, const CString& name, const char* pszFormat) {
    if (!pCatalog)
        return CString();
    int nIndex = -1;
    if (const CEnumType* pEnum = pCatalog->FindEnumerator(name, nIndex)) {
        CString message;
        message.Format(pszFormat, pEnum->GetName().GetString());
        return message;
    }
    return CString();
}

}  // namespace

CString CheckVariableNameClash(const CVariableNameContext& c, const CString& name) {
    // Without this, a variable being edited would be found in its own list and clash with itself.
    if (name == c.strCurrentName)
        return CString();
    switch (c.kind) {
    case EVarKind::Parameter:
        if (c.pDeclaration && c.pDeclaration->GetParams().FindByName(name))
            return "Parameter name already in use.   ";
        if (c.pBehavior && IsLocalOfBehavior(*c.pBehavior, name))
            return "Parameter name already in use by a local.     ";
        break;
    case EVarKind::Global:
        if (c.pCatalog && c.pCatalog->FindGlobal(name))
            return "Global name already in use.     ";
        if (c.pCatalog && c.pCatalog->GetConstants().FindByName(name))
            return "Global name already in use by a constant.     ";
        if (CString m = EnumClash(c.pCatalog, name, "Global name already in use by enum type '%s'.   "); !m.IsEmpty())
            return m;
        break;
    case EVarKind::Constant:
        if (c.pCatalog && c.pCatalog->GetConstants().FindByName(name))
            return "Constant name already in use.     ";
        if (c.pCatalog && c.pCatalog->FindGlobal(name))
            return "Constant name already in use by a global.     ";
        if (CString m = EnumClash(c.pCatalog, name, "Constant name already in use by enum type '%s'.   "); !m.IsEmpty())
            return m;
        break;
    case EVarKind::Local:
        if (c.pLocals && c.pLocals->FindByName(name))
            return "Local name already in use.     ";
        if (c.pBehavior && c.pBehavior->GetParams().FindByName(name))
            return "Local name already in use by a parameter.     ";
        break;
    }
    // Reached by every kind whose own table found nothing. Only records with the enum or the class
    // bit block the name; a name that resolves to another sort of type passes.
    if (c.pTypes) {
        const int id = c.pTypes->GetTypeId(name);
        const CTypeRecord* pRecord = id == kTypeUnresolved ? nullptr : c.pTypes->FindRecord(id);
        if (pRecord && (pRecord->m_nKind & (CTypeRecord::kindEnum | CTypeRecord::kindClass)))
            return "Can't have the same name as a class or enumerated type.     ";
    }
    return CString();
}

CValueControls ValueControlsFor(int nType) {
    CValueControls v;
    switch (nType) {
    case kTypeFloat:
    case kTypeString:
    case kTypeVector:
    case kTypeInteger:
    case kTypeBoolean:
        v.bChange = true;
        v.bValueShown = true;
        break;
    // These types have no text value to type in, so bValueShown stays false and the old text is
    // cleared.
    case kTypeEntity:
    case kTypeData:
    case kTypeAny:
        v.bChange = true;
        v.bClearValue = true;
        break;
    case kTypeArray:
    case kTypeTable:
        v.bChange = true;
        v.bClearValue = true;
        v.bSetInitialShown = true;
        break;
    default:
        v.bChange = nType >= kFirstCoreUserType;   // user types hide the value but keep it
        break;
    }
    // Set outside the switch because the dialog applies this flag even when bChange is false.
    v.bEllipsisShown = nType == kTypeString;
    return v;
}

CString DescriptionFromEdit(const CString& text) {
    const std::string& s = text.str();
    std::string out;
    size_t start = 0;
    bool bFirst = true;
    while (true) {
        size_t end = s.find('\n', start);
        std::string line = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The CR is already gone, so the limit counts the line's own bytes: 2500 are cut to 2499
        // and the CR LF is added on top.
        if (line.size() > 2499)
            line.resize(2499);
        if (!bFirst)
            out += "\r\n";
        out += line;
        bFirst = false;
        if (end == std::string::npos)
            break;
        // Text ending in LF yields one more, empty line, so "a\n" becomes "a\r\n" and the final
        // break survives.
        start = end + 1;
    }
    return CString(out);
}

CString DescriptionForEdit(const CString& stored) {
    std::string out;
    for (char ch : stored.str())
        if (ch != '\r')
            out += ch;
    return CString(out);
}
