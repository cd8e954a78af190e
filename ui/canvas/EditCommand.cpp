// The commands that change one property of one object (swaps and toggles), and
// the way every command reaches the sink of its canvas's view.
#include "ui/canvas/EditCommand.h"

#include "ui/canvas/EditCommandSupport.h"
#include "ui/canvas/GraphView.h"

#include "model/decl/CheckingContext.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/TextHelpers.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "model/canvas/ViewState.h"

#include <utility>

// Callers use the result without a null check. The fallback can be shared by all canvases because
// it has no state; it answers -1 for the binding selection and null for the measuring context.
CEditCommandSink& CommandSinkOf(const CNetwork& network) {
    static CEditCommandSink s_none;   // shows nothing and holds nothing
    CEditCommandSink* pSink = network.m_pView ? network.m_pView->GetCommandSink() : nullptr;
    return pSink ? *pSink : s_none;
}


namespace edit_command {

// With a null object this just clears the selection, which the role commands use when a role ends
// up with no rectangle.
void SelectOnly(CNetwork& network, CDrawable* pObject) {
    network.Select(false);
    if (pObject)
        pObject->Select(true);
}

// Null when the reference finds no object or one of another type; callers then leave the canvas
// alone.
CElemConnData* ResolveData(CNetwork& network, const CElemRef& ref) {
    return dynamic_cast<CElemConnData*>(ref.Resolve(network));
}

void RelinkToCatalog(CNetwork& network) {
    if (CCatalog* pCatalog = GetCurrentCatalog())
        network.RelinkNodes(*pCatalog);
}

// Call this while the objects to be removed are still on the canvas, because Contains has to find
// the current one there. The canvas itself can also be the current object.
void ForgetCurrentObject(CNetwork& network) {
    CCanvasViewState& state = CanvasViewState();
    if (state.pCurrent && (state.pCurrent == &network || network.Contains(state.pCurrent))) {
        state.pCurrent = nullptr;
        CommandSinkOf(network).CurrentObjectGone(network);
    }
}

}  // namespace edit_command

using namespace edit_command;

// ---------------------------------------------------------------- label boxes

CElement* CLabelBoxSwap::LaidOutElement(CDrawable* pObject) {
    auto* pElement = dynamic_cast<CElement*>(pObject);
    return pElement && !dynamic_cast<CMultiNode*>(pElement) ? pElement : nullptr;
}

// Must run before the label changes, since End relies on the box recorded here. Both calls pass
// over objects that LaidOutElement rejects, such as connectors and compound actions.
void CLabelBoxSwap::Begin(CDrawable* pObject) {
    if (CElement* pElement = LaidOutElement(pObject))
        m_rcBefore = pElement->m_rect;
}

void CLabelBoxSwap::End(CNetwork& network, CDrawable* pObject) {
    CElement* pElement = LaidOutElement(pObject);
    if (!pElement)
        return;
    // Say a label change widens a box from 100 to 140. The first End lays it out and holds the 100
    // box; undo puts 100 back and holds 140; redo puts 140 back. Restoring rather than measuring
    // again gives the exact earlier box. Without a measuring context m_bLaidOut stays false, and
    // the next swap tries the layout again.
    if (m_bLaidOut) {
        network.RestoreBox(*pElement, m_rcBox);
    } else if (CDC* pDC = CommandSinkOf(network).GetMeasureDC()) {
        network.LayoutOnCanvas(*pElement, pDC);
        m_bLaidOut = true;
    }
    // The box from before this change is what the next swap has to put back.
    m_rcBox = m_rcBefore;
}

// ---------------------------------------------------------------- bindings

CBindingsCommand::CBindingsCommand(CNetwork* pNetwork, const CElemRef& ref, const CBindings& bindings, int nNewSel)
    : CCommand(pNetwork), m_ref(ref), m_bindings(bindings), m_nNewSel(nNewSel), m_nOldSel(-1) {
    // The selected entry is read now, before Do refills the bindings box and the old selection is
    // lost. It stays -1 when the object has no bindings.
    CDrawable* pObject = m_ref.Resolve(*m_pNetwork);
    CBindings* pOld = pObject ? pObject->GetBindings() : nullptr;
    if (pOld && !pOld->IsEmpty())
        m_nOldSel = CommandSinkOf(*m_pNetwork).GetBindingSelection(*m_pNetwork);
}

// Exchanges the whole list with the one held, so the same code serves Do and Undo; only the entry
// to select differs, which is why this is not a CSwapCommand.
void CBindingsCommand::Apply(int nSel) {
    CDrawable* pObject = m_ref.Resolve(*m_pNetwork);
    CElemConnData* pData = dynamic_cast<CElemConnData*>(pObject);
    if (!pData)
        return;
    // The object becomes the view's current one first, so that the bindings shown below belong to
    // the object on display.
    SelectOnly(*m_pNetwork, pObject);
    CommandSinkOf(*m_pNetwork).RefreshCurrent(*m_pNetwork);
    CBindings previous = pData->m_bindings;
    m_box.Begin(pObject);
    pData->m_bindings = m_bindings;
    CommandSinkOf(*m_pNetwork).ShowBindings(*m_pNetwork, pData->m_bindings, nSel);
    // Set for connectors too, where m_box does nothing, and for elements that cannot be measured
    // now; the flag leaves their layout to a later paint.
    pData->m_bNeedsLayout = true;
    m_box.End(*m_pNetwork, pObject);
    m_bindings = std::move(previous);
}

CBindingCommand::CBindingCommand(CNetwork* pNetwork, const CElemRef& ref, const CBinding& binding, int nIndex)
    : CSwapCommand(pNetwork), m_ref(ref), m_binding(binding), m_nIndex(nIndex) {}

// Exchanges a single entry in place. The index serves both directions, so the list must have the
// same order at undo as it had at Do.
void CBindingCommand::Swap() {
    CDrawable* pObject = m_ref.Resolve(*m_pNetwork);
    CElemConnData* pData = dynamic_cast<CElemConnData*>(pObject);
    if (!pData)
        return;
    SelectOnly(*m_pNetwork, pObject);
    CommandSinkOf(*m_pNetwork).RefreshCurrent(*m_pNetwork);
    CBinding* pBinding = pData->m_bindings.GetAt(m_nIndex);
    // With no entry at the index the object is left selected, but nothing is exchanged.
    if (!pBinding)
        return;
    CBinding previous = *pBinding;
    m_box.Begin(pObject);
    *pBinding = m_binding;
    CommandSinkOf(*m_pNetwork).ShowBindings(*m_pNetwork, pData->m_bindings, m_nIndex);
    pData->m_bNeedsLayout = true;
    m_box.End(*m_pNetwork, pObject);
    m_binding = std::move(previous);
}

// ---------------------------------------------------------------- expression, priority, texts

CExprCommand::CExprCommand(CNetwork* pNetwork, const CElemRef& ref, const CString& strExpression)
    : CSwapCommand(pNetwork), m_ref(ref), m_strExpression(strExpression) {}

// Like the bindings commands, brackets the change with Begin and End so that undo restores the box
// along with the text.
void CExprCommand::Swap() {
    auto* pElement = ResolveSelected<CElement>(*m_pNetwork, m_ref);
    if (!pElement)
        return;
    CString previous = pElement->GetExpression();
    m_box.Begin(pElement);
    pElement->SetExpression(m_strExpression);
    m_box.End(*m_pNetwork, pElement);
    // m_strExpression still holds the new text here; it takes the old one only at the end, after
    // the field and the name comparison have used it.
    CommandSinkOf(*m_pNetwork).ShowExpression(*m_pNetwork, m_strExpression);
    // Only the called name decides what the rectangle calls: a change of its
    // arguments (most replacements) needs no look-up among the behaviours.
    auto* pNode = dynamic_cast<CNode*>(pElement);
    // Going from f(1) to f(2) keeps the link, while going from f(1) to g(1) looks up g. The node
    // already has its new expression when it is linked.
    if (pNode && GetNameBeforeParen(previous) != GetNameBeforeParen(m_strExpression))
        if (CCatalog* pCatalog = GetCurrentCatalog())
            pNode->LinkToFunction(*pCatalog);
    m_strExpression = std::move(previous);
}

CReprioritizeCommand::CReprioritizeCommand(CNetwork* pNetwork, const CElemRef& connector, int nPriority)
    : CSwapCommand(pNetwork), m_ref(connector), m_nPriority(nPriority) {}

// The priority is changed through the element the connector starts from, not by writing the field,
// so a connector with a free start is left as it is and the command keeps its value.
void CReprioritizeCommand::Swap() {
    auto* pConnector = dynamic_cast<CConnector*>(m_ref.Resolve(*m_pNetwork));
    if (!pConnector || !pConnector->m_pStart)
        return;
    SelectOnly(*m_pNetwork, pConnector);
    // Read before SetConnectorPriority overwrites it; it becomes the value for the next swap.
    const int nPrevious = pConnector->m_nPriority;
    pConnector->m_pStart->SetConnectorPriority(pConnector, m_nPriority);
    m_nPriority = nPrevious;
}

namespace {

// Comment, reminder and label mode: the object is selected, the field exchanged
// with the command's value, and the label laid out again.
template <typename T>
void SwapLabelField(CNetwork& network, const CElemRef& ref, T CElemConnData::*pField, T& value) {
    // The held value must have exactly the field's type, since T is deduced from both arguments.
    // No box is kept here: the layout flag alone makes the label follow.
    CElemConnData* pData = ResolveData(network, ref);
    if (!pData)
        return;
    SelectOnly(network, ref.Resolve(network));
    std::swap(pData->*pField, value);
    pData->m_bNeedsLayout = true;
}

}  // namespace

CCommentCommand::CCommentCommand(CNetwork* pNetwork, const CElemRef& ref, const CString& strText)
    : CSwapCommand(pNetwork), m_ref(ref), m_strText(strText) {}

void CCommentCommand::Swap() { SwapLabelField(*m_pNetwork, m_ref, &CElemConnData::m_strComment, m_strText); }

CReminderCommand::CReminderCommand(CNetwork* pNetwork, const CElemRef& ref, const CString& strText)
    : CSwapCommand(pNetwork), m_ref(ref), m_strText(strText) {}

void CReminderCommand::Swap() { SwapLabelField(*m_pNetwork, m_ref, &CElemConnData::m_strReminder, m_strText); }

CLabelCommand::CLabelCommand(CNetwork* pNetwork, const CElemRef& ref, int nLabelMode)
    : CSwapCommand(pNetwork), m_ref(ref), m_nLabelMode(nLabelMode) {}

void CLabelCommand::Swap() { SwapLabelField(*m_pNetwork, m_ref, &CElemConnData::m_nLabelMode, m_nLabelMode); }

CResizeCommand::CResizeCommand(CNetwork* pNetwork, int nWidth, int nHeight)
    : CSwapCommand(pNetwork), m_nWidth(nWidth), m_nHeight(nHeight) {}

// Both sizes are exchanged before the sink is told, so the view reads a consistent pair. The
// selection is not touched.
void CResizeCommand::Swap() {
    std::swap(m_pNetwork->m_nWidth, m_nWidth);
    std::swap(m_pNetwork->m_nHeight, m_nHeight);
    CommandSinkOf(*m_pNetwork).CanvasResized(*m_pNetwork);
}

// ---------------------------------------------------------------- rectangle roles

CInitialCommand::CInitialCommand(CNetwork* pNetwork, const CElemRef& rectangle)
    : CSwapCommand(pNetwork), m_ref(rectangle) {}

// If A is initial and the command names B, Do gives B the role and holds A, and undo gives it back
// to A. If there was no initial rectangle, the held reference is empty, so undo clears the role
// and the selection. There is deliberately no early return for a null node, as that is how the
// role is cleared.
void CInitialCommand::Swap() {
    CElementComposite& elements = m_pNetwork->Elements();
    const CElemRef previous(elements.GetInitialNode());
    auto* pNode = dynamic_cast<CNode*>(m_ref.Resolve(*m_pNetwork));
    elements.SetInitialNode(pNode);
    SelectOnly(*m_pNetwork, pNode);
    m_ref = previous;
}

CFinalCommand::CFinalCommand(CNetwork* pNetwork, const CElemRef& rectangle) : CSwapCommand(pNetwork), m_ref(rectangle) {}

void CFinalCommand::Swap() {
    auto* pNode = ResolveSelected<CNode>(*m_pNetwork, m_ref);
    if (!pNode)
        return;
    // Flipping is its own inverse, so no old value is stored; any nonzero flag counts as set and
    // becomes 0.
    pNode->m_bFinal = pNode->m_bFinal ? 0 : 1;
}

namespace {

// The catch and always roles: the stored rectangle takes the role, or loses it
// when it already has it.
template <CNode* (CElementComposite::*Get)() const, void (CElementComposite::*Set)(CNode*)>
void SwapRole(CNetwork& network, CElemRef& ref) {
    // If A has the role and the command names A, the references match: the role is cleared and A
    // is held. On undo nobody has the role, so A differs from the current holder and gets it back,
    // leaving an empty reference. Redo resolves that to null and clears the role again. Naming B
    // instead moves the role from A to B, and undo moves it back.
    CElementComposite& elements = network.Elements();
    const CElemRef current((elements.*Get)());
    CNode* pNew = nullptr;
    if (ref != current)
        pNew = dynamic_cast<CNode*>(ref.Resolve(network));
    (elements.*Set)(pNew);
    // Taking the role away also leaves nothing selected.
    SelectOnly(network, pNew);
    ref = current;
}

}  // namespace

CCatchCommand::CCatchCommand(CNetwork* pNetwork, const CElemRef& rectangle) : CSwapCommand(pNetwork), m_ref(rectangle) {}

void CCatchCommand::Swap() {
    SwapRole<&CElementComposite::GetCatchNode, &CElementComposite::SetCatchNode>(*m_pNetwork, m_ref);
}

CAlwaysCommand::CAlwaysCommand(CNetwork* pNetwork, const CElemRef& rectangle) : CSwapCommand(pNetwork), m_ref(rectangle) {}

void CAlwaysCommand::Swap() {
    SwapRole<&CElementComposite::GetAlwaysNode, &CElementComposite::SetAlwaysNode>(*m_pNetwork, m_ref);
}

// ---------------------------------------------------------------- connectors, texts, frames

CInterruptCommand::CInterruptCommand(CNetwork* pNetwork, const CElemRef& connector)
    : CSwapCommand(pNetwork), m_ref(connector) {}

// Needs no stored value, for the same reason as the final flag.
void CInterruptCommand::Swap() {
    auto* pConnector = ResolveSelected<CConnector>(*m_pNetwork, m_ref);
    if (!pConnector)
        return;
    pConnector->m_bInterrupt = pConnector->m_bInterrupt ? 0 : 1;
}

CElbowCommand::CElbowCommand(CNetwork* pNetwork, const CElemRef& connector, int nElbow)
    : CSwapCommand(pNetwork), m_ref(connector), m_nElbow(nElbow) {}

// Only the elbow value is exchanged; the route is computed again from it, so Reroute must follow
// the swap.
void CElbowCommand::Swap() {
    auto* pConnector = ResolveSelected<CConnector>(*m_pNetwork, m_ref);
    if (!pConnector)
        return;
    std::swap(pConnector->m_nElbow, m_nElbow);
    pConnector->Reroute();
}

CTextCommand::CTextCommand(CNetwork* pNetwork, const CElemRef& text, const CString& strText, const CRect& box)
    : CSwapCommand(pNetwork), m_ref(text), m_strText(strText), m_rcBox(box) {}

// Text and box travel together, so undo brings back the old box without measuring the text.
void CTextCommand::Swap() {
    auto* pText = ResolveSelected<CText>(*m_pNetwork, m_ref);
    if (!pText)
        return;
    std::swap(pText->m_strText, m_strText);
    std::swap(pText->m_rect, m_rcBox);
}

CExecCommand::CExecCommand(CNetwork* pNetwork, const CElemRef& frame, int nExecMode)
    : CSwapCommand(pNetwork), m_ref(frame), m_nExecMode(nExecMode) {}

void CExecCommand::Swap() {
    auto* pFrame = ResolveSelected<CSubBehavior>(*m_pNetwork, m_ref);
    if (!pFrame)
        return;
    std::swap(pFrame->m_nExecMode, m_nExecMode);
}

CMultiNodeCommand::CMultiNodeCommand(CNetwork* pNetwork, const CElemRef& multiNode, const CMultiEntries& entries)
    : CSwapCommand(pNetwork), m_ref(multiNode), m_entries(entries) {}

// Only the inner entry list is exchanged. The expression is derived from the entries and is
// rebuilt after the swap; the layout flag then covers the label, as compound actions have no box
// held by the command.
void CMultiNodeCommand::Swap() {
    auto* pNode = ResolveSelected<CMultiNode>(*m_pNetwork, m_ref);
    if (!pNode)
        return;
    std::swap(pNode->m_entries.m_entries, m_entries.m_entries);
    pNode->UpdateExpression();
    pNode->m_bNeedsLayout = true;
}
