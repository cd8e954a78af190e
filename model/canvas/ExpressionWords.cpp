/*
 * Counts or renames a name's whole-word uses throughout a behaviour, with one walk serving both
 * jobs. The walk goes from each polymorphism's canvas to its elements and connectors, then to
 * their bindings and expressions, and ends in the text search. A null new name travels down the
 * whole chain and means count only, so a query and a rename agree on what a use is.
 */
#include "model/canvas/ExpressionWords.h"

#include "model/TextHelpers.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/decl/Binding.h"

namespace {

// Each whole-word use of strOld in the text; renamed to *pNew when given. The
// number of uses.
int VisitText(CString& text, const CString& strOld, const CString* pNew) {
    // The search runs on the unchanged text while the result is built apart, so a new name that
    // contains the old one is not matched again. Renaming n to count in "n + n" finds 0 and 4, and
    // copies " + " between the two new names.
    int nUses = 0;
    CString result;
    int nFrom = 0;
    for (int nPos = FindWholeWord(text, strOld, true, true, 0); nPos >= 0;
         nPos = FindWholeWord(text, strOld, true, true, nPos + strOld.GetLength())) {
        ++nUses;
        if (pNew)
            result += text.Mid(nFrom, nPos - nFrom) + *pNew;
        nFrom = nPos + strOld.GetLength();
    }
    if (pNew && nUses > 0)
        text = result + text.Mid(nFrom);
    return nUses;
}

// The same for a text kept behind a setter, which gets the renamed text.
template <class Setter>
int VisitCopy(CString text, const CString& strOld, const CString* pNew, Setter set) {
    // The setter runs only after a real replacement, so counting has no side effects.
    const int nUses = VisitText(text, strOld, pNew);
    if (pNew && nUses > 0)
        set(text);
    return nUses;
}

int VisitBinding(CBinding& binding, const CString& strOld, const CString* pNew) {
    int nUses = 0;
    // The variable must equal the name as a whole; only the expression is searched word by word.
    if (binding.GetVariableName() == strOld) {
        ++nUses;
        if (pNew)
            binding.SetVariableName(*pNew);
    }
    return nUses + VisitCopy(binding.GetExpression(), strOld, pNew,
                             [&binding](const CString& text) { binding.SetExpression(text); });
}

int VisitBindings(CBindings& bindings, const CString& strOld, const CString* pNew) {
    int nUses = 0;
    for (int i = 0; i < bindings.GetSize(); ++i)
        nUses += VisitBinding(*bindings.GetAt(i), strOld, pNew);
    return nUses;
}

int VisitElement(CElement& element, const CString& strOld, const CString* pNew) {
    int nUses = VisitBindings(element.m_bindings, strOld, pNew);
    // A compound action's own expression is rebuilt from its entries, so uses are counted in the
    // entries alone; counting both would double them.
    if (auto* pMulti = dynamic_cast<CMultiNode*>(&element)) {
        int nEntries = 0;
        for (const auto& pEntry : pMulti->m_entries.m_entries)
            nEntries += pEntry->m_pBinding ? VisitBinding(*pEntry->m_pBinding, strOld, pNew)
                                           : VisitText(pEntry->m_strName, strOld, pNew);
        if (nEntries > 0 && pNew)
            pMulti->SetExpression(pMulti->m_entries.GetText());   // the label shows the entries
        return nUses + nEntries;
    }
    return nUses + VisitCopy(element.GetExpression(), strOld, pNew,
                             [&element](const CString& text) { element.SetExpression(text); });
}

int VisitBehavior(CBehavior& behavior, const CString& strOld, const CString* pNew) {
    int nUses = 0;
    // An empty name would never move the search in VisitText forward.
    if (strOld.IsEmpty())
        return 0;
    for (int p = 0; p < behavior.GetPolymorphismCount(); ++p) {
        CNetwork& canvas = *behavior.GetPolymorphism(p);
        for (CElement* pElement : canvas.Elements().GetElements())
            nUses += VisitElement(*pElement, strOld, pNew);
        for (const auto& pChild : canvas.Connectors().m_children)
            if (auto* pConnector = dynamic_cast<CConnector*>(pChild.get()))
                nUses += VisitBindings(pConnector->m_bindings, strOld, pNew);
    }
    return nUses;
}

}  // namespace

bool UsesWordInExpressions(const CBehavior& behavior, const CString& strWord) {
    // Counting only: nothing is written through the visit.
    return VisitBehavior(const_cast<CBehavior&>(behavior), strWord, nullptr) > 0;
}

int RenameWordInExpressions(CBehavior& behavior, const CString& strOld, const CString& strNew) {
    if (strOld == strNew)
        return 0;
    const int nUses = VisitBehavior(behavior, strOld, &strNew);
    // A rename that finds nothing leaves the modified state alone.
    if (nUses > 0)
        behavior.SetModified(true);
    return nUses;
}

// Works on a loose text, so marking an owner as modified is left to the caller.
int RenameWordInText(CString& text, const CString& strOld, const CString& strNew) {
    return strOld.IsEmpty() || strOld == strNew ? 0 : VisitText(text, strOld, &strNew);
}
