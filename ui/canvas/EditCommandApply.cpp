/*
 * Turns values handed back by the toolbar fields and dialogs into commands on the network. A
 * function first finds the current object and returns early when the value does not apply to it or
 * is unchanged; otherwise it builds a command, runs it and, as a rule, hands it to the network.
 * The two field functions answer with a CFieldUpdate because the field itself may need rewriting,
 * while the others return a plain bool. ApplyBindingField also reads and resets the interaction
 * state behind CanvasViewState, so its result depends on whether a variable has just been dropped.
 */
#include "ui/canvas/EditCommandApply.h"

#include "ui/canvas/EditCommand.h"

#include "model/decl/Binding.h"
#include "model/canvas/Element.h"
#include "model/canvas/ElemConnData.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/ViewState.h"

#include <memory>

namespace {

// Do runs before the hand-over because pCommand is empty once it has been moved. The constant true
// lets callers return the result directly as "changed".
template <class Command, class... Args>
bool Record(CNetwork& network, Args&&... args) {
    auto pCommand = std::make_unique<Command>(&network, std::forward<Args>(args)...);
    pCommand->Do();
    network.AddCommand(std::move(pCommand));
    return true;
}

// Once this holds, callers dereference pNetwork and pCurrent without another test, so it has to
// come first in their conditions.
bool CanApply(const CCanvasCommandContext& context) {
    return context.bEditable && context.pNetwork && context.pCurrent;
}

}  // namespace

CFieldUpdate ApplyExpressionField(const CCanvasCommandContext& context, const CString& strField) {
    CFieldUpdate update;
    auto* pElement = dynamic_cast<CElement*>(context.pCurrent);
    // The cast gives null both for no current object and for one that is not an element; the
    // untouched update then leaves the field as it is.
    if (!pElement || !context.pNetwork)
        return update;
    // Tested before the comparison below, so the field's text cannot become the expression of a
    // compound action. strText stays empty, which clears the field.
    if (dynamic_cast<CMultiNode*>(pElement)) {
        update.bSetText = true;   // a compound action has no single expression
        return update;
    }
    // Comes before the editable test, so a read-only canvas rewrites the field only when its text
    // really differs.
    if (strField == pElement->GetExpression())
        return update;
    if (!context.bEditable) {
        update.bSetText = true;
        update.strText = pElement->GetExpression();
        return update;
    }
    update.bChanged = Record<CExprCommand>(*context.pNetwork, CElemRef(pElement), strField);
    return update;
}

CFieldUpdate ApplyBindingField(const CCanvasCommandContext& context, int nSelection, const CString& strField) {
    CFieldUpdate update;
    CDrawable* pObject = context.pCurrent;
    CBindings* pBindings = pObject ? pObject->GetBindings() : nullptr;
    if (!pBindings || pBindings->IsEmpty() || !context.pNetwork)
        return update;
    CCanvasViewState& state = CanvasViewState();
    const CBinding* pBinding = pBindings->GetAt(nSelection);
    // A null binding means nothing stands at nSelection; the field is then left alone, but the
    // state reset at the end still happens.
    if (pBinding && strField != pBinding->GetExpression()) {
        if (context.bEditable) {
            CNetwork& network = *context.pNetwork;
            // The edit is made on a copy, so the object's own binding stays unchanged until the
            // command runs.
            CBinding changed = *pBinding;
            changed.SetExpression(strField);
            auto pCommand = std::make_unique<CBindingCommand>(&network, CElemRef(pObject), changed, nSelection);
            pCommand->Do();
            // The change has already been applied by Do; the branches differ only in how it is
            // recorded. The insert reads the object's list back, so it needs Do to have run first.
            // In the two dropped states pCommand is simply destroyed when the block ends.
            if (state.nState == STATE_BINDING_DROPPED_NEW) {
                // The drop's insert recreates the rectangle with its bindings on redo.
                if (auto* pInsert = dynamic_cast<CInsertCommand*>(network.GetCurrentCommand()))
                    pInsert->SetBindings(*pObject->GetBindings());
            } else if (state.nState != STATE_BINDING_DROPPED) {
                network.AddCommand(std::move(pCommand));
            }
            update.bChanged = true;
        } else {
            update.bSetText = true;
            update.strText = pBinding->GetExpression();
        }
    }
    // Reached for unchanged text and for a read-only canvas as well, so a drop ends here whether
    // or not the binding was edited.
    if (state.nState == STATE_BINDING_DROPPED || state.nState == STATE_BINDING_DROPPED_NEW)
        state.nState = STATE_IDLE;
    return update;
}

bool AppendBinding(const CCanvasCommandContext& context, const CBinding& binding) {
    if (!CanApply(context) || !context.pCurrent->GetBindings())
        return false;
    // The command takes a complete list, so the append happens on a copy. The index is read after
    // Add: two bindings become three, and the new one is selected at index 2.
    CBindings bindings = *context.pCurrent->GetBindings();
    bindings.Add(binding);
    return Record<CBindingsCommand>(*context.pNetwork, CElemRef(context.pCurrent), bindings, bindings.GetSize() - 1);
}

bool ApplyBindings(const CCanvasCommandContext& context, const CBindings& bindings, int nSelection) {
    if (!CanApply(context) || !context.pCurrent->GetBindings() || *context.pCurrent->GetBindings() == bindings)
        return false;
    return Record<CBindingsCommand>(*context.pNetwork, CElemRef(context.pCurrent), bindings, nSelection);
}

bool ApplyBinding(const CCanvasCommandContext& context, const CBinding& binding, int nIndex) {
    // Looked up before CanApply is tested, hence the separate null check on pCurrent.
    CBindings* pBindings = context.pCurrent ? context.pCurrent->GetBindings() : nullptr;
    if (!CanApply(context) || !pBindings || !pBindings->GetAt(nIndex) || *pBindings->GetAt(nIndex) == binding)
        return false;
    return Record<CBindingCommand>(*context.pNetwork, CElemRef(context.pCurrent), binding, nIndex);
}

// Comments and reminders are recorded only on an editable canvas: a read-only
// dialog may still hand back a rewrapped text.
bool ApplyComment(const CCanvasCommandContext& context, const CString& strText) {
    // Null means the object has no comment to edit, which differs from an empty one. An empty
    // strText is recorded like other text when it differs.
    const CString* pComment = context.pCurrent ? context.pCurrent->GetComment() : nullptr;
    if (!CanApply(context) || !pComment || *pComment == strText)
        return false;
    return Record<CCommentCommand>(*context.pNetwork, CElemRef(context.pCurrent), strText);
}

bool ApplyReminder(const CCanvasCommandContext& context, const CString& strText) {
    const CString* pReminder = context.pCurrent ? context.pCurrent->GetReminder() : nullptr;
    if (!CanApply(context) || !pReminder || *pReminder == strText)
        return false;
    return Record<CReminderCommand>(*context.pNetwork, CElemRef(context.pCurrent), strText);
}

bool ApplyMultiNodeEntries(const CCanvasCommandContext& context, const CMultiEntries& entries) {
    auto* pNode = dynamic_cast<CMultiNode*>(context.pCurrent);
    if (!CanApply(context) || !pNode || !pNode->m_entries.Differs(entries))
        return false;
    return Record<CMultiNodeCommand>(*context.pNetwork, CElemRef(pNode), entries);
}

bool ApplyCanvasSize(const CCanvasCommandContext& context, int nWidth, int nHeight) {
    CNetwork* pNetwork = context.pNetwork;
    // CanApply is not used here because resizing needs no current object.
    if (!context.bEditable || !pNetwork || (pNetwork->m_nWidth == nWidth && pNetwork->m_nHeight == nHeight))
        return false;
    return Record<CResizeCommand>(*pNetwork, nWidth, nHeight);
}
