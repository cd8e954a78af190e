// Declarations dragged from the catalog tree and locals dragged from the locals
// panel, dropped onto the canvas. The trees decide what a drop means; the view
// carries it out, recorded so that one undo takes it back.
#include "ui/frame/FrameCanvas.h"

#include "model/canvas/Command.h"
#include "model/canvas/Node.h"
#include "model/canvas/ViewState.h"
#include "ui/canvas/GraphView.h"
#include "ui/frame/MainFrame.h"
#include "ui/trees/CatalogTreeCommands.h"
#include "ui/trees/CatalogTreeCommandsView.h"
#include "ui/trees/LocalsPanelWindow.h"

#include <QPoint>

namespace {

// The current object comes from the shared canvas view state, while the placeholder is asked of
// the given view, and only when there is a current object. With none, all three flags are false,
// since the cast of a null pointer gives null.
CCatTreeCommands::CCanvasState CanvasStateOf(const CGraphView& view) {
    CCatTreeCommands::CCanvasState state;
    CDrawable* pCurrent = CanvasViewState().pCurrent;
    state.bHasCurrentObject = pCurrent != nullptr;
    state.bCurrentIsCompound = dynamic_cast<CMultiNode*>(pCurrent) != nullptr;
    state.bHasPlaceholder = pCurrent && view.HasPlaceholder();
    return state;
}

}  // namespace

// Changes nothing, so Drop can call it again as its own first check. The point plays no part in
// the answer.
bool CFrameCanvas::CanDrop(CGraphView& view, const QMimeData* pData, QPoint) {
    if (!view.CanEdit())
        return false;
    CCatTreeCommands& catalog = m_frame.GetCatalogCommands();
    if (IsCatalogDrag(pData, catalog))
        return AcceptCatalogCanvasDrag(catalog, true, CanvasStateOf(view));
    // A drag that is not the catalog's counts only if the locals panel exists and reads a
    // non-empty name from it.
    return m_pLocalsPanel && !m_pLocalsPanel->DroppedLocalName(pData).IsEmpty();
}

bool CFrameCanvas::Drop(CGraphView& view, const QMimeData* pData, QPoint ptClient, bool bCtrl) {
    if (!CanDrop(view, pData, ptClient))
        return false;
    CCatTreeCommands& catalog = m_frame.GetCatalogCommands();
    if (!IsCatalogDrag(pData, catalog)) {
        // The panel pointer needs no test here: for a drag that is not the catalog's, CanDrop has
        // already returned false when it is null.
        const CString strName = m_pLocalsPanel->DroppedLocalName(pData);
        view.DropVariable(strName, ptClient + QPoint(CLocalsTreeCtrl::kDropOffsetX, 0));
        m_frame.UpdateCommandUI();
        return true;
    }
    using E = CCatTreeCommands::ECanvasDrop;
    // CanDrop never sees the Ctrl state, so an accepted drag can still come out as none here and
    // change nothing. The insertions below use the point returned in the drop, not ptClient.
    const CCatTreeCommands::CCanvasDrop drop =
        catalog.CanvasDropFor(CanvasStateOf(view), CPoint(ptClient.x(), ptClient.y()), bCtrl);
    const QPoint pt(drop.point.x, drop.point.y);
    switch (drop.action) {
    case E::none:
        return false;
    case E::insertRectangle:
        view.InsertElement(CElemRef::kRectangle, drop.strText, pt);
        break;
    case E::insertCondition:
        view.InsertElement(CElemRef::kCondition, drop.strText, pt);
        break;
    case E::addCompoundEntry:
        view.AddCompoundEntry(drop.strText);
        break;
    case E::fillPlaceholder:
        view.FillPlaceholder(drop.strText);
        break;
    case E::dropVariable:
        view.DropVariable(drop.strText, pt);
        break;
    }
    view.Refresh();
    m_frame.UpdateCommandUI();
    return true;
}
