/*
 * Turns mouse, key and timer input on one network into selection, drags and recorded commands. A
 * press picks a state, pointer moves act on that state, and the release records the result and
 * goes back to STATE_IDLE. State and current object live in CanvasViewState(), outside this class,
 * so ForgetObjects must run before the network goes. m_ptPress and m_ptLast are canvas points:
 * their difference is the whole drag, while m_ptLast is the base of the next step. Mouse drags
 * change objects as they go and record afterwards without Do; OnArrowKey and InsertCopy call Do
 * themselves.
 */
#include "ui/canvas/GraphInteraction.h"

#include "model/canvas/Behavior.h"
#include "model/decl/Binding.h"
#include "model/canvas/Connector.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Element.h"
#include "model/canvas/ElemConnData.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "model/canvas/ViewState.h"
#include "ui/canvas/EditCommand.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Both distances must be below 3: an offset of (2, 2) is still within, (3, 0) is not.
bool Within3(CPoint a, CPoint b) { return std::abs(a.x - b.x) < 3 && std::abs(a.y - b.y) < 3; }

// Returns a reference into the shared view state, so a caller that holds it sees the changes its
// helpers make. OnMouseMove depends on this after PassPressThreshold.
int& State() { return CanvasViewState().nState; }

}  // namespace

// ---------------------------------------------------------------------------
// Canvas and selection

void CGraphInteraction::SetNetwork(CNetwork* pNetwork) {
    // Must come before m_pNetwork changes, because it tests the old network to decide whether to
    // clear the current object.
    ForgetObjects();
    m_pNetwork = pNetwork;
    if (!pNetwork)
        return;
    // Twins are settled before rerouting, since they decide which connectors curve.
    pNetwork->Connectors().UpdateTwins();
    pNetwork->Connectors().RerouteAll();
    State() = STATE_IDLE;
    UpdateSelection();
    m_host.Redraw();
}

// Drops the plain pointers into the network, which this class does not own. Without a network the
// shared current object is left alone, as it may belong to another canvas.
void CGraphInteraction::ForgetObjects() {
    if (m_pNetwork && CanvasViewState().pCurrent)
        ClearSelectionInfo();
    m_pPendingSource = nullptr;
    m_pDragConnector = nullptr;
    m_pResizeText = nullptr;
    m_pSavedStartElement = nullptr;
    m_pSavedEndElement = nullptr;
    m_pTipObject = nullptr;
    m_strTip.Empty();
}

bool CGraphInteraction::CanEdit() const {
    if (IsDebugMode() || !m_pNetwork)
        return false;
    // A network that belongs to no behaviour counts as editable.
    return !(m_pNetwork->m_pBehavior && m_pNetwork->m_pBehavior->IsReadOnly());
}

// Brings the shared current object in line with the network's selection; call it after changing
// the selection. The host hears of it on a real change, so repeated calls cost no panel updates.
void CGraphInteraction::UpdateSelection() {
    CDrawable* pSelected = m_pNetwork ? m_pNetwork->FindSelected() : nullptr;
    CCanvasViewState& vs = CanvasViewState();
    if (pSelected == vs.pCurrent)
        return;
    if (!pSelected) {
        ClearSelectionInfo();
        return;
    }
    vs.pCurrent = pSelected;
    m_host.CurrentObjectChanged(pSelected);
}

void CGraphInteraction::ClearSelectionInfo() {
    CanvasViewState().pCurrent = nullptr;
    m_host.CurrentObjectChanged(nullptr);
}

void CGraphInteraction::ShowObject(CDrawable* pObject, bool bSelect, bool bAlways) {
    if (!m_pNetwork || !pObject)
        return;
    if (bSelect) {
        m_pNetwork->Select(false);
        pObject->Select(true);
    }
    UpdateSelection();
    CRect rect;
    // A connector is measured by its two end handles, so a curve that bulges out between them does
    // not count when deciding whether to scroll.
    if (auto* pElement = dynamic_cast<CElement*>(pObject))
        rect = pElement->m_rect;
    else if (auto* pConnector = dynamic_cast<CConnector*>(pObject))
        rect.UnionRect(pConnector->GetStartHandleRect(), pConnector->GetEndHandleRect());
    else if (auto* pFrame = dynamic_cast<CSubBehavior*>(pObject))
        rect = pFrame->m_rect;
    else
        rect = pObject->UnionBounds(CRect(), false);
    const CPoint scroll = m_host.GetScrollPosition();
    const CSize client = m_host.GetClientSize();
    const CRect visible(scroll.x, scroll.y, scroll.x + client.cx, scroll.y + client.cy);
    const bool bInside = rect.left >= visible.left && rect.top >= visible.top && rect.right <= visible.right &&
                         rect.bottom <= visible.bottom;
    if (bAlways || !bInside) {
        // Scrolls the object's centre to the middle of the window: with a centre of (500, 300) and
        // a client area of 400 by 200, the target is (300, 200).
        const CPoint centre = rect.CenterPoint();
        m_host.ScrollTo(CPoint(centre.x - client.cx / 2, centre.y - client.cy / 2));
    }
    m_host.Redraw();
}

// False means that nothing changed: there is no network, or the hit object is already current with
// no other object selected. A click on empty canvas clears the selection and returns true.
bool CGraphInteraction::SelectAt(CPoint ptClient) {
    if (!m_pNetwork)
        return false;
    CDrawable* pHit = m_pNetwork->HitTest(ToCanvas(ptClient));
    if (pHit && pHit == CanvasViewState().pCurrent && m_pNetwork->HasSelection() <= 1)
        return false;
    m_pNetwork->Select(false);
    if (pHit)
        pHit->Select(true);
    UpdateSelection();
    m_host.Redraw();
    return true;
}

void CGraphInteraction::SetModified() {
    if (m_pNetwork && m_pNetwork->m_pBehavior)
        m_pNetwork->m_pBehavior->SetModified(true);
    m_host.Modified();
}

// Raises the selection once per drag, at the first real step, so a plain click leaves the drawing
// order alone. The result is kept for the command, or for OnLButtonUp to lower again.
void CGraphInteraction::RaiseIfPending() {
    if (!m_bRaisePending || !m_pNetwork)
        return;
    m_bRaisePending = false;
    m_raised = RaiseSelected(*m_pNetwork);
}

void CGraphInteraction::Record(std::unique_ptr<CCommand> pCommand) {
    if (pCommand && m_pNetwork)
        m_pNetwork->AddCommand(std::move(pCommand));
}

// ---------------------------------------------------------------------------
// Hit helpers

CElement* CGraphInteraction::ElementAt(CPoint p) const {
    // Needs a network; the callers check for one first.
    return dynamic_cast<CElement*>(m_pNetwork->Elements().HitTest(p));
}

// Only selected texts show their handles; a text under the editor (handle 9)
// keeps its mark, so this must not use the composite's tracking hit test.
CText* CGraphInteraction::SelectedTextWidthHandleAt(CPoint p) const {
    CTextComposite& texts = m_pNetwork->Texts();
    // Runs from the last child to the first, so the later text wins where handles overlap.
    for (int i = texts.GetChildCount() - 1; i >= 0; --i) {
        auto* pText = dynamic_cast<CText*>(texts.GetChild(i));
        if (!pText || !pText->IsSelected() || pText->m_nHandle == kTextHidden)
            continue;
        if (pText->GetLeftHandleRect().PtInRect(p) || pText->GetRightHandleRect().PtInRect(p))
            return pText;
    }
    return nullptr;
}

// The connector starts selected and at ptOffset. The network takes ownership, and the pointer
// returned is the one to keep using during the drag.
CConnector* CGraphInteraction::NewConnector(CElement* pStart, CPoint ptOffset) {
    auto pConnector = std::make_unique<CConnector>();
    pConnector->SetStartElement(pStart);
    pConnector->Select(true);
    pConnector->Offset(ptOffset.x, ptOffset.y, false);
    pConnector->Reroute();
    return m_pNetwork->AddConnector(std::move(pConnector));
}

void CGraphInteraction::InsertCopy(CElement& source) {
    // A node is copied as a rectangle and another element as a condition. The copy lies exactly on
    // its source until the drag moves it.
    const int nType = dynamic_cast<CNode*>(&source) ? CElemRef::kRectangle : CElemRef::kCondition;
    const CPoint centre = source.GetCenter();
    auto pInsert = std::make_unique<CInsertCommand>(m_pNetwork, nType, source.GetExpression(), &source.m_bindings,
                                                    centre.x, centre.y);
    pInsert->Do();
    Record(std::move(pInsert));
    m_host.Redraw();
    SetModified();
}

// ---------------------------------------------------------------------------
// Drag limits

CRect CGraphInteraction::ClampDragPoint(CPoint p) const {
    const int W = m_pNetwork ? m_pNetwork->m_nWidth : 0;
    const int H = m_pNetwork ? m_pNetwork->m_nHeight : 0;
    CRect limits(0, 0, W, H);
    CRect bounds;
    const int nState = State();
    if (m_pNetwork && (nState == STATE_MOVING || nState == STATE_COPY_DRAG))
        bounds = m_pNetwork->UnionBounds(CRect(), true);
    else if (m_pDragConnector && nState == STATE_DRAG_START)
        bounds = m_pDragConnector->GetStartHandleRect();
    else if (m_pDragConnector && nState == STATE_DRAG_END)
        bounds = m_pDragConnector->GetEndHandleRect();
    if (!bounds.IsRectEmpty())
        limits = CRect(p.x - bounds.left, p.y - bounds.top, W - bounds.right + p.x, H - bounds.bottom + p.y);
    return limits;
}

// ---------------------------------------------------------------------------
// Mouse

namespace {

// The modifier keys as a press reads them: the connector tool acts as Ctrl on
// an editable canvas, and Shift with Ctrl copies.
struct PressKeys {
    bool bShift = false;
    bool bCtrl = false;
    bool bCopy = false;
    bool bTool = false;
};

PressKeys ReadPressKeys(GraphKeys keys, bool bEditable, bool bConnectorMode) {
    PressKeys press;
    press.bShift = keys.bShift;
    // On a canvas that can't be edited Ctrl is dropped here, so Shift with Ctrl acts as Shift
    // alone and starts no copy.
    press.bCtrl = keys.bCtrl && bEditable;
    if (bConnectorMode && bEditable) {
        // Shift is cleared so that the connector tool can't turn into a copy below.
        press.bShift = false;
        press.bCtrl = true;
        press.bTool = true;
    }
    if (press.bShift && press.bCtrl) {
        press.bShift = press.bCtrl = false;
        press.bCopy = true;
    }
    return press;
}

}  // namespace

// Connector handles: an end handle wins over a start handle at the same place.
CConnector* CGraphInteraction::PressConnectorHandle(CPoint p) {
    CNetwork& net = *m_pNetwork;
    int& state = State();
    int nPart = 0;
    CConnector* pConnector = net.Connectors().HitTestEndpoints(p, nPart);
    m_pDragConnector = nullptr;
    if (pConnector) {
        state = nPart == STATE_DRAG_START ? STATE_DRAG_START : STATE_DRAG_END;
        // The hit test reported a start handle, so the end handles are asked separately; one at
        // the same point takes over, perhaps from another connector.
        if (state == STATE_DRAG_START) {
            if (CConnector* pEnd = net.Connectors().HitTestEndHandle(p)) {
                pConnector = pEnd;
                state = STATE_DRAG_END;
            }
        }
        m_pDragConnector = pConnector;
        net.Select(false);
        pConnector->Select(true);
    }
    return pConnector;
}

void CGraphInteraction::PressTextWidthHandle(CPoint p) {
    CNetwork& net = *m_pNetwork;
    if (CText* pText = net.Texts().HitTestWidthHandle(p)) {
        net.Select(false);
        m_pResizeText = pText;
        // Kept so that the release can tell whether the width changed, and for the undo command.
        m_rcSavedText = pText->m_rect;
        pText->Select(true);
        State() = STATE_TEXT_WIDTH;
        m_host.SetCursor(GraphCursor::SizeWE);
    }
}

// With Ctrl this reports the hit and leaves the selection as it is. Shift takes a selected object
// out of the selection or adds an unselected one. A plain press on an object already selected
// keeps the others selected, so a group can be dragged by one member.
CDrawable* CGraphInteraction::PressObject(CPoint p, bool bShift, bool bCtrl) {
    CNetwork& net = *m_pNetwork;
    CDrawable* pHit = net.HitTest(p);
    if (pHit && !bCtrl) {
        if (bShift && pHit->IsSelected()) {
            pHit->Select(false);
        } else {
            if (!bShift && !pHit->IsSelected())
                net.Select(false);
            pHit->Select(true);
            State() = STATE_MOVING;
        }
    }
    return pHit;
}

// Ctrl: a connector from the element pressed, at once with the tool, else once
// the pointer has moved.
void CGraphInteraction::PressConnect(CElement* pSource, CPoint p, bool bTool) {
    // A source that can't be connected ends the press. A null source is accepted and gives a
    // connector without a start element.
    int& state = State();
    if (pSource && !pSource->IsConnectable()) {
        state = STATE_IDLE;
    } else if (bTool) {
        m_pNetwork->Select(false);
        CConnector* pNew = NewConnector(pSource, p);
        // Both ends begin at the source, and the end follows the pointer from the next move on.
        pNew->SetEndElement(pSource);
        m_pDragConnector = pNew;
        UpdateSelection();
        // -2 marks a connector made by this drag. On release it counts as changed and is recorded
        // as an insert, not as a moved end.
        m_nSavedPriority = -2;
        state = STATE_DRAG_END;
    } else {
        m_pPendingSource = pSource;
        state = STATE_CONNECT_PENDING;
    }
}

// What the drag may have to undo: the raised objects and the grabbed connector
// as it was.
void CGraphInteraction::PressBeginDrag() {
    int& state = State();
    m_raised = CRaisedObjects();
    // The raise is only noted here; RaiseIfPending does it once the pointer has really moved.
    m_bRaisePending = state == STATE_MOVING || state == STATE_COPY_DRAG || state == STATE_DRAG_START ||
                      state == STATE_DRAG_END;
    if ((state == STATE_DRAG_START || state == STATE_DRAG_END) && m_pDragConnector) {
        CConnector& c = *m_pDragConnector;
        // The ends are saved before Reroute, which can shift them. If the start was at x = 100 and
        // rerouting puts it at 96, MoveStartPoint gets +4 and the handle stays under the pointer.
        m_pSavedStartElement = c.m_pStart;
        m_pSavedEndElement = c.m_pEnd;
        m_ptSavedStart = c.m_ptStart;
        m_ptSavedEnd = c.m_ptEnd;
        m_nSavedPriority = c.m_nPriority;
        c.Reroute();
        // Keep the grabbed end under the pointer, where it was.
        if (state == STATE_DRAG_START)
            c.MoveStartPoint(m_ptSavedStart.x - c.m_ptStart.x, m_ptSavedStart.y - c.m_ptStart.y);
        else
            c.MoveEndPoint(m_ptSavedEnd.x - c.m_ptEnd.x, m_ptSavedEnd.y - c.m_ptEnd.y);
        if (c.IsNodeSelfLoop())
            c.m_bNeedsLayout = true;
    }
    // Shift can have emptied the selection, and then there is nothing to move.
    if (state == STATE_MOVING && !m_pNetwork->HasSelection())
        state = STATE_IDLE;
}

void CGraphInteraction::FinishPress(CPoint p, bool bEditable) {
    int& state = State();
    // Must run while the state is still STATE_MOVING: ClampDragPoint uses the selection's bounds
    // for that state, not for STATE_PRESSED set below.
    m_rcDragLimits = ClampDragPoint(p);
    // Drags that would change the network stop here. A rubber band goes on, as selecting is
    // allowed on a read-only canvas.
    if (!bEditable && (state == STATE_MOVING || state == STATE_DRAG_START || state == STATE_DRAG_END ||
                       state == STATE_CONNECT_PENDING))
        state = STATE_IDLE;
    // The move waits as STATE_PRESSED until PassPressThreshold restores STATE_MOVING.
    if (state == STATE_MOVING)
        state = STATE_PRESSED;
    m_host.SetStatusText(CString());
    m_ptLast = p;
    UpdateSelection();
    m_host.Redraw();
}

void CGraphInteraction::OnLButtonDown(GraphKeys keys, CPoint ptClient) {
    if (!m_pNetwork)
        return;
    CNetwork& net = *m_pNetwork;
    int& state = State();
    m_host.FocusView();
    m_ptClient = ptClient;
    const CPoint p = ToCanvas(ptClient);
    const bool bEditable = CanEdit();

    // In text mode the press goes to the text editor and starts no drag. A press away from a text
    // passes null to AttachTextEditor, and the mode ends after one press.
    if (m_host.IsTextMode() && bEditable) {
        auto* pText = dynamic_cast<CText*>(net.HitTest(p));
        m_host.AttachTextEditor(pText, ptClient);
        m_host.SetTextMode(false);
        m_host.SetCursor(GraphCursor::Arrow);
        return;
    }

    const PressKeys press = ReadPressKeys(keys, bEditable, m_host.IsConnectorMode());
    m_host.StartAutoScroll();

    CConnector* pConnector = PressConnectorHandle(p);
    m_pResizeText = nullptr;
    if (!pConnector && !press.bCtrl && bEditable)
        PressTextWidthHandle(p);
    CDrawable* pHit = nullptr;
    if (!pConnector && !m_pResizeText)
        pHit = PressObject(p, press.bShift, press.bCtrl);

    // ReadPressKeys has cleared Shift and Ctrl for a copy, so PressObject has already treated the
    // press as a plain one. A multi node is not copied; it stays in that ordinary move.
    if (press.bCopy) {
        auto* pElement = dynamic_cast<CElement*>(pHit);
        if (pElement && !dynamic_cast<CMultiNode*>(pHit)) {
            InsertCopy(*pElement);
            state = STATE_COPY_DRAG;
        }
    }

    m_ptPress = p;

    // A connector press on empty canvas passes here too, but PressConnect below replaces the
    // rubber band state.
    if (!pConnector && !m_pResizeText && !pHit) {
        if (!press.bShift)
            net.Select(false);
        // The band is combined with this saved selection on later moves. Without Shift it has just
        // been emptied.
        net.SaveSelection();
        state = STATE_RUBBER_BAND;
    }

    if (press.bCtrl)
        PressConnect(dynamic_cast<CElement*>(pHit), p, press.bTool);
    else
        PressBeginDrag();
    FinishPress(p, bEditable);
}

// A press turns into a drag only once the pointer has left its neighbourhood;
// false while it has not.
bool CGraphInteraction::PassPressThreshold(CPoint p) {
    int& state = State();
    if (state == STATE_PRESSED) {
        // m_ptLast stays at the press point until the threshold is passed, so no movement is lost:
        // a press at x = 10 and a first accepted move to 14 give a step of 4.
        if (Within3(p, m_ptPress))
            return false;
        state = STATE_MOVING;
    }
    if (state == STATE_CONNECT_PENDING) {
        if (Within3(p, m_ptPress))
            return false;
        m_pNetwork->Select(false);
        // The connector starts at the press point, not where the pointer is by now; the steps that
        // follow bring its end along.
        m_pDragConnector = NewConnector(m_pPendingSource, m_ptPress);
        UpdateSelection();
        m_nSavedPriority = -2;
        // OnLButtonDblClk reads this time to tell a Ctrl double-click from a connector just drawn.
        m_dwConnectorTime = m_host.GetTickCount();
        state = STATE_DRAG_END;
        m_host.SetCursor(GraphCursor::Connector);
        m_host.SetConnectorMode(true);
    }
    return true;
}

// With no button down: the status hint, the tip and the width cursor.
void CGraphInteraction::HoverIdle(CPoint p) {
    CNetwork& net = *m_pNetwork;
    CElement* pElement = ElementAt(p);
    const bool bReadOnly = net.m_pBehavior && net.m_pBehavior->IsReadOnly();
    m_host.SetStatusText(pElement && !m_host.IsConnectorMode() && !bReadOnly
                             ? CString("To add a connector, use ctrl-click.")
                             : CString());
    CDrawable* pObject = pElement;
    // An element wins over a connector below the pointer, for the tip as well.
    if (!pObject)
        pObject = dynamic_cast<CConnector*>(net.Connectors().HitTest(p));
    if (pObject && m_host.IsLocalsBarActive())
        m_host.FocusView();
    UpdateTip(pObject);
    if (!pObject && !m_host.IsConnectorMode() && !m_host.IsTextMode() && CanEdit() &&
        SelectedTextWidthHandleAt(p))
        m_host.SetCursor(GraphCursor::SizeWE);
}

void CGraphInteraction::DragBy(CPoint p, int dx, int dy) {
    CNetwork& net = *m_pNetwork;
    switch (State()) {
    case STATE_MOVING:
    case STATE_COPY_DRAG:
        net.MoveSelected(dx, dy);
        m_host.Redraw();
        break;
    case STATE_DRAG_START:
        if (m_pDragConnector) {
            CElement* pElement = ElementAt(p);
            // An element that can't be connected counts as empty canvas, except the one the
            // connector already starts from.
            if (pElement && pElement != m_pDragConnector->m_pStart && !pElement->IsConnectable())
                pElement = nullptr;
            m_pDragConnector->SetStartElement(pElement);
            m_pDragConnector->MoveStartPoint(dx, dy);
            m_host.Redraw();
        }
        break;
    case STATE_DRAG_END:
        if (m_pDragConnector) {
            m_pDragConnector->SetEndElement(ElementAt(p));
            m_pDragConnector->MoveEndPoint(dx, dy);
            m_host.Redraw();
        }
        break;
    case STATE_RUBBER_BAND: {
        // The band spans the press point and the pointer, and is normalised because the pointer
        // may lie left of it or above it.
        CRect band(m_ptPress, p);
        band.NormalizeRect();
        net.SelectInRectXorSaved(band);
        UpdateSelection();
        m_host.Redraw();
        break;
    }
    case STATE_TEXT_WIDTH:
        if (m_pResizeText) {
            m_pResizeText->TrackWidthHandle(p.x);
            m_host.Redraw();
        }
        break;
    default:
        break;
    }
}

void CGraphInteraction::OnMouseMove(GraphKeys, CPoint ptClient) {
    if (!m_pNetwork)
        return;
    const int& state = State();
    m_ptClient = ptClient;
    CPoint p = ToCanvas(ptClient);

    if (!PassPressThreshold(p))
        return;
    if (state == STATE_IDLE)
        HoverIdle(p);

    // When the dragged bounds are larger than the canvas, the right limit can fall below the left.
    // std::clamp requires ordered limits, so the upper one is raised and the pointer pinned to the
    // lower.
    p.x = std::clamp(p.x, m_rcDragLimits.left, std::max(m_rcDragLimits.left, m_rcDragLimits.right));
    p.y = std::clamp(p.y, m_rcDragLimits.top, std::max(m_rcDragLimits.top, m_rcDragLimits.bottom));
    const int dx = p.x - m_ptLast.x;
    const int dy = p.y - m_ptLast.y;

    // A step of zero raises nothing, so pressing and releasing at one spot keeps the order.
    if ((dx || dy) && (state == STATE_MOVING || state == STATE_COPY_DRAG ||
                       ((state == STATE_DRAG_START || state == STATE_DRAG_END) && m_pDragConnector)))
        RaiseIfPending();
    DragBy(p, dx, dy);
    // The clamped point is stored, so the steps add up to exactly m_ptLast - m_ptPress, the
    // distance the release records.
    m_ptLast = p;
}

// The command that undoes a connector drag: the new connector, or the end moved.
void CGraphInteraction::RecordConnectorDrag(CConnector& c, int nOld) {
    CNetwork& net = *m_pNetwork;
    // Tested first, because a new connector is also dragged in STATE_DRAG_END. The two other
    // commands store the old element and how far the end went.
    if (m_nSavedPriority == -2) {
        Record(std::make_unique<CInsertCommand>(&net, CElemRef(&c), CElemRef(c.m_pStart), CElemRef(c.m_pEnd),
                                                c.m_ptStart, c.m_ptEnd));
    } else if (nOld == STATE_DRAG_START) {
        auto pCommand = std::make_unique<CStartPointCommand>(
            &net, c.m_nId, CElemRef(m_pSavedStartElement), c.m_ptStart.x - m_ptSavedStart.x,
            c.m_ptStart.y - m_ptSavedStart.y, m_nSavedPriority);
        pCommand->SetRaised(std::move(m_raised));
        Record(std::move(pCommand));
    } else {
        auto pCommand = std::make_unique<CEndPointCommand>(&net, c.m_nId, CElemRef(m_pSavedEndElement),
                                                           c.m_ptEnd.x - m_ptSavedEnd.x,
                                                           c.m_ptEnd.y - m_ptSavedEnd.y);
        pCommand->SetRaised(std::move(m_raised));
        Record(std::move(pCommand));
    }
}

void CGraphInteraction::ReleaseConnectorDrag() {
    CNetwork& net = *m_pNetwork;
    int& state = State();
    // The state is reset here, but RecordConnectorDrag still needs to know which end was dragged.
    const int nOld = state;
    state = STATE_IDLE;
    CConnector& c = *m_pDragConnector;
    if (c.IsNodeSelfLoop())
        c.m_bNeedsLayout = true;
    // Done before the comparison, since rerouting can change the end points compared.
    c.Reroute();
    // An end can move to another element at the same point (objects on top
    // of each other): that is a change too.
    const bool bUnchanged = m_nSavedPriority != -2 && c.m_ptStart == m_ptSavedStart &&
                            c.m_ptEnd == m_ptSavedEnd && c.m_nPriority == m_nSavedPriority &&
                            c.m_pStart == m_pSavedStartElement && c.m_pEnd == m_pSavedEndElement;
    if (!bUnchanged) {
        // Where its ends went decides which pairs curve as twins.
        net.Connectors().UpdateTwins();
        net.Connectors().RerouteAll();
        RecordConnectorDrag(c, nOld);
        // Emptied because the change is recorded; otherwise OnLButtonUp would lower the objects
        // again. An unchanged drag leaves it filled for just that.
        m_raised = CRaisedObjects();
        SetModified();
    }
}

void CGraphInteraction::ReleaseTextWidth() {
    CText& text = *m_pResizeText;
    // The final size comes from the text, so the comparison is made after this: a drag that ends
    // in the same rectangle records nothing.
    text.SizeToText(m_host.GetMeasureDC());
    if (text.m_rect != m_rcSavedText) {
        Record(std::make_unique<CTextCommand>(m_pNetwork, CElemRef(&text), text.m_strText, m_rcSavedText));
        SetModified();
    }
    m_host.SetCursor(GraphCursor::Arrow);
}

void CGraphInteraction::OnLButtonUp(GraphKeys, CPoint) {
    if (!m_pNetwork)
        return;
    CNetwork& net = *m_pNetwork;
    int& state = State();
    if (m_host.IsTextMode()) {
        m_host.SetTextMode(false);
        m_host.SetCursor(GraphCursor::Arrow);
        return;
    }
    m_host.StopAutoScroll();

    // Leaves the state at STATE_IDLE, so the move, copy and width steps below are passed over.
    if ((state == STATE_DRAG_START || state == STATE_DRAG_END) && m_pDragConnector)
        ReleaseConnectorDrag();
    // The objects already moved during the drag, so the command is recorded with the total
    // distance and not run. From press (10, 10) to last (25, 10) it holds (15, 0).
    if (m_ptLast != m_ptPress && state == STATE_MOVING) {
        auto pMove = std::make_unique<CMoveCommand>(&net, m_ptLast.x - m_ptPress.x, m_ptLast.y - m_ptPress.y);
        pMove->SetRaised(std::move(m_raised));
        m_raised = CRaisedObjects();
        Record(std::move(pMove));
        SetModified();
    }
    // A drag that recorded nothing changed nothing, its order included.
    if (!m_raised.IsEmpty())
        LowerRaised(net, m_raised);
    m_raised = CRaisedObjects();
    m_bRaisePending = false;
    if (state == STATE_COPY_DRAG) {
        // Redo recreates the copy where it was dropped, not where it was made.
        auto* pInsert = dynamic_cast<CInsertCommand*>(net.GetCurrentCommand());
        if (pInsert && CanvasViewState().pCurrent)
            pInsert->SetCenter(CanvasViewState().pCurrent->GetCenter());
    }
    if (state == STATE_TEXT_WIDTH && m_pResizeText)
        ReleaseTextWidth();
    // The connector tool lasts for one drag, whether or not a connector came of it.
    if (m_host.IsConnectorMode()) {
        m_host.SetConnectorMode(false);
        m_host.SetCursor(GraphCursor::Arrow);
    }
    m_pDragConnector = nullptr;
    m_pResizeText = nullptr;
    m_pPendingSource = nullptr;
    state = STATE_IDLE;
    m_host.Redraw();
}

// Keeps a drag going while the pointer rests outside the window. The last pointer position is
// replayed, then the canvas scrolls by the overshoot: 15 pixels past the right edge scroll by 15.
// The axes are handled separately, so a corner scrolls both ways.
void CGraphInteraction::OnTimer() {
    if (!m_pNetwork)
        return;
    const CSize client = m_host.GetClientSize();
    const CPoint c = m_ptClient;
    if (c.x < 0) {
        OnMouseMove(GraphKeys(), c);
        m_host.ScrollBy(c.x, 0);
    } else if (c.x > client.cx) {
        OnMouseMove(GraphKeys(), c);
        m_host.ScrollBy(c.x - client.cx, 0);
    }
    if (c.y < 0) {
        OnMouseMove(GraphKeys(), c);
        m_host.ScrollBy(0, c.y);
    } else if (c.y > client.cy) {
        OnMouseMove(GraphKeys(), c);
        m_host.ScrollBy(0, c.y - client.cy);
    }
}

CString CGraphInteraction::CalledBehaviorName(const CString& strExpression) {
    // "Run(a,b)" gives "Run"; an expression without a bracket is returned whole.
    const int nBracket = strExpression.Find('(');
    return nBracket < 0 ? strExpression : strExpression.Left(nBracket);
}

CString CGraphInteraction::ExpressionTextOf(CDrawable* pCurrent) {
    auto* pElement = dynamic_cast<CElement*>(pCurrent);
    // A multi node keeps its text in entries, so it yields an empty string like an object that is
    // no element.
    if (!pElement || dynamic_cast<CMultiNode*>(pCurrent))
        return CString();
    return pElement->GetExpression();
}

void CGraphInteraction::OnLButtonDblClk(GraphKeys keys, CPoint ptClient) {
    if (!m_pNetwork)
        return;
    CNetwork& net = *m_pNetwork;
    m_ptClient = ptClient;
    const CPoint p = ToCanvas(ptClient);
    if (keys.bShift && !keys.bCtrl)
        return;
    CDrawable* pHit = net.HitTest(p);
    if (keys.bCtrl) {
        auto* pNode = dynamic_cast<CNode*>(pHit);
        // Ctrl edits the expression of a node that calls a behaviour, where a plain double-click
        // opens that behaviour. The wait of more than 500 ticks keeps the end of a connector drag
        // from opening the editor.
        if (m_host.GetTickCount() - m_dwConnectorTime > 500 && CanEdit() && pNode && pNode->m_bCallsBehavior) {
            net.Select(false);
            pNode->Select(true);
            UpdateSelection();
            m_host.Redraw();
            m_host.EditExpression();
        }
        return;
    }
    if (!pHit || !CanvasViewState().pCurrent)
        return;
    auto* pNode = dynamic_cast<CNode*>(pHit);
    // A multi node is left out here and goes to EditExpression like other elements.
    if (pNode && !dynamic_cast<CMultiNode*>(pHit) && pNode->m_bCallsBehavior) {
        // A stale flag (the behaviour was renamed or deleted) finds nothing: stay.
        m_host.OpenBehavior(CalledBehaviorName(pNode->GetExpression()));
    } else if (dynamic_cast<CElement*>(pHit)) {
        m_host.EditExpression();
    } else if (dynamic_cast<CConnector*>(pHit)) {
        m_host.EditBindings();
    } else if (auto* pText = dynamic_cast<CText*>(pHit); pText && CanEdit()) {
        m_host.AttachTextEditor(pText, ptClient);
    }
}

// ---------------------------------------------------------------------------
// Keys

bool CGraphInteraction::OnArrowKey(GraphArrow arrow) {
    // False means that the key was not used here. A move stopped by the canvas edge still returns
    // true.
    if (!m_pNetwork || !CanEdit() || !m_pNetwork->HasSelection())
        return false;
    CNetwork& net = *m_pNetwork;
    int dx = 0, dy = 0;
    switch (arrow) {
    case GraphArrow::Left: dx = -1; break;
    case GraphArrow::Up: dy = -1; break;
    case GraphArrow::Right: dx = 1; break;
    case GraphArrow::Down: dy = 1; break;
    }
    CRect bounds = net.UnionBounds(CRect(), true);
    // The bounds are tested as they would be after the step: a selection at left 0 gives -1 for
    // the left arrow and is refused.
    bounds.OffsetRect(dx, dy);
    if (bounds.left < 0 || bounds.top < 0 || bounds.right > net.m_nWidth || bounds.bottom > net.m_nHeight)
        return true;
    const CPoint scroll = m_host.GetScrollPosition();
    const CSize client = m_host.GetClientSize();
    // The view scrolls by the same single pixel when the selection would leave the visible part.
    if (bounds.left < scroll.x || bounds.top < scroll.y || bounds.right > scroll.x + client.cx ||
        bounds.bottom > scroll.y + client.cy)
        m_host.ScrollBy(dx, dy);
    auto pMove = std::make_unique<CMoveCommand>(&net, dx, dy);
    // Unlike a mouse drag, nothing has moved yet, so the command has to run before it is recorded.
    pMove->Do();
    Record(std::move(pMove));
    m_host.Redraw();
    SetModified();
    return true;
}

// ---------------------------------------------------------------------------
// Tooltip

CString CGraphInteraction::BuildTipText(CDrawable* pObject, bool& bReminderOnly) {
    bReminderOnly = false;
    auto* pData = dynamic_cast<CElemConnData*>(pObject);
    if (!pData)
        return CString();
    // In this mode the tip shows the bindings' summary, followed by the expression on its own line
    // for an element. Otherwise it shows the comment text.
    if (pData->m_nLabelMode == kLabelComment) {
        CString text = pData->m_bindings.GetShortSummary();
        if (auto* pElement = dynamic_cast<CElement*>(pObject)) {
            const CString expression = pElement->GetExpression();
            if (text.IsEmpty())
                text = expression;
            else if (!expression.IsEmpty())
                text += "\n" + expression;
            // "None" stands in for an element without bindings or expression; a connector with
            // neither gets an empty tip.
            if (text.IsEmpty())
                text = "None";
        }
        return text;
    }
    // Tells the host that the tip holds a reminder and no comment.
    bReminderOnly = pData->m_strComment.IsEmpty() && !pData->m_strReminder.IsEmpty();
    return pData->GetCommentText();
}

void CGraphInteraction::UpdateTip(CDrawable* pObject) {
    // The pointer is compared, not followed, so the text is not rebuilt while the mouse stays on
    // one object. ForgetObjects resets it, so that a new object at an old address is not taken for
    // the same one.
    if (pObject == m_pTipObject)
        return;
    m_pTipObject = pObject;
    bool bReminderOnly = false;
    m_strTip = BuildTipText(pObject, bReminderOnly);
    m_host.SetTipText(m_strTip, bReminderOnly);
}
