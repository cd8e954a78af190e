// Variables dropped from the catalog and locals trees onto the canvas.
#include "ui/canvas/GraphInteraction.h"

#include "model/decl/Binding.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/decl/Variable.h"
#include "model/canvas/ViewState.h"
#include "ui/canvas/EditCommand.h"
#include "ui/canvas/EditCommandRules.h"

namespace {

// The position of the "*" of a wildcard argument ("*," or "*)"), or -1.
int FindWildcard(const CString& str) {
    // A "*," anywhere wins over a "*)". In "f(a,*)" the first search fails and the second gives 4;
    // in "f(*,b)" the first gives 2.
    const int nComma = str.Find("*,");
    return nComma >= 0 ? nComma : str.Find("*)");
}

// Replaces the one character at nPos: "f(*,b)" with position 2 and name "x" becomes "f(" + "x" +
// ",b)", that is "f(x,b)". nPos must be a position found before, not -1.
CString ReplaceAt(const CString& str, int nPos, const CString& strName) {
    return str.Left(nPos) + strName + str.Mid(nPos + 1);
}

}  // namespace

bool CGraphInteraction::HasPlaceholder() const {
    auto* pElement = dynamic_cast<CElement*>(CanvasViewState().pCurrent);
    return pElement && pElement->HasWildcardArgument() >= 0;
}

void CGraphInteraction::FillPlaceholder(const CString& strName) {
    if (!m_pNetwork || !CanEdit())
        return;
    CNetwork& net = *m_pNetwork;
    CDrawable* pCurrent = CanvasViewState().pCurrent;
    if (auto* pMulti = dynamic_cast<CMultiNode*>(pCurrent)) {
        // The edit is made on a copy of the entries, and the command then carries it to the node.
        CMultiEntries entries = pMulti->m_entries;
        for (auto& pEntry : entries.m_entries) {
            if (pEntry->IsBinding())
                continue;
            const int nPos = FindWildcard(pEntry->m_strName);
            if (nPos < 0)
                continue;
            pEntry->m_strName = ReplaceAt(pEntry->m_strName, nPos, strName);
            auto pCommand = std::make_unique<CMultiNodeCommand>(&net, CElemRef(pMulti), entries);
            pCommand->Do();
            net.AddCommand(std::move(pCommand));
            // One drop fills one wildcard, in the first entry that is no binding and has one. A
            // further wildcard waits for the next call.
            break;
        }
    } else if (auto* pElement = dynamic_cast<CElement*>(pCurrent)) {
        const int nPos = pElement->HasWildcardArgument();
        if (nPos >= 0) {
            auto pCommand = std::make_unique<CExprCommand>(
                &net, CElemRef(pElement), ReplaceAt(pElement->GetExpression(), nPos, strName));
            pCommand->Do();
            net.AddCommand(std::move(pCommand));
        }
    } else {
        return;
    }
    m_host.Redraw();
    SetModified();
}

void CGraphInteraction::AddCompoundEntry(const CString& strEntry) {
    auto* pMulti = dynamic_cast<CMultiNode*>(CanvasViewState().pCurrent);
    if (!m_pNetwork || !pMulti || !CanEdit())
        return;
    CMultiEntries entries = pMulti->m_entries;
    // The text is added as a plain entry; DropVariable builds its entry from a binding instead.
    entries.Add(std::make_unique<CMultiEntry>(strEntry));
    auto pCommand = std::make_unique<CMultiNodeCommand>(m_pNetwork, CElemRef(pMulti), entries);
    pCommand->Do();
    m_pNetwork->AddCommand(std::move(pCommand));
    m_host.Redraw();
    SetModified();
}

void CGraphInteraction::InsertElement(int nType, const CString& strExpression, const CBindings* pBindings,
                                      CPoint ptClient) {
    if (!m_pNetwork || !CanEdit())
        return;
    // Dropped at an edge, the new element still lies on the canvas.
    const CPoint centre = InsertPointInside(*m_pNetwork, ToCanvas(ptClient));
    auto pInsert = std::make_unique<CInsertCommand>(m_pNetwork, nType, strExpression, pBindings, centre.x, centre.y);
    // The command is run before it is handed over, because AddCommand takes the pointer.
    // UpdateSelection then brings the current object in line with the network's selection.
    pInsert->Do();
    m_pNetwork->AddCommand(std::move(pInsert));
    UpdateSelection();
    m_host.Redraw();
    SetModified();
}

// The current object decides what the drop does, not the object under the pointer. The order is:
// fill its wildcard, add an entry to a multi node, add a binding to an object that has bindings,
// and with no current object insert a new rectangle. ptClient matters for that last case alone.
void CGraphInteraction::DropVariable(const CString& strName, CPoint ptClient) {
    if (!m_pNetwork || !CanEdit())
        return;
    CNetwork& net = *m_pNetwork;
    CVariable variable;
    variable.SetName(strName);
    const CBinding binding(variable, CString(), CString());
    CDrawable* pCurrent = CanvasViewState().pCurrent;

    if (pCurrent && HasPlaceholder()) {
        // FillPlaceholder redraws and marks the change itself, so the common ending below is
        // skipped.
        FillPlaceholder(strName);
        return;
    }
    if (auto* pMulti = dynamic_cast<CMultiNode*>(pCurrent)) {
        CMultiEntries entries = pMulti->m_entries;
        entries.Add(std::make_unique<CMultiEntry>(binding));
        auto pCommand = std::make_unique<CMultiNodeCommand>(&net, CElemRef(pMulti), entries);
        pCommand->Do();
        net.AddCommand(std::move(pCommand));
    } else if (pCurrent && pCurrent->GetBindings()) {
        CBindings bindings = *pCurrent->GetBindings();
        bindings.Add(binding);
        // The last argument is the index of the binding just added: with two bindings before the
        // drop, it is 2.
        auto pCommand =
            std::make_unique<CBindingsCommand>(&net, CElemRef(pCurrent), bindings, bindings.GetSize() - 1);
        pCommand->Do();
        net.AddCommand(std::move(pCommand));
        CanvasViewState().nState = STATE_BINDING_DROPPED;
    } else if (!pCurrent) {
        CBindings bindings;
        bindings.Add(binding);
        const CPoint centre = InsertPointInside(net, ToCanvas(ptClient));
        // The new rectangle has an empty expression and starts with the dropped variable as its
        // single binding.
        auto pInsert =
            std::make_unique<CInsertCommand>(&net, CElemRef::kRectangle, CString(), &bindings, centre.x, centre.y);
        pInsert->Do();
        net.AddCommand(std::move(pInsert));
        UpdateSelection();
        CanvasViewState().nState = STATE_BINDING_DROPPED_NEW;
    } else {
        return;   // a frame or a text takes no bindings
    }
    UpdateSelection();
    m_host.Redraw();
    SetModified();
    // Comes after the dropped state is set and the selection updated, so the host finds both in
    // place when it moves the focus.
    m_host.FocusBindingEdit();
}
