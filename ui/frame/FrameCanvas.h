#pragma once
// The frame's canvas area and what is wired to it: the polymorphism tabs with
// their views, the Select / Add Connector / Add Text modes, the canvas commands
// and their dialogs, the canvas's context menu, the toolbar fields that edit the
// selected object, the locals panel, and the output links that point into a canvas.
#include "model/decl/Entry.h"
#include "platform/Geometry.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <memory>

class CBehavior;
class CCanvasClipboardWatcher;
class CCatalogDialogs;
class CDrawable;
class CEditCommandSink;
class CGraphContainer;
class CGraphView;
class CLocalsPanelWindow;
class CMainFrame;
class CNetwork;
class COutputLinkResolver;
struct CCanvasCommandContext;
struct COutputElementTexts;
struct COutputLink;
struct COutputNetworkRef;
class QMimeData;
class QPoint;

// It is also the navigator through which the debugger's lists (the Breakpoint
// List, the Execution Stack) and the session show a row's canvas and element.
class CFrameCanvas : public CEntryNavigator {
public:
    explicit CFrameCanvas(CMainFrame& frame);
    ~CFrameCanvas() override;

    // The central widget, the view hooks and the toolbar fields' wiring.
    void Create();
    void CreateLocalsPanel(CCatalogDialogs& dialogs);
    // The views report their last selection change while they go: they go while
    // the toolbars they report to are still there.
    void DestroyCanvas();
    void DestroyLocalsPanel();

    CGraphContainer* GetTabs() const { return m_pTabs; }
    // The view of the selected tab, or null.
    CGraphView* GetActiveView() const;
    // The canvas of the current behaviour at its selected tab, or null.
    CNetwork* GetCurrentNetwork() const;
    void ShowBehavior(CBehavior* pBehavior);
    void UpdatePolyTabs();
    void Redraw();
    // What is being typed on the canvas or in a toolbar field goes into the
    // model, as leaving it would do: before a command reads or writes the project.
    void EndOpenEdits();

    // ---- modes ----
    bool IsConnectorMode() const { return m_bConnectorMode; }
    bool IsTextMode() const { return m_bTextMode; }
    // ID_SELECT_MODE, ID_CONNECTOR_MODE or ID_TEXT_MODE; the view takes the focus.
    void SetMode(UINT nModeId);
    void SetSelectTool();
    void ClearConnectorMode() { m_bConnectorMode = false; }

    // ---- commands ----
    // What the canvas's commands look at: the active view, its current object, the focus.
    CCanvasCommandContext MakeContext() const;
    void Execute(UINT nId);
    // Breakpoint (F9) on the current rectangle or condition: none gives a new
    // one, an enabled one is removed, a disabled one is enabled again.
    void ToggleBreakpoint();

    // ---- the locals panel ----
    CLocalsPanelWindow* GetLocalsPanel() const { return m_pLocalsPanel; }
    void RefreshLocals(bool bShow, bool bFocus);
    void InsertLocal();

    // ---- output links into a canvas ----
    bool ShowPolymorphism(const COutputNetworkRef& network, bool bBehaviorOnly);
    // The canvas shown, the element (may be null) selected and in view.
    void ShowInCanvas(CNetwork* pCanvas, CDrawable* pElement);
    void ClearSelection();
    bool SelectLocal(const COutputNetworkRef& network, const CString& strName);
    bool SelectElement(const COutputLink& link, bool bCentre);
    bool SelectBinding(const COutputLink& link);
    bool GetElementTexts(const COutputLink& link, COutputElementTexts& texts);
    bool ReplaceText(const COutputLink& link, int nOffset, int nLength, const CString& strNew);
    bool IsOpenProject(const COutputLink& link) const;
    // Where every output line's link is looked up: in the project open now.
    COutputLinkResolver& LinkResolver() { return *m_pResolver; }

    // CEntryNavigator
    CBehavior* GetCurrentBehavior() override;
    void SetCurrentBehavior(CBehavior* pBehavior) override;
    void SelectPolymorphismTab(int nIndex) override;
    void SelectElement(CDrawable* pElement, bool bCentre) override;

private:
    // After a Find page replacement: the behaviour is modified and its canvas redrawn.
    void Replaced(CBehavior* pBehavior, CNetwork* pNetwork, CDrawable* pObject);
    void SetViewHooks();
    // The canvas commands that open a dialog; false for the others.
    bool RunDialog(UINT nId, const CCanvasCommandContext& context, bool& bChanged);
    bool RunFind(const CCanvasCommandContext& context);
    bool RunReplace(const CCanvasCommandContext& context);
    bool RunCanvasSize(const CCanvasCommandContext& context);
    bool RunBindings(const CCanvasCommandContext& context);
    bool RunExpression(const CCanvasCommandContext& context);
    bool RunMultiNode(const CCanvasCommandContext& context);
    bool RunComment(const CCanvasCommandContext& context);
    bool RunReminder(const CCanvasCommandContext& context);
    bool RunBinding(const CCanvasCommandContext& context);
    bool RunQuickZoom(const CCanvasCommandContext& context);
    bool RunExtractBehavior(const CCanvasCommandContext& context);
    bool RunTooltip(const CCanvasCommandContext& context, bool bReminder);
    // Drags from the catalog and locals trees over a view (FrameCanvasDrop.cpp).
    bool CanDrop(CGraphView& view, const QMimeData* pData, QPoint ptClient);
    bool Drop(CGraphView& view, const QMimeData* pData, QPoint ptClient, bool bCtrl);
    // The canvas's context menu at a client point of the view.
    void ShowContextMenu(CGraphView& view, QPoint ptClient);
    void RunContextCommand(UINT nId, CNetwork* pNetwork, int nResource, const CPoint& ptCanvas);
    // The toolbar fields were left: the canvas takes their text.
    void ApplyExpressionEdit();
    void ApplyBindingEdit();
    // After the canvas changed from outside the view.
    void Changed(bool bModified);
    // The toolbars follow the canvas's current object.
    void OnCurrentObjectChanged(CDrawable* pObject);
    // An entry of the bindings box chosen: a binding is shown in the binding
    // field; the insert line adds a binding through the expression dialog.
    void OnBindingChosen(int nIndex);

    CMainFrame& m_frame;
    CGraphContainer* m_pTabs = nullptr;
    CCanvasClipboardWatcher* m_pClipboardWatcher = nullptr;
    CLocalsPanelWindow* m_pLocalsPanel = nullptr;   // a tool window
    bool m_bConnectorMode = false;
    bool m_bTextMode = false;
    // What the undoable commands on a view's canvas show around it (the toolbar
    // fields, the view's current object and size); the views are given it.
    std::unique_ptr<CEditCommandSink> m_pCommandSink;
    std::unique_ptr<COutputLinkResolver> m_pResolver;
    bool m_bGoing = false;   // the views are being destroyed
    int m_nShownBinding = 0; // the bindings box's entry before the insert line was chosen
};
