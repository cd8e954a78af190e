// The output lines that point into a canvas: going to a polymorphism, an
// element, a binding or a local from a Build, Debug or Find line, and the Find
// page's replacements. Every link is looked up by the model's link resolver
// when it is used, so a line whose object went away, or that was written for
// another project, only answers false (the page beeps).
#include "ui/frame/FrameCanvas.h"

#include "model/OutputPage.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Element.h"
#include "model/canvas/ElemConnData.h"
#include "model/canvas/Network.h"
#include "model/canvas/OutputLinkResolver.h"
#include "model/decl/Binding.h"
#include "ui/canvas/EditCommandApply.h"
#include "ui/canvas/EditCommandRules.h"
#include "ui/canvas/GraphContainer.h"
#include "ui/canvas/GraphView.h"
#include "ui/frame/BehaviorNavigator.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ToolbarEdits.h"
#include "ui/trees/LocalsPanel.h"
#include "ui/trees/LocalsPanelWindow.h"

bool CFrameCanvas::IsOpenProject(const COutputLink& link) const { return m_pResolver->IsOpenProject(link); }

bool CFrameCanvas::ShowPolymorphism(const COutputNetworkRef& network, bool bBehaviorOnly) {
    CLinkedObject linked;
    if (!m_pResolver->ResolveNetwork(network, linked))
        return false;
    CBehavior* pBehavior = linked.pBehavior;
    if (!bBehaviorOnly)
        pBehavior->SetCurrentPolymorphism(pBehavior->IndexOfPolymorphism(linked.pNetwork));
    CBehaviorNavigator& navigator = m_frame.Navigator();
    if (pBehavior == navigator.GetCurrent())
        m_pTabs->setCurrentIndex(pBehavior->GetCurrentPolymorphism());
    navigator.SetCurrent(pBehavior, true);
    return true;
}

bool CFrameCanvas::SelectLocal(const COutputNetworkRef& network, const CString& strName) {
    CLinkedObject linked;
    CVariable* pLocal = m_pResolver->ResolveNetwork(network, linked) ? linked.pNetwork->FindLocal(strName) : nullptr;
    if (!pLocal || !m_pLocalsPanel)
        return false;
    m_pLocalsPanel->Refresh(linked.pNetwork, true, false);
    m_pLocalsPanel->GetTree().SelectLocalOfVariable(*pLocal);
    return true;
}

bool CFrameCanvas::SelectElement(const COutputLink& link, bool bCentre) {
    CLinkedObject linked;
    if (!m_pResolver->Resolve(link, linked) || !linked.pObject)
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
    if (!m_pResolver->Resolve(link, linked) || !link.HasBinding())
        return false;
    const CBinding* pBinding = COutputLinkResolver::LinkedBinding(linked, link);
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
    return m_pResolver->GetTexts(link, texts);
}

// A replacement is refused where the canvas could not be edited by hand either:
// while debugging and on a behaviour whose file is read-only.
static bool CanReplaceIn(const CLinkedObject& linked) {
    return linked.pObject && !IsDebugMode() && !linked.pBehavior->IsReadOnly();
}

bool CFrameCanvas::ReplaceText(const COutputLink& link, int nOffset, int nLength, const CString& strNew) {
    CLinkedObject linked;
    CLinkReplacement plan;
    if (!m_pResolver->PlanReplacement(link, nOffset, nLength, strNew, linked, plan) || !CanReplaceIn(linked))
        return false;
    CCanvasCommandContext context;
    context.pNetwork = linked.pNetwork;
    context.pCurrent = linked.pObject;
    context.bEditable = true;
    bool bDone = false;
    switch (plan.eKind) {
    case CLinkReplacement::EKind::expression:
        bDone = ApplyExpressionField(context, plan.strExpression).bChanged;
        break;
    case CLinkReplacement::EKind::binding:
        bDone = ApplyBinding(context, plan.binding, plan.nBinding);
        break;
    case CLinkReplacement::EKind::entries:
        bDone = ApplyMultiNodeEntries(context, plan.entries);
        break;
    }
    if (!bDone)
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
