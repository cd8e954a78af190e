/*
 * Connects the canvas views to the frame: it hosts the tabs, carries out canvas commands and keeps
 * the toolbar fields in step with the selection. A command builds a fresh context from the active
 * view and the shared view state, is checked against the command rules, runs as a dialog or direct
 * edit, and ends in Changed, which redraws and marks the document. Views call back through hooks
 * set in Create, and undoable commands through a sink that ignores canvases not shown. Create
 * needs the toolbar fields to exist, and teardown raises a flag before the views are deleted.
 */
#include "ui/frame/FrameCanvas.h"

#include "model/OutputWindow.h"
#include "model/canvas/OutputLinkResolver.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/Breakpoint.h"
#include "model/canvas/CanvasLimits.h"
#include "model/canvas/BreakpointList.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/ViewState.h"
#include "model/decl/Binding.h"
#include "model/project/ProjectBar.h"
#include "platform/qt/QtText.h"
#include "ui/canvas/CanvasClipboard.h"
#include "ui/canvas/EditCommand.h"
#include "ui/canvas/EditCommandApply.h"
#include "ui/canvas/EditCommandMenu.h"
#include "ui/canvas/EditCommandRules.h"
#include "ui/canvas/GraphContainer.h"
#include "ui/canvas/GraphView.h"
#include "ui/canvas/MeasureDC.h"
#include "ui/dialogs/MultiNodeDlg.h"
#include "ui/frame/BehaviorNavigator.h"
#include "ui/frame/ComboKeys.h"
#include "ui/frame/CommandIcons.h"
#include "ui/frame/Commands.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TabFrameStyle.h"
#include "ui/frame/ToolbarEdits.h"
#include "ui/trees/CatalogTreeCommands.h"
#include "ui/trees/LocalsPanelWindow.h"
#include "ui/trees/TreeView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The frame's side of what an undoable command shows: the active view and the
// Expression and Bindings toolbars' fields, which belong to that view's canvas.
// A command on any other canvas (a tab not shown, a behaviour a replacement
// reached) leaves them as they are.
class CFrameCommandSink : public CEditCommandSink {
public:
    explicit CFrameCommandSink(CMainFrame& frame) : m_frame(frame) {}

    void RefreshCurrent(CNetwork& network) override {
        if (CGraphView* pView = ViewOf(network))
            pView->UpdateSelection();
    }
    // A canvas that is not shown gets -1, because the combo's selection then belongs to some other
    // canvas.
    int GetBindingSelection(const CNetwork& network) const override {
        return ViewOf(network) ? m_frame.Edits().GetBindingSel() : -1;
    }
    void ShowBindings(CNetwork& network, const CBindings& bindings, int nSelect) override {
        if (!ViewOf(network))
            return;
        // The list is filled before a line is chosen, since the selection refers to the new lines.
        // A negative index, or one without a binding, leaves the list as FillBindings set it up
        // and the text field untouched by this method.
        m_frame.FillBindings(&bindings);
        if (const CBinding* pBinding = nSelect >= 0 ? bindings.GetAt(nSelect) : nullptr) {
            m_frame.Edits().SetBindingSel(nSelect);
            m_frame.Edits().SetBindingText(pBinding->GetExpression());
        }
    }
    void ShowExpression(CNetwork& network, const CString& strExpression) override {
        if (ViewOf(network))
            m_frame.Edits().SetExpressionText(strExpression);
    }
    void CanvasResized(CNetwork& network) override {
        if (CGraphView* pView = ViewOf(network))
            pView->UpdateScrollRange();
    }
    void CurrentObjectGone(CNetwork& network) override {
        if (CGraphView* pView = ViewOf(network))
            pView->ClearSelectionInfo();
    }
    CDC* GetMeasureDC() override { return m_measure.Get(&m_frame.CurrentCanvasEnvironment()); }

private:
    // The active view when it shows that canvas.
    CGraphView* ViewOf(const CNetwork& network) const {
        // Canvases are compared by address, so two with equal contents are still told apart. Null
        // covers both no active view and a view on another canvas, and each caller treats that as
        // nothing to show.
        CGraphView* pView = m_frame.GetActiveGraphView();
        return pView && pView->GetNetwork() == &network ? pView : nullptr;
    }

    CMainFrame& m_frame;
    CMeasureDC m_measure;
};

// New Rectangle, New Condition and New Compound Action put the element here in
// the view's client area.
constexpr int kNewElementX = 100;
constexpr int kNewElementY = 75;

bool IsNewElementCommand(UINT nId) {
    return nId == ID_NEW_RECTANGLE || nId == ID_NEW_CONDITION || nId == ID_NEW_COMPOUND;
}

}  // namespace

CFrameCanvas::CFrameCanvas(CMainFrame& frame)
    : m_frame(frame), m_pCommandSink(std::make_unique<CFrameCommandSink>(frame)),
      m_pResolver(std::make_unique<COutputLinkResolver>([&frame] { return &frame.GetProjectBar().GetCatalog(); })) {}

// Defaulted here, where the included headers make the held types complete, as unique_ptr needs in
// order to delete them.
CFrameCanvas::~CFrameCanvas() = default;

// Runs after the toolbars are built, because the signals below are connected to the fields that
// CFrameBars embeds in them. The hooks are set before the tabs become the central widget, so a
// view has its callbacks by the time it is shown.
void CFrameCanvas::Create() {
    m_pTabs = new CGraphContainer(&m_frame);
    m_pTabs->setObjectName("CanvasTabs");
    UseTabFrameStyle(*m_pTabs);
    CGraphContainer::Hooks hooks;
    CProjectBar& bar = m_frame.GetProjectBar();
    hooks.newIndices = [&bar] {
        // One value per hierarchy: the hierarchies' names.
        CStringArray indices;
        bar.GetDescriptorTree().GetHierarchyNames(indices);
        return indices;
    };
    // The descriptor tree marks the shown canvas's descriptors.
    // While debugging, the Variables bar shows the canvas's variables.
    // The locals panel shows the shown canvas's locals.
    hooks.viewActivated = [this, &bar](CGraphView* pView) {
        // A null view, or one without a canvas, leaves the descriptor marks and the Variables bar
        // as they were, but the locals panel is still refreshed with null so that it does not go
        // on showing the previous canvas.
        if (pView && pView->GetNetwork())
            bar.GetDescriptorTree().SelectDescriptors(pView->GetNetwork()->GetIndices());
        if (m_pLocalsPanel)
            m_pLocalsPanel->Refresh(pView ? pView->GetNetwork() : nullptr, false, false);
        if (IsDebugMode() && pView && pView->GetNetwork())
            m_frame.ShowVariables(pView->GetNetwork());
    };
    hooks.catalog = [&bar] { return &bar.GetCatalog(); };
    hooks.modified = [this] { m_frame.GetDocument().SetModifiedFlag(true); };
    m_pTabs->SetHooks(std::move(hooks));
    SetViewHooks();
    m_frame.setCentralWidget(m_pTabs);
    m_pClipboardWatcher = new CCanvasClipboardWatcher(QApplication::clipboard(), &m_frame);

    CToolbarEdits& edits = m_frame.Edits();
    // editingFinished comes on Enter and again when the field loses the focus, so the apply
    // methods must cope with text that has not changed since the last call. They leave that
    // decision to the field helpers, which report whether anything changed.
    QObject::connect(edits.GetExpressionEdit(), &QLineEdit::editingFinished, &m_frame,
                     [this] { ApplyExpressionEdit(); });
    QObject::connect(edits.GetBindingEdit(), &QLineEdit::editingFinished, &m_frame, [this] { ApplyBindingEdit(); });
    // Choosing a binding shows its expression; "Insert Binding..." adds one.
    QComboBox* pCombo = edits.GetBindingsCombo();
    // The activated signal comes from a user's choice and not from setting the index in code, so
    // selecting a line from within OnBindingChosen does not call it again. It also comes when the
    // current line is chosen once more.
    QObject::connect(pCombo, QOverload<int>::of(&QComboBox::activated), &m_frame,
                     [this](int nIndex) { OnBindingChosen(nIndex); });
    // The arrows step through the bindings only: passing the insert line opens nothing.
    InstallComboBrowsing(*pCombo, [this, pCombo](int nKey) {
        const auto* pData = dynamic_cast<const CElemConnData*>(CanvasViewState().pCurrent);
        // Without bindings the first line ("(no bindings)") is the only place to be.
        const int nBindings = pData ? pData->m_bindings.GetSize() : 0;
        const std::optional<int> next = ComboBrowseTarget(nKey, pCombo->currentIndex(), std::max(nBindings, 1));
        // While the list is open the keys belong to it, so they are reported as not handled here.
        if (!next || pCombo->view()->isVisible())
            return false;
        if (*next != pCombo->currentIndex())
            OnBindingChosen(*next);
        return true;
    });
}

void CFrameCanvas::SetViewHooks() {
    CGraphView::Hooks view;
    // The two tool modes live in this object and not in a view, so all tabs share one tool and it
    // stays in force when another tab is shown.
    view.isConnectorMode = [this] { return m_bConnectorMode; };
    view.setConnectorMode = [this](bool bOn) {
        m_bConnectorMode = bOn;
        m_frame.UpdateCommandUI();
    };
    view.isTextMode = [this] { return m_bTextMode; };
    view.setTextMode = [this](bool bOn) {
        m_bTextMode = bOn;
        m_frame.UpdateCommandUI();
    };
    view.currentObjectChanged = [this](CDrawable* pObject) { OnCurrentObjectChanged(pObject); };
    // Requests from a view go through Execute like menu commands, so the same enabled check
    // applies and the result is recorded in the same way.
    view.editExpression = [this] { Execute(ID_EXPRESSION); };
    view.editBindings = [this] { Execute(ID_BINDINGS); };
    view.openBehavior = [this](const CString& strName) {
        // The return value tells the view whether the name was found. True as the second argument
        // enters the move in the navigation history, so Back returns to the caller.
        CBehaviorNavigator& navigator = m_frame.Navigator();
        CBehavior* pBehavior = navigator.FindBehavior(strName);
        if (pBehavior)
            navigator.SetCurrent(pBehavior, true);
        return pBehavior != nullptr;
    };
    view.isLocalsBarActive = [] { return false; };
    // The frame's own environment, with the project's label setting as it is now.
    view.environment = [this]() -> const CDrawEnvironment* { return &m_frame.CurrentCanvasEnvironment(); };
    // While the views go, the toolbars they would fill may be gone already.
    view.commandSink = [this] { return m_bGoing ? nullptr : m_pCommandSink.get(); };
    // An empty text is the idle message, as everywhere in the frame.
    view.showStatus = [this](const QString& text) {
        m_frame.statusBar()->showMessage(text.isEmpty() ? QString("Ready") : text);
    };
    // Undo and Save follow at once: the key pressed next must find them enabled.
    view.modified = [this] {
        m_frame.GetDocument().SetModifiedFlag(true);
        m_frame.UpdateCommandUI();
    };
    view.indicesChanged = [this](CGraphView&) { m_pTabs->RefreshTabTexts(); };
    // A drop from a floating window (the locals panel) leaves the keyboard
    // there unless the main window takes it back.
    view.focusBindingEdit = [this] {
        m_frame.activateWindow();
        m_frame.Edits().FocusBindingText();
    };
    view.contextMenu = [this](CGraphView& graphView, QPoint ptClient, bool bShift) {
        if (!bShift)
            ShowContextMenu(graphView, ptClient);
    };
    view.canDrop = [this](CGraphView& graphView, const QMimeData* pData, QPoint pt) {
        return CanDrop(graphView, pData, pt);
    };
    view.drop = [this](CGraphView& graphView, const QMimeData* pData, QPoint pt, bool bCtrl) {
        return Drop(graphView, pData, pt, bCtrl);
    };
    m_pTabs->SetViewHooks(std::move(view));
}

void CFrameCanvas::CreateLocalsPanel(CCatalogDialogs& dialogs) {
    m_pLocalsPanel = new CLocalsPanelWindow(dialogs, m_frame, &m_frame);
    m_pLocalsPanel->GetView().GetModel()->SetIconProvider(CatalogItemIcon);   // one look with the catalog
    m_pLocalsPanel->hide();
}

void CFrameCanvas::DestroyCanvas() {
    // Views can still call their hooks while they are being deleted, and m_pTabs is not yet null
    // then. The flag raised above is what makes the command sink null and stops selection changes
    // from updating the command state.
    m_bGoing = true;
    delete m_pTabs;
    m_pTabs = nullptr;
}

void CFrameCanvas::DestroyLocalsPanel() {
    delete m_pLocalsPanel;
    m_pLocalsPanel = nullptr;
}

CGraphView* CFrameCanvas::GetActiveView() const { return m_pTabs ? m_pTabs->GetCurrentView() : nullptr; }

// The shown canvas comes first. Without one, the current behaviour's selected polymorphism is
// used, so callers such as the locals panel still get a canvas; the result is null when there is
// no current behaviour either.
CNetwork* CFrameCanvas::GetCurrentNetwork() const {
    if (const CGraphView* pView = GetActiveView(); pView && pView->GetNetwork())
        return pView->GetNetwork();
    const CBehavior* pCurrent = m_frame.GetCurrentBehavior();
    return pCurrent ? pCurrent->GetPolymorphism(pCurrent->GetCurrentPolymorphism()) : nullptr;
}

void CFrameCanvas::ShowBehavior(CBehavior* pBehavior) {
    if (m_pTabs)
        m_pTabs->SetBehavior(pBehavior);
}

void CFrameCanvas::UpdatePolyTabs() {
    if (m_pTabs)
        m_pTabs->RefreshTabTexts();
}

void CFrameCanvas::Redraw() {
    // The tabs name the canvases by their values, which a descriptor edit changes.
    if (m_pTabs)
        m_pTabs->RefreshTabTexts();
    if (CGraphView* pView = GetActiveView())
        pView->Refresh();
}

void CFrameCanvas::SetMode(UINT nModeId) {
    // At most one mode is on after this: the id of one mode turns the other off, and an id that is
    // neither clears both, which leaves the select tool.
    m_bConnectorMode = nModeId == ID_CONNECTOR_MODE;
    m_bTextMode = nModeId == ID_TEXT_MODE;
    if (CGraphView* pView = GetActiveView()) {
        pView->UpdateToolCursor();
        pView->setFocus();
    }
}

void CFrameCanvas::SetSelectTool() {
    m_bConnectorMode = m_bTextMode = false;
    m_frame.UpdateCommandUI();
}

// A snapshot for one command. It is built anew each time, because a dialog or menu in between can
// change the selection, the canvas or the debug state; holding on to one across such a step risks
// a stale object pointer.
CCanvasCommandContext CFrameCanvas::MakeContext() const {
    CCanvasCommandContext context;
    CGraphView* pView = GetActiveView();
    context.pNetwork = pView ? pView->GetNetwork() : nullptr;
    // The current object is kept in view state shared by the canvases, so it counts just when a
    // canvas is shown. A null pNetwork thus implies a null pCurrent.
    context.pCurrent = context.pNetwork ? CanvasViewState().pCurrent : nullptr;
    context.bEditable = pView && pView->CanEdit();
    context.bDebugging = IsDebugMode();
    // The edit keys belong to whichever window has the focus (or had it before
    // a menu opened).
    context.bCanvasFocus = m_frame.Keyboard().IsCanvasTarget();
    context.bClipboardHasFormat = m_pClipboardWatcher && m_pClipboardWatcher->HasCanvasFormat();
    return context;
}

void CFrameCanvas::Execute(UINT nId) {
    const CCanvasCommandContext context = MakeContext();
    CGraphView* pView = GetActiveView();
    // The state is checked here as well as in the menus, since ids also arrive from view hooks.
    // The handlers below rely on it: several use the canvas or the current object without a null
    // test.
    if (!pView || !context.pNetwork || !GetCanvasCommandState(nId, context).bEnabled)
        return;
    CNetwork& network = *context.pNetwork;
    bool bChanged = false;
    // The result says whether the id belongs to a dialog; bChanged says whether the dialog altered
    // the canvas. A cancelled dialog therefore still ends here and does not fall through to the
    // direct commands.
    if (RunDialog(nId, context, bChanged)) {
        Changed(bChanged);
        return;
    }
    if (nId == ID_EDIT_COPY) {
        // Copying leaves the canvas as it is, so it returns without the redraw and marking at the
        // end.
        CanvasEditCommands::Copy(network, nullptr, &m_frame.CurrentCanvasEnvironment());
        return;
    }
    if (nId == ID_EDIT_CUT) {
        bChanged = CanvasEditCommands::Cut(network, nullptr, &m_frame.CurrentCanvasEnvironment());
    } else if (nId == ID_EDIT_PASTE) {
        bChanged = CanvasEditCommands::Paste(network);
    } else if (IsNewElementCommand(nId)) {
        // The fixed position is in the view's client area, so the scroll offset is added to stay
        // in sight: scrolled by (200, 50), the search for a free place starts at (300, 125).
        const CPoint scroll = pView->GetScrollPosition();
        const CPoint ptInsert = FreeInsertPoint(network, CPoint(kNewElementX + scroll.x, kNewElementY + scroll.y));
        bChanged = ::ExecuteCanvasCommand(nId, context, ptInsert);
        pView->setFocus();
    } else {
        bChanged = ::ExecuteCanvasCommand(nId, context);
    }
    Changed(bChanged);
}

void CFrameCanvas::ToggleBreakpoint() {
    const CCanvasCommandContext context = MakeContext();
    auto* pElement = dynamic_cast<CElement*>(context.pCurrent);
    if (!context.pNetwork || !pElement || !GetCanvasCommandState(ID_BREAKPOINT, context).bEnabled)
        return;
    // Breakpoints are no part of the canvas's history: no undo, no modified mark.
    CBreakpointList& list = m_frame.GetBreakpoints();
    // Repeated calls on one element go round: without a breakpoint one is added, and an enabled
    // one is removed. A disabled one is enabled first, so it takes two calls to remove.
    if (!pElement->m_pBreakpoint) {
        list.AddBreakpoint(std::make_unique<CBreakpoint>(context.pNetwork, pElement));
    } else if (pElement->m_pBreakpoint->m_bEnabled) {
        list.RemoveElementBreakpoint(*pElement);
    } else {
        CBreakpoint& breakpoint = *pElement->m_pBreakpoint;
        breakpoint.OnCheckChanged(0, 1);   // enabled, and the engine is told
        list.SelectElementBreakpoint(*pElement);
    }
    Redraw();
}

bool CFrameCanvas::RunDialog(UINT nId, const CCanvasCommandContext& context, bool& bChanged) {
    // Each returns whether the canvas changed.
    using Run = bool (CFrameCanvas::*)(const CCanvasCommandContext&);
    // A dialog command needs an entry here and a handler of this signature. An id left out is
    // treated as a direct command by Execute and RunContextCommand, which both come through this
    // table.
    static const std::pair<UINT, Run> kDialogs[] = {
        {ID_EDIT_FIND, &CFrameCanvas::RunFind},
        {ID_EDIT_REPLACE, &CFrameCanvas::RunReplace},
        {ID_CANVAS_SIZE, &CFrameCanvas::RunCanvasSize},
        {ID_BINDINGS, &CFrameCanvas::RunBindings},
        {ID_EXPRESSION, &CFrameCanvas::RunExpression},
        {ID_COMMENT, &CFrameCanvas::RunComment},
        {ID_REMINDER, &CFrameCanvas::RunReminder},
        {ID_BINDING, &CFrameCanvas::RunBinding},
        {ID_QUICK_ZOOM, &CFrameCanvas::RunQuickZoom},
        {ID_EXTRACT_BEHAVIOR, &CFrameCanvas::RunExtractBehavior},
    };
    bChanged = false;
    for (const auto& [nDialogId, run] : kDialogs) {
        if (nDialogId == nId) {
            bChanged = (this->*run)(context);
            return true;
        }
    }
    return false;
}

// The frame's contents become a behaviour of their own; the canvas itself stays
// as it was, so there is nothing to undo on it.
bool CFrameCanvas::RunExtractBehavior(const CCanvasCommandContext& context) {
    auto* pFrame = dynamic_cast<CSubBehavior*>(context.pCurrent);
    // A current object of another type, or none, ends the command without a dialog.
    if (!pFrame || !context.pNetwork)
        return false;
    ExtractFrameBehavior(*context.pNetwork, *pFrame, [this](CNetwork& network, int nExecMode) {
        m_frame.GetCatalogCommands().ExtractBehavior(network, nExecMode);
    });
    return false;
}

bool CFrameCanvas::RunFind(const CCanvasCommandContext&) {
    CDialogEntryPoints& dialogs = m_frame.GetDialogEntryPoints();
    CDialogEntryPoints::CFindRequest request;
    // The request is read after the dialog is accepted. Searching changes no canvas contents, so
    // false is returned in either case.
    if (dialogs.runFind(request, &m_frame))
        dialogs.search(request.strFind, request.nMode, request.bAllBehaviors, false);
    return false;
}

bool CFrameCanvas::RunReplace(const CCanvasCommandContext&) {
    CDialogEntryPoints& dialogs = m_frame.GetDialogEntryPoints();
    dialogs.runReplace(dialogs.search, &m_frame);
    // Replacing records on the canvases itself; the shown one redraws.
    return false;
}

bool CFrameCanvas::RunCanvasSize(const CCanvasCommandContext& context) {
    int nWidth = context.pNetwork->m_nWidth;
    int nHeight = context.pNetwork->m_nHeight;
    // The minimum is worked out from the bounds of what the canvas holds and handed to the dialog
    // as its lower limit. The size is applied after acceptance, because the second call is skipped
    // when the first returns false.
    const CSize minimum = SmallestCanvasFor(context.pNetwork->UnionBounds(CRect(), false));
    return m_frame.GetDialogEntryPoints().runCanvasSize(nWidth, nHeight, minimum, &m_frame) &&
           ApplyCanvasSize(context, nWidth, nHeight);
}

bool CFrameCanvas::RunBindings(const CCanvasCommandContext& context) {
    // Text still being typed in the toolbar is applied before the list is copied. Otherwise the
    // dialog would open with the old expression, and accepting it would write that back over the
    // typed one.
    ApplyBindingEdit();
    // The dialog works on a copy, so cancelling leaves the object's own list alone. ApplyBindings
    // then compares and records the whole list as one step.
    CBindings bindings(*context.pCurrent->GetBindings());
    CToolbarEdits& edits = m_frame.Edits();
    int nSel = edits.GetBindingSel();
    if (!m_frame.GetDialogEntryPoints().runBindings(bindings, nSel, !context.bEditable, context.pNetwork, &m_frame) ||
        !ApplyBindings(context, bindings, nSel))
        return false;
    // The bindings bar shows the new list at the dialog's selection.
    m_frame.FillBindings(context.pCurrent->GetBindings());
    edits.SetBindingSel(nSel);
    return true;
}

bool CFrameCanvas::RunExpression(const CCanvasCommandContext& context) {
    // What was typed into the field counts first (a compound action empties it).
    ApplyExpressionEdit();
    // A compound action has entries in place of a single expression, so it is sorted out before
    // the expression dialog is prepared.
    if (dynamic_cast<CMultiNode*>(context.pCurrent))
        return RunMultiNode(context);
    auto* pElement = dynamic_cast<CElement*>(context.pCurrent);
    auto* pNode = dynamic_cast<CNode*>(pElement);
    CString strExpression = pElement->GetExpression();
    if (!m_frame.GetDialogEntryPoints().runExpression(strExpression, dynamic_cast<CCondition*>(pElement) != nullptr,
                                                      pNode && pNode->m_bCallsBehavior, !context.bEditable,
                                                      context.pNetwork, &m_frame))
        return false;
    // The field helper may hand back adjusted text. The toolbar shows that if given, else the
    // expression the element now holds, so it does not go on showing text that was not taken over.
    const CFieldUpdate update = ApplyExpressionField(context, strExpression);
    m_frame.Edits().SetExpressionText(update.bSetText ? update.strText : pElement->GetExpression());
    return update.bChanged;
}

bool CFrameCanvas::RunMultiNode(const CCanvasCommandContext& context) {
    auto* pMulti = dynamic_cast<CMultiNode*>(context.pCurrent);
    CMultiEntries entries(pMulti->m_entries);
    CString strOpen;
    // A false result has two meanings. With strOpen empty the dialog was cancelled; with a name in
    // it the user asked to open that behaviour. Either way the edited copy of the entries is
    // dropped.
    if (m_frame.GetDialogEntryPoints().runMultiNode(entries, !context.bEditable, strOpen, context.pNetwork, &m_frame))
        return ApplyMultiNodeEntries(context, entries);
    if (!strOpen.IsEmpty()) {
        // Opening swaps the shown canvas: nothing of this one is touched after.
        CBehaviorNavigator& navigator = m_frame.Navigator();
        if (CBehavior* pBehavior = navigator.FindBehavior(CallName(strOpen)))
            navigator.SetCurrent(pBehavior, true);
    }
    return false;
}

bool CFrameCanvas::RunBinding(const CCanvasCommandContext& context) {
    ApplyBindingEdit();
    const CBindings* pBindings = context.pCurrent ? context.pCurrent->GetBindings() : nullptr;
    const int nIndex = m_frame.Edits().GetBindingSel();
    // The combo's selection may be the "(no bindings)" line or the insert line, for which there is
    // no binding; the command then does nothing.
    const CBinding* pSelected = pBindings ? pBindings->GetAt(nIndex) : nullptr;
    if (!pSelected)
        return false;
    CBinding binding(*pSelected);
    return m_frame.GetDialogEntryPoints().runBinding(binding, *pBindings, !context.bEditable, context.pNetwork,
                                                     &m_frame) &&
           ApplyBinding(context, binding, nIndex);
}

void CFrameCanvas::OnBindingChosen(int nIndex) {
    CToolbarEdits& edits = m_frame.Edits();
    const auto* pData = dynamic_cast<const CElemConnData*>(CanvasViewState().pCurrent);
    if (!pData)
        return;
    if (const CBinding* pBinding = pData->m_bindings.GetAt(nIndex)) {
        edits.SetBindingSel(nIndex);
        edits.SetBindingText(pBinding->GetExpression());
        m_nShownBinding = nIndex;
        return;
    }
    // "Insert Binding..." (or "(no bindings)"): the binding shown stays shown,
    // and a new one is written in the expression dialog.
    edits.SetBindingSel(pData->m_bindings.GetAt(m_nShownBinding) ? m_nShownBinding : 0);
    const CCanvasCommandContext context = MakeContext();
    // The list at hand came from the view state, while the change is applied through the context.
    // The two must mean the same object, which fails when no canvas is shown and the context has
    // no current object.
    if (!context.pNetwork || !context.bEditable || context.pCurrent != CanvasViewState().pCurrent)
        return;
    CBinding binding;
    if (!m_frame.GetDialogEntryPoints().runBinding(binding, pData->m_bindings, false, context.pNetwork, &m_frame))
        return;
    // The new binding is added to a copy so that the change passes through ApplyBindings. With two
    // bindings before, the list has three and index 2, the new one, is passed as the selection.
    CBindings bindings(pData->m_bindings);
    bindings.Add(binding);
    Changed(ApplyBindings(context, bindings, bindings.GetSize() - 1));
}

bool CFrameCanvas::RunQuickZoom(const CCanvasCommandContext& context) {
    CGraphView* pView = GetActiveView();
    if (!pView)
        return false;
    // The overview starts with nothing selected, so what is selected afterwards was picked in it.
    context.pNetwork->Select(false);
    pView->UpdateSelection();
    CDrawable* pPicked = nullptr;
    CPoint ptPicked;
    const bool bOk = m_frame.GetDialogEntryPoints().runQuickZoom(*context.pNetwork, m_frame.CurrentCanvasEnvironment(),
                                                                 pPicked, ptPicked, &m_frame);
    // The overview selects what the pointer is over; the view follows either way.
    pView->UpdateSelection();
    // An accepted pick on an object brings that object into view; a pick on empty canvas centres
    // the point. Neither changes the canvas contents, so false is returned and the document is not
    // marked.
    if (bOk) {
        if (pPicked)
            pView->ShowObject(pPicked, false, true);
        else
            pView->ScrollToCentre(ptPicked);
    }
    pView->Refresh();
    return false;
}

bool CFrameCanvas::RunComment(const CCanvasCommandContext& context) { return RunTooltip(context, false); }
bool CFrameCanvas::RunReminder(const CCanvasCommandContext& context) { return RunTooltip(context, true); }

bool CFrameCanvas::RunTooltip(const CCanvasCommandContext& context, bool bReminder) {
    // A null text means the object has no comment or reminder yet, and the dialog opens empty.
    // Both kinds share this path and differ in the text read and in the apply call, so a fix in
    // one place serves both.
    const CString* pText = bReminder ? context.pCurrent->GetReminder() : context.pCurrent->GetComment();
    CString strText = pText ? *pText : CString();
    if (!m_frame.GetDialogEntryPoints().runTooltip(strText, bReminder, !context.bEditable, &m_frame))
        return false;
    return bReminder ? ApplyReminder(context, strText) : ApplyComment(context, strText);
}

void CFrameCanvas::ShowContextMenu(CGraphView& view, QPoint ptClient) {
    CNetwork* pNetwork = view.GetNetwork();
    if (!pNetwork)
        return;
    // The menu needs canvas coordinates while exec needs screen coordinates, so the client point
    // is kept for the latter. At scroll (40, 0), a click at (10, 20) means canvas point (50, 20).
    const CPoint ptScroll = view.GetScrollPosition();
    const CPoint ptCanvas(ptClient.x() + ptScroll.x, ptClient.y() + ptScroll.y);
    // The view is updated right after the menu is prepared and before the empty test, so it
    // matches the selection even when no menu opens.
    const CCanvasMenu menu = PrepareCanvasContextMenu(*pNetwork, ptCanvas);
    view.UpdateSelection();
    view.Refresh();
    if (menu.items.empty())
        return;
    auto onCommand = [this, pNetwork, ptCanvas, nResource = menu.nResource](UINT nId) {
        RunContextCommand(nId, pNetwork, nResource, ptCanvas);
    };
    // The context is made anew for each item asked about, so the enabled state follows the
    // selection that the menu preparation left behind.
    auto stateOf = [this](UINT nId) { return GetCanvasCommandState(nId, MakeContext()); };
    // The menu has no parent, so the unique_ptr is its sole owner. exec blocks until the menu
    // closes, which keeps the local variables the handlers refer to alive.
    std::unique_ptr<QMenu> pMenu(MakeCanvasContextMenu(menu, nullptr, onCommand, stateOf));
    pMenu->exec(view.viewport()->mapToGlobal(ptClient));
}

void CFrameCanvas::RunContextCommand(UINT nId, CNetwork* pNetwork, int nResource, const CPoint& ptCanvas) {
    const CCanvasCommandContext context = MakeContext();
    // The canvas the menu was opened for is compared with the one now shown. If they differ, the
    // point and the menu belong to another canvas and the command is dropped.
    if (context.pNetwork != pNetwork || !GetCanvasCommandState(nId, context).bEnabled)
        return;
    bool bChanged = false;
    // The branch is empty because the dialog has already done the work and set bChanged; control
    // goes straight to Changed below.
    if (RunDialog(nId, context, bChanged)) {
    } else if (nId == ID_EDIT_COPY) {
        CanvasEditCommands::Copy(*pNetwork, nullptr, &m_frame.CurrentCanvasEnvironment());
    } else if (nId == ID_EDIT_CUT) {
        bChanged = CanvasEditCommands::Cut(*pNetwork, nullptr, &m_frame.CurrentCanvasEnvironment());
    } else if (nId == ID_EDIT_PASTE) {
        // The canvas menu pastes where it was opened.
        QClipboard* pClipboard = QApplication::clipboard();
        bChanged = nResource == 189 ? CanvasEditCommands::Paste(*pNetwork, pClipboard, &ptCanvas)
                                    : CanvasEditCommands::Paste(*pNetwork, pClipboard);
    } else {
        // New elements are put a little right of and below the click: a click at (100, 100) asks
        // for (125, 115), which is then fitted to the canvas.
        const CPoint ptInsert = InsertPointInside(*pNetwork, CPoint(ptCanvas.x + 25, ptCanvas.y + 15));
        bChanged = ::ExecuteCanvasCommand(nId, context, ptInsert);
    }
    Changed(bChanged);
}

// The common end of canvas commands. Redrawing happens even without a change, because a command
// may have altered the selection. The command state is updated last so that Save and Undo reflect
// the marks set just before.
void CFrameCanvas::Changed(bool bModified) {
    if (CGraphView* pView = GetActiveView()) {
        pView->UpdateSelection();
        pView->Refresh();
    }
    if (bModified) {
        if (CBehavior* pCurrent = m_frame.GetCurrentBehavior())
            pCurrent->SetModified(true);
        m_frame.GetDocument().SetModifiedFlag(true);
    }
    m_frame.UpdateCommandUI();
}

void CFrameCanvas::EndOpenEdits() {
    // A text edit open on the canvas is closed first. A toolbar field that still has the focus has
    // not sent editingFinished, so what was typed there is applied by hand; without the focus it
    // was applied when the focus left.
    CGraphView::EndTextEdit();
    const QWidget* pFocus = QApplication::focusWidget();
    CToolbarEdits& edits = m_frame.Edits();
    if (pFocus && pFocus == edits.GetExpressionEdit())
        ApplyExpressionEdit();
    else if (pFocus && pFocus == edits.GetBindingEdit())
        ApplyBindingEdit();
}

void CFrameCanvas::ApplyExpressionEdit() {
    const CTypedTextCheck check;
    const CCanvasCommandContext context = MakeContext();
    if (!context.pNetwork || !context.pCurrent)
        return;
    CToolbarEdits& edits = m_frame.Edits();
    // The helper decides whether the text is taken over and what the field shall show. The field
    // is rewritten just when asked, so the user's text and cursor otherwise stay as they are.
    const CFieldUpdate update = ApplyExpressionField(context, edits.GetExpressionText());
    if (update.bSetText)
        edits.SetExpressionText(update.strText);
    Changed(update.bChanged);
}

void CFrameCanvas::ApplyBindingEdit() {
    const CTypedTextCheck check;
    const CCanvasCommandContext context = MakeContext();
    if (!context.pNetwork || !context.pCurrent)
        return;
    CToolbarEdits& edits = m_frame.Edits();
    // The combo's selection tells which binding the typed text belongs to, so the selection must
    // still be the one whose expression was put into the field.
    const CFieldUpdate update = ApplyBindingField(context, edits.GetBindingSel(), edits.GetBindingText());
    if (update.bSetText)
        edits.SetBindingText(update.strText);
    Changed(update.bChanged);
}

void CFrameCanvas::OnCurrentObjectChanged(CDrawable* pObject) {
    if (!m_pTabs)
        return;   // the frame is going
    // An element or connector shows its bindings, an element its expression.
    CToolbarEdits& edits = m_frame.Edits();
    const CElemConnData* pData = nullptr;
    // Objects that are neither element nor connector, and null, empty the expression field and
    // give FillBindings a null list. A connector has bindings but no expression, so its field is
    // emptied too.
    if (auto* pElement = dynamic_cast<CElement*>(pObject)) {
        pData = pElement;
        edits.SetExpressionText(CGraphInteraction::ExpressionTextOf(pElement));   // a compound action: empty
    } else {
        if (auto* pConnector = dynamic_cast<CConnector*>(pObject))
            pData = pConnector;
        edits.SetExpressionText(CString());
    }
    m_frame.FillBindings(pData ? &pData->m_bindings : nullptr);
    // The remembered line belonged to the previous object. Starting at 0 keeps the insert line
    // from returning to an index taken from another list.
    m_nShownBinding = 0;
    // Copy, Delete and the object's commands follow the selection at once.
    if (!m_bGoing)
        m_frame.UpdateCommandUI();
}

void CFrameCanvas::RefreshLocals(bool bShow, bool bFocus) {
    if (m_pLocalsPanel)
        m_pLocalsPanel->Refresh(GetCurrentNetwork(), bShow, bFocus);
}

// CreateLocalsPanel must have run, and DestroyLocalsPanel must not have, since the panel is used
// without a test here.
void CFrameCanvas::InsertLocal() { m_pLocalsPanel->GetTree().InsertLocal(); }

// ---------------------------------------------------------------- output links

void CFrameCanvas::ShowInCanvas(CNetwork* pCanvas, CDrawable* pElement) {
    CEntry::ShowInCanvas(*this, pCanvas, pElement, false);
}

CBehavior* CFrameCanvas::GetCurrentBehavior() { return m_frame.Navigator().GetCurrent(); }

void CFrameCanvas::SetCurrentBehavior(CBehavior* pBehavior) { m_frame.Navigator().SetCurrent(pBehavior, true); }

void CFrameCanvas::SelectPolymorphismTab(int nIndex) {
    // The behaviour learns the index before the tab changes, so code run by the tab switch that
    // asks for the current polymorphism finds the new one. A negative index is not passed on to
    // the behaviour.
    if (CBehavior* pBehavior = GetCurrentBehavior(); pBehavior && nIndex >= 0)
        pBehavior->SetCurrentPolymorphism(nIndex);
    m_pTabs->setCurrentIndex(nIndex);
}

void CFrameCanvas::SelectElement(CDrawable* pElement, bool bCentre) {
    CGraphView* pView = GetActiveView();
    if (!pView || !pElement)
        return;
    pView->ShowObject(pElement, true, bCentre);
    // The toolbar fields are brought to the element explicitly, so they match it without depending
    // on a callback from the view.
    OnCurrentObjectChanged(pElement);
}

void CFrameCanvas::ClearSelection() {
    if (CGraphView* pView = GetActiveView()) {
        // The canvas drops its selection before the view clears its record of the current object,
        // so the update and redraw that follow find both in agreement.
        if (CNetwork* pNetwork = pView->GetNetwork())
            pNetwork->Select(false);
        pView->ClearSelectionInfo();
        pView->UpdateSelection();
        pView->Refresh();
    }
}
