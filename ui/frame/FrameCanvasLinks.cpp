// The output lines that point into a canvas: going to an element, a binding or a
// local from a Build, Debug or Find line, and the Find page's replacements. Every
// link is looked up again when it is used, so a line whose object went away only
// answers false (the page beeps).
#include "ui/frame/FrameCanvas.h"

#include "model/OutputPage.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Element.h"
#include "model/canvas/ElemConnData.h"
#include "model/canvas/Network.h"
#include "model/decl/Binding.h"
#include "ui/canvas/EditCommandApply.h"
#include "ui/canvas/EditCommandRules.h"
#include "ui/canvas/GraphView.h"
#include "ui/frame/BehaviorNavigator.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ToolbarEdits.h"
#include "ui/trees/LocalsPanel.h"
#include "ui/trees/LocalsPanelWindow.h"

#include <vector>

namespace {

struct CLinkedObject {
    CBehavior* pBehavior = nullptr;
    CNetwork* pNetwork = nullptr;
    CDrawable* pObject = nullptr;   // null when the link names no element
};

CNetwork* FindPolymorphism(CBehavior& behavior, const COutputNetworkRef& network) {
    std::vector<CStringArray> polymorphisms;
    for (int i = 0; i < behavior.GetPolymorphismCount(); ++i)
        polymorphisms.push_back(behavior.GetPolymorphism(i)->GetIndices());
    const int nIndex = FindReferencedPolymorphism(network, polymorphisms);
    return nIndex < 0 ? nullptr : behavior.GetPolymorphism(nIndex);
}

// The binding a link names on its object, or null.
CBinding* LinkedBinding(const CLinkedObject& linked, const COutputLink& link) {
    CBindings* pBindings = linked.pObject ? linked.pObject->GetBindings() : nullptr;
    return pBindings && link.HasBinding() ? pBindings->GetAt(link.nBinding) : nullptr;
}

// A binding's variable text as the Find page shows it: the name, or name "." member.
void SetVariableText(CBinding& binding, const CString& strText) {
    CVariable variable = binding.GetVariable();
    const int nDot = strText.Find('.');
    variable.SetName(nDot < 0 ? strText : strText.Left(nDot));
    binding.SetVariable(variable);
    binding.SetMember(nDot < 0 ? CString() : strText.Mid(nDot + 1));
}

}  // namespace

// The behaviour, polymorphism and element a link names as they are now.
static bool ResolveLink(CMainFrame& frame, const COutputLink& link, CLinkedObject& linked) {
    linked.pBehavior = frame.Navigator().FindBehavior(link.network.strBehavior);
    linked.pNetwork = linked.pBehavior ? FindPolymorphism(*linked.pBehavior, link.network) : nullptr;
    if (!linked.pNetwork)
        return false;
    if (link.HasElement()) {
        linked.pObject = CElemRef(link.nElementKind, link.nElementId).Resolve(*linked.pNetwork);
        return linked.pObject != nullptr;
    }
    return true;
}

bool CFrameCanvas::SelectLocal(const COutputNetworkRef& network, const CString& strName) {
    CBehavior* pBehavior = m_frame.Navigator().FindBehavior(network.strBehavior);
    CNetwork* pNetwork = pBehavior ? FindPolymorphism(*pBehavior, network) : nullptr;
    CVariable* pLocal = pNetwork ? pNetwork->FindLocal(strName) : nullptr;
    if (!pLocal || !m_pLocalsPanel)
        return false;
    m_pLocalsPanel->Refresh(pNetwork, true, false);
    m_pLocalsPanel->GetTree().SelectLocalOfVariable(*pLocal);
    return true;
}

bool CFrameCanvas::SelectElement(const COutputLink& link, bool bCentre) {
    CLinkedObject linked;
    if (!ResolveLink(m_frame, link, linked) || !linked.pObject)
        return false;
    // The line's polymorphism was made current just before: its view shows it.
    CGraphView* pView = GetActiveView();
    if (!pView || pView->GetNetwork() != linked.pNetwork)
        return false;
    pView->ShowObject(linked.pObject, true, bCentre);
    OnCurrentObjectChanged(linked.pObject);
    return true;
}

bool CFrameCanvas::SelectBinding(const COutputLink& link) {
    CLinkedObject linked;
    if (!ResolveLink(m_frame, link, linked))
        return false;
    const CBinding* pBinding = LinkedBinding(linked, link);
    if (!pBinding)
        return false;
    CToolbarEdits& edits = m_frame.Edits();
    m_frame.FillBindings(linked.pObject->GetBindings());
    edits.SetBindingSel(link.nBinding);
    edits.SetBindingText(pBinding->GetExpression());
    edits.FocusBindingText();
    return true;
}

bool CFrameCanvas::GetElementTexts(const COutputLink& link, COutputElementTexts& texts) {
    CLinkedObject linked;
    if (!ResolveLink(m_frame, link, linked) || !linked.pObject)
        return false;
    texts = COutputElementTexts();
    texts.strPrefix = MakeElementPrefix(linked.pBehavior->GetName(), linked.pNetwork->GetIndicesText());
    if (link.HasBinding()) {
        const CBinding* pBinding = LinkedBinding(linked, link);
        if (!pBinding)
            return false;
        texts.bBinding = true;
        texts.strVariableText = pBinding->GetVariableText(true);
        texts.strExpression = pBinding->GetExpression();
        return true;
    }
    if (auto* pElement = dynamic_cast<CElement*>(linked.pObject))
        texts.strExpression = pElement->GetExpression();
    return true;
}

// A replacement is refused where the canvas could not be edited by hand either:
// while debugging and on a behaviour whose file is read-only.
static bool CanReplaceIn(const CLinkedObject& linked) {
    return linked.pObject && !IsDebugMode() && !linked.pBehavior->IsReadOnly();
}

bool CFrameCanvas::ReplaceExpression(const COutputLink& link, const CString& strExpression) {
    CLinkedObject linked;
    if (!ResolveLink(m_frame, link, linked) || !CanReplaceIn(linked) || link.HasBinding())
        return false;
    CCanvasCommandContext context;
    context.pNetwork = linked.pNetwork;
    context.pCurrent = linked.pObject;
    context.bEditable = true;
    if (!ApplyExpressionField(context, strExpression).bChanged)
        return false;
    Replaced(linked.pBehavior, linked.pNetwork, linked.pObject);
    return true;
}

bool CFrameCanvas::ReplaceBinding(const COutputLink& link, const CString& strVariableText,
                                  const CString& strExpression) {
    CLinkedObject linked;
    if (!ResolveLink(m_frame, link, linked) || !CanReplaceIn(linked))
        return false;
    const CBinding* pBinding = LinkedBinding(linked, link);
    if (!pBinding)
        return false;
    CBinding changed = *pBinding;
    if (strVariableText != pBinding->GetVariableText(true))
        SetVariableText(changed, strVariableText);
    changed.SetExpression(strExpression);
    CCanvasCommandContext context;
    context.pNetwork = linked.pNetwork;
    context.pCurrent = linked.pObject;
    context.bEditable = true;
    if (!ApplyBinding(context, changed, link.nBinding))
        return false;
    Replaced(linked.pBehavior, linked.pNetwork, linked.pObject);
    return true;
}

void CFrameCanvas::Replaced(CBehavior* pBehavior, CNetwork* pNetwork, CDrawable* pObject) {
    pBehavior->SetModified(true);
    m_frame.GetDocument().SetModifiedFlag(true);
    // The shown canvas repaints, and its bars follow when the replaced object is the selected one.
    if (CGraphView* pView = GetActiveView(); pView && pView->GetNetwork() == pNetwork) {
        if (pObject->IsSelected())
            OnCurrentObjectChanged(pObject);
        pView->Refresh();
    }
    // Once for a whole Replace All, not for each of its replacements.
    m_frame.RequestCommandUpdate();
}
