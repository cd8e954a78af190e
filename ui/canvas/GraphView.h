#pragma once
// CGraphView: the editor of one polymorphism canvas. A scroll area that paints
// its CNetwork through the drawing context and forwards pointer and key events
// to CGraphInteraction, which decides what they do. The frame connects it to
// its bars through Hooks; without them the tool flags live in the view.
#include "platform/StringArray.h"
#include "ui/canvas/GraphInteraction.h"
#include "ui/canvas/MeasureDC.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class CEditCommandSink;
class CEditText;
class QLabel;
class CDrawEnvironment;
class QMimeData;
class QPainter;

class CGraphView : public QAbstractScrollArea {
public:
    struct Hooks {
        std::function<bool()> isConnectorMode;
        std::function<void(bool)> setConnectorMode;
        std::function<bool()> isTextMode;
        std::function<void(bool)> setTextMode;
        // The expression and bindings bars follow the current object (null: none).
        std::function<void(CDrawable*)> currentObjectChanged;
        std::function<void()> editExpression;
        std::function<void()> editBindings;
        // False when no behaviour has that name.
        std::function<bool(const CString&)> openBehavior;
        std::function<bool()> isLocalsBarActive;
        std::function<void(const QString&)> showStatus;
        std::function<void()> modified;
        // The canvas's index values changed (the tab text follows).
        std::function<void(CGraphView&)> indicesChanged;
        // After a variable drop the binding field takes the focus.
        std::function<void()> focusBindingEdit;
        // A right-button press at the point (client coordinates): selection and
        // the context menus belong to the canvas commands.
        std::function<void(CGraphView&, QPoint, bool bShift)> contextMenu;
        // A drag from the trees over the view (client point): whether a drop
        // there is taken. The object under the point is already the current one.
        std::function<bool(CGraphView&, const QMimeData*, QPoint)> canDrop;
        // The drop itself; bCtrl: the Ctrl key was down at the release.
        std::function<bool(CGraphView&, const QMimeData*, QPoint, bool bCtrl)> drop;
        // What the canvas objects read of the frame as they are laid out and
        // drawn (null: their defaults).
        std::function<const CDrawEnvironment*()> environment;
        // Where the undoable commands on the shown canvas show their effect
        // (null: nowhere).
        std::function<CEditCommandSink*()> commandSink;
    };

    explicit CGraphView(QWidget* pParent = nullptr);
    ~CGraphView() override;

    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    CEditCommandSink* GetCommandSink() const { return m_hooks.commandSink ? m_hooks.commandSink() : nullptr; }
    // Null shows an empty view. Ends an in-place edit of the previous canvas first.
    void SetNetwork(CNetwork* pNetwork);
    CNetwork* GetNetwork() const { return m_interaction.GetNetwork(); }
    // Redraws after the canvas changed outside the view (undo, a dialog).
    void Refresh();
    // The canvas size changed: scroll range follows.
    void UpdateScrollRange();
    bool CanEdit() const { return m_interaction.CanEdit(); }
    void UpdateSelection() { m_interaction.UpdateSelection(); }
    void ClearSelectionInfo() { m_interaction.ClearSelectionInfo(); }
    void ShowObject(CDrawable* pObject, bool bSelect, bool bAlways) { m_interaction.ShowObject(pObject, bSelect, bAlways); }
    bool SelectAt(QPoint ptClient) { return m_interaction.SelectAt(CPoint(ptClient.x(), ptClient.y())); }
    void SetModified() { m_interaction.SetModified(); }
    void DropVariable(const CString& strName, QPoint ptClient) {
        m_interaction.DropVariable(strName, CPoint(ptClient.x(), ptClient.y()));
    }
    bool HasPlaceholder() const { return m_interaction.HasPlaceholder(); }
    void FillPlaceholder(const CString& strName) { m_interaction.FillPlaceholder(strName); }
    void AddCompoundEntry(const CString& strEntry) { m_interaction.AddCompoundEntry(strEntry); }
    void InsertElement(int nType, const CString& strExpression, QPoint ptClient) {
        m_interaction.InsertElement(nType, strExpression, nullptr, CPoint(ptClient.x(), ptClient.y()));
    }
    // Before the canvas or its objects go away other than by the view's own edits.
    void ForgetObjects();
    void SetPolymorphismIndices(const CStringArray& indices);
    CGraphInteraction& Interaction() { return m_interaction; }
    CPoint GetScrollPosition() const;
    // Scrolls so that the canvas point is at the centre of the client area (as
    // far as the canvas allows).
    void ScrollToCentre(CPoint ptCanvas);
    // The cursor follows the frame's tool flags (call when a tool is chosen).
    void UpdateToolCursor();

    // The canvas drawn at the painter's origin, with the grey outside and, in the
    // rubber-band state, the band. The view's painting and pictures use it.
    void DrawCanvas(QPainter& painter, const QRect& rcArea);

    // The one in-place text editor, made on first use.
    static CEditText& GetTextEditor();
    // An in-place edit is open and changed something; ends the open one.
    static bool TextEditHasChanges();
    static void EndTextEdit();

    // The tool flags when no hooks hold them (tests and a bare view).
    bool m_bConnectorMode = false;
    bool m_bTextMode = false;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    class Host;
    friend class Host;

    void ShowTip(QPoint ptGlobal);

    std::unique_ptr<Host> m_pHost;
    CGraphInteraction m_interaction;
    Hooks m_hooks;
    QTimer m_timer;
    QLabel* m_pTip = nullptr;
    QTimer m_tipTimer;
    QString m_tipText;
    bool m_bTipReminder = false;
    CMeasureDC m_measure;
};
