/*
 * Collects once the names that stand for a class, then scans expression text for them without
 * parsing it. The constructor fills m_names from the catalog; MayReachClass cuts candidate
 * identifiers out of the text and hands each to IsClassName, which tries that set first and the
 * canvas second. Mistakes must lean towards true, because a false lets the caller skip the parse.
 */
#include "model/decl/ClassUseNames.h"

#include "expr/Token.h"
#include "model/canvas/CanvasContext.h"
#include "model/decl/Catalog.h"
#include "model/decl/UserType.h"
#include "model/decl/Variable.h"

#include <algorithm>

namespace {

bool IsIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifierChar(char c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

}  // namespace

CClassUseNames::CClassUseNames(CCatalog& catalog) : m_catalog(catalog) {
    for (const auto& pType : catalog.GetTypes())
        if (dynamic_cast<const CClass*>(pType.get()))
            m_names.insert(pType->GetName().str());
    for (CVariables<CGlobal>* pGlobals : {&catalog.GetGlobals(), &catalog.GetPolymorphicGlobals()})
        for (const auto& pGlobal : *pGlobals)
            if (catalog.GetClassById(pGlobal->GetType()))
                m_names.insert(pGlobal->GetName().str());
}

bool CClassUseNames::IsClassName(const std::string& name, const CCanvasContext* pCanvas) const {
    if (m_names.count(name))
        return true;
    if (!pCanvas)
        return false;
    const CString strName(name);
    const CVariable* pLocal = pCanvas->FindLocal(strName);
    const CVariable* pParam = pCanvas->FindParameter(strName);
    // Both are tried although a local hides a parameter of the same name: a class behind either
    // one gives true, which costs at most a needless parse.
    return (pLocal && m_catalog.GetClassById(pLocal->GetType())) ||
           (pParam && m_catalog.GetClassById(pParam->GetType()));
}

bool CClassUseNames::MayReachClass(const CString& strText, const CCanvasContext* pCanvas) const {
    const std::string& text = strText.str();
    std::string name;
    for (size_t i = 0; i < text.size(); ++i) {
        // An identifier starts at a letter after anything but a letter: after a
        // digit too ("2abc" reads as 2 and abc). Extra candidates only cost time.
        if (!IsIdentifierStart(text[i]) || (i > 0 && IsIdentifierStart(text[i - 1])))
            continue;
        // i is not moved to end afterwards, so a later letter that follows a digit starts its own
        // candidate: "ab2cd" gives ab2cd and then cd.
        size_t end = i + 1;
        while (end < text.size() && IsIdentifierChar(text[end]))
            ++end;
        // The tokenizer keeps the head of an over-long identifier.
        name.assign(text, i, std::min(end - i, size_t(kMaxTokenText)));
        if (IsClassName(name, pCanvas))
            return true;
    }
    return false;
}
