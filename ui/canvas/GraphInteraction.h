#pragma once
// CGraphInteraction: what the canvas view decides, without a display. It turns
// pointer and key events (client coordinates) into selection changes, drags and
// recorded commands on one CNetwork, and keeps the shared interaction state and
// current object (CanvasViewState) that the canvas objects read. The widget
// forwards its events here and implements CGraphHost for scrolling, cursors,
// the status bar, the frame's tool flags and the dialogs.
#include "model/canvas/Command.h"
#include "platform/Geometry.h"
#include "platform/String.h"

#include <cstdint>
#include <memory>

class CBindings;
class CCommand;
class CConnector;
class CDC;
class CDrawable;
class CElemConnData;
class CElement;
class CNetwork;
class CText;

enum class GraphCursor { Arrow, Connector, TextBeam, SizeWE };

class CGraphHost {
public:
    virtual ~CGraphHost() = default;

    virtual CPoint GetScrollPosition() const = 0;
    virtual CSize GetClientSize() const = 0;
    // The view clamps the scroll position to the canvas.
    virtual void ScrollBy(int dx, int dy) = 0;
    virtual void ScrollTo(CPoint pt) = 0;
    virtual void Redraw() = 0;
    virtual void SetCursor(GraphCursor cursor) = 0;
    virtual void SetStatusText(const CString& str) = 0;
    // The 25 ms tick that runs OnTimer while the button is held.
    virtual void StartAutoScroll() = 0;
    virtual void StopAutoScroll() = 0;
    virtual void FocusView() = 0;
    // The frame's tool flags.
    virtual bool IsConnectorMode() const = 0;
    virtual void SetConnectorMode(bool bOn) = 0;
    virtual bool IsTextMode() const = 0;
    virtual void SetTextMode(bool bOn) = 0;
    // The in-place editor over a text, or a new text at the point (client coordinates).
    virtual void AttachTextEditor(CText* pText, CPoint ptClient) = 0;
    // The single selected object changed: the frame's expression and bindings bars follow.
    virtual void CurrentObjectChanged(CDrawable* pCurrent) = 0;
    virtual void EditExpression() = 0;
    virtual void EditBindings() = 0;
    // Switches the frame to the named behaviour; false when there is none of that name.
    virtual bool OpenBehavior(const CString& strName) = 0;
    // The locals bar holds the focus (hovering the canvas takes it back).
    virtual bool IsLocalsBarActive() const = 0;
    // The tooltip's text changed (empty: none); reminder-only tips are cyan.
    virtual void SetTipText(const CString& str, bool bReminderOnly) = 0;
    // A context with the canvas font, for measuring texts.
    virtual CDC* GetMeasureDC() = 0;
    // Milliseconds from a steady clock.
    virtual uint64_t GetTickCount() const = 0;
    // The behaviour was marked modified.
    virtual void Modified() = 0;
    // After a variable drop: the frame's binding field takes the focus, so that
    // the binding's expression is typed next.
    virtual void FocusBindingEdit() {}
};

struct GraphKeys {
    bool bShift = false;
    bool bCtrl = false;
};

enum class GraphArrow { Left, Up, Right, Down };

class CGraphInteraction {
public:
    explicit CGraphInteraction(CGraphHost& host) : m_host(host) {}
    CGraphInteraction(const CGraphInteraction&) = delete;
    CGraphInteraction& operator=(const CGraphInteraction&) = delete;

    // Null only stores the pointer.
    void SetNetwork(CNetwork* pNetwork);
    CNetwork* GetNetwork() const { return m_pNetwork; }
    // Forgets every pointer into the canvas (before it or its objects go away
    // other than through the view's own edits).
    void ForgetObjects();

    // Not debugging, a canvas shown, its behaviour writable.
    bool CanEdit() const;

    void OnLButtonDown(GraphKeys keys, CPoint ptClient);
    void OnMouseMove(GraphKeys keys, CPoint ptClient);
    void OnLButtonUp(GraphKeys keys, CPoint ptClient);
    void OnLButtonDblClk(GraphKeys keys, CPoint ptClient);
    void OnRButtonDblClk(CPoint ptClient) { m_ptClient = ptClient; }
    // True when the key was for the canvas.
    bool OnArrowKey(GraphArrow arrow);
    void OnTimer();

    void UpdateSelection();
    void ClearSelectionInfo();
    // Element, connector or frame; centred in the client area unless already
    // visible (always: centred anyway).
    void ShowObject(CDrawable* pObject, bool bSelect, bool bAlways);
    // Drag-over feedback: false when the object under the point is already current.
    bool SelectAt(CPoint ptClient);
    void SetModified();

    // Drops of variables from the trees (the current object was chosen by SelectAt).
    void DropVariable(const CString& strName, CPoint ptClient);
    // The current object is an element whose expression has a "*" argument.
    bool HasPlaceholder() const;
    void FillPlaceholder(const CString& strName);
    // A call entry appended to the current compound action.
    void AddCompoundEntry(const CString& strEntry);
    // A new rectangle (kRectangle), condition (kCondition) or compound action
    // (kMultiNode) centred on the client point, executed and recorded.
    void InsertElement(int nType, const CString& strExpression, const CBindings* pBindings, CPoint ptClient);

    // The rectangle the pointer is held in while dragging, for the state and
    // press point p.
    CRect ClampDragPoint(CPoint p) const;

    // The tooltip text of an object (null: empty); sets bReminderOnly.
    static CString BuildTipText(CDrawable* pObject, bool& bReminderOnly);
    // The behaviour a node calls: its expression up to "(".
    static CString CalledBehaviorName(const CString& strExpression);
    // What the expression bar shows for the current object: an element's
    // expression; nothing for a compound action or any other object.
    static CString ExpressionTextOf(CDrawable* pCurrent);

    CPoint GetPressPoint() const { return m_ptPress; }
    CPoint GetLastPoint() const { return m_ptLast; }
    CConnector* GetDragConnector() const { return m_pDragConnector; }
    CDrawable* GetTipObject() const { return m_pTipObject; }
    CString GetTipText() const { return m_strTip; }

private:
    CPoint ToCanvas(CPoint ptClient) const { return ptClient + m_host.GetScrollPosition(); }
    CElement* ElementAt(CPoint p) const;
    CText* SelectedTextWidthHandleAt(CPoint p) const;
    CConnector* NewConnector(CElement* pStart, CPoint ptOffset);
    void InsertCopy(CElement& source);
    void Record(std::unique_ptr<CCommand> pCommand);
    void RaiseIfPending();
    void UpdateTip(CDrawable* pObject);
    // Steps of a press, a move and a release, in the order they run.
    CConnector* PressConnectorHandle(CPoint p);
    void PressTextWidthHandle(CPoint p);
    CDrawable* PressObject(CPoint p, bool bShift, bool bCtrl);
    void PressConnect(CElement* pSource, CPoint p, bool bTool);
    void PressBeginDrag();
    void FinishPress(CPoint p, bool bEditable);
    bool PassPressThreshold(CPoint p);
    void HoverIdle(CPoint p);
    void DragBy(CPoint p, int dx, int dy);
    void ReleaseConnectorDrag();
    void RecordConnectorDrag(CConnector& c, int nOld);
    void ReleaseTextWidth();

    CGraphHost& m_host;
    CNetwork* m_pNetwork = nullptr;
    CElement* m_pPendingSource = nullptr;
    CConnector* m_pDragConnector = nullptr;
    CText* m_pResizeText = nullptr;
    CPoint m_ptClient;
    CPoint m_ptLast;
    CPoint m_ptPress;
    CPoint m_ptSavedStart;
    CPoint m_ptSavedEnd;
    CElement* m_pSavedStartElement = nullptr;
    CElement* m_pSavedEndElement = nullptr;
    int m_nSavedPriority = 0;   // -2: the connector was made by this gesture
    CRect m_rcDragLimits;
    CRect m_rcSavedText;
    uint64_t m_dwConnectorTime = 0;
    // A press brings what it drags to the front once the drag really moves it,
    // so a click leaves the stored order alone; the drag's command keeps where
    // the objects stood.
    bool m_bRaisePending = false;
    CRaisedObjects m_raised;
    CDrawable* m_pTipObject = nullptr;
    CString m_strTip;
};
