/*
 * Routes the edit commands to the widget that has the keyboard focus, and moves that focus between
 * the frame's panes. Install has to run first: it starts the record of the last focus that
 * GetEditTarget falls back on and puts eventFilter in front of the application's events.
 * OffCanvasState and RunOffCanvas both start from GetEditTarget, and the second asks the first
 * before it acts, so both follow one set of rules. CyclePane and ToggleBar take their focus
 * widgets from the same GetPanes list.
 */
#include "ui/frame/FrameKeyboard.h"

#include "model/project/ProjectBar.h"
#include "ui/canvas/GraphContainer.h"
#include "ui/canvas/GraphView.h"
#include "ui/frame/Commands.h"
#include "ui/frame/FrameBars.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/OutputView.h"
#include "ui/trees/CatalogTreeCommands.h"
#include "ui/trees/TreeView.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

namespace {

bool IsMenu(const QWidget* pWidget) {
    return qobject_cast<const QMenuBar*>(pWidget) || qobject_cast<const QMenu*>(pWidget);
}

// Only these six can be taken from the canvas: for another id OffCanvasState gives no answer and
// RunOffCanvas returns false.
bool IsEditCommand(UINT nId) {
    switch (nId) {
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_EDIT_DELETE: return true;
    default: return false;
    }
}

bool ClipboardHasText() {
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    // mimeData may be null, which counts as no text.
    return pData && pData->hasText();
}

// A text field's own rules: Cut and Copy need a selection, Paste text on the
// clipboard, Undo something to undo. Redo is the canvas's alone.
template <typename Edit>
bool TextCommandEnabled(const Edit& edit, bool bSelection, bool bCanUndo, UINT nId) {
    const bool bWritable = !edit.isReadOnly();
    switch (nId) {
    case ID_EDIT_UNDO: return bWritable && bCanUndo;
    case ID_EDIT_CUT:
    case ID_EDIT_DELETE: return bWritable && bSelection;
    // Copy leaves the text as it is, so a read-only field still offers it.
    case ID_EDIT_COPY: return bSelection;
    case ID_EDIT_PASTE: return bWritable && ClipboardHasText();
    default: return false;
    }
}

template <typename Edit>
void RunTextCommand(Edit& edit, UINT nId) {
    switch (nId) {
    case ID_EDIT_UNDO: edit.undo(); break;
    case ID_EDIT_CUT: edit.cut(); break;
    case ID_EDIT_COPY: edit.copy(); break;
    case ID_EDIT_PASTE: edit.paste(); break;
    // textCursor returns a copy, but removing through it edits the document itself.
    case ID_EDIT_DELETE: edit.textCursor().removeSelectedText(); break;
    default: break;
    }
}

// Multi-line fields: the in-place text editor and the dialogs' text boxes.
template <typename Edit>
bool MultiLineState(const Edit& edit, UINT nId) {
    return TextCommandEnabled(edit, edit.textCursor().hasSelection(), edit.document()->isUndoAvailable(), nId);
}

// No value means the target is not a text field, null included, since qobject_cast passes null
// through; false means a field where the command is disabled.
std::optional<bool> TextFieldState(QWidget* pTarget, UINT nId) {
    if (auto* pLine = qobject_cast<QLineEdit*>(pTarget))
        return TextCommandEnabled(*pLine, pLine->hasSelectedText(), pLine->isUndoAvailable(), nId);
    if (auto* pPlain = qobject_cast<QPlainTextEdit*>(pTarget))
        return MultiLineState(*pPlain, nId);
    if (auto* pText = qobject_cast<QTextEdit*>(pTarget))
        return MultiLineState(*pText, nId);
    return std::nullopt;
}

bool RunTextField(QWidget* pTarget, UINT nId) {
    if (auto* pLine = qobject_cast<QLineEdit*>(pTarget)) {
        // With nothing selected, del would erase the character after the cursor; RunOffCanvas gets
        // here only after OffCanvasState has found a selection.
        if (nId == ID_EDIT_DELETE)
            pLine->del();
        else if (nId == ID_EDIT_UNDO)
            pLine->undo();
        else if (nId == ID_EDIT_CUT)
            pLine->cut();
        else if (nId == ID_EDIT_COPY)
            pLine->copy();
        else if (nId == ID_EDIT_PASTE)
            pLine->paste();
        return true;
    }
    if (auto* pPlain = qobject_cast<QPlainTextEdit*>(pTarget)) {
        RunTextCommand(*pPlain, nId);
        return true;
    }
    if (auto* pText = qobject_cast<QTextEdit*>(pTarget)) {
        RunTextCommand(*pText, nId);
        return true;
    }
    return false;
}

// isAncestorOf is false for the widget itself, hence the separate comparison, and it stops at a
// window boundary, so a separate window opened from the area does not count as inside it.
bool Holds(const QWidget* pArea, const QWidget* pWidget) {
    return pArea && pWidget && (pArea == pWidget || pArea->isAncestorOf(pWidget));
}

// The widget in the area that takes the focus: the area itself, else its first
// shown child that takes Tab focus.
QWidget* FocusableIn(QWidget* pArea) {
    if (!pArea)
        return nullptr;
    // TabFocus is one bit of the policy: StrongFocus and WheelFocus contain it, ClickFocus does
    // not.
    if (pArea->focusPolicy() & Qt::TabFocus)
        return pArea;
    for (QWidget* pChild : pArea->findChildren<QWidget*>())
        if ((pChild->focusPolicy() & Qt::TabFocus) && pChild->isVisibleTo(pArea) && pChild->isEnabled())
            return pChild;
    return nullptr;
}

}  // namespace

void CFrameKeyboard::Install() {
    qApp->installEventFilter(this);
    // Menus and a null focus are not recorded, so the previous widget stays remembered while a
    // menu is open.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* pNow) {
        if (pNow && !IsMenu(pNow))
            m_pLastFocus = pNow;
    });
    // focusChanged reports only later changes, so the widget focused now is recorded by hand.
    m_pLastFocus = QApplication::focusWidget();
}

QWidget* CFrameKeyboard::GetEditTarget() const {
    QWidget* pFocus = QApplication::focusWidget();
    if (pFocus && !IsMenu(pFocus))
        return pFocus;
    // Reached with a menu focused or with no focus at all; the QPointer reads null once the
    // remembered widget is destroyed.
    return m_pLastFocus;
}

bool CFrameKeyboard::IsCanvasTarget() const {
    const CGraphView* pView = m_frame.GetActiveGraphView();
    const QWidget* pTarget = GetEditTarget();
    return pView && pTarget && (pTarget == pView || pTarget == pView->viewport());
}

std::optional<bool> CFrameKeyboard::OffCanvasState(UINT nId) const {
    if (!IsEditCommand(nId) || IsCanvasTarget())
        return std::nullopt;
    QWidget* pTarget = GetEditTarget();
    // A field comes first because Holds also accepts descendants: a field inside a tree keeps its
    // own rules instead of getting the tree's Delete.
    if (std::optional<bool> field = TextFieldState(pTarget, nId))
        return field;
    if (nId != ID_EDIT_DELETE)
        return false;
    if (Holds(m_frame.GetCatalogView(), pTarget))
        return m_frame.GetCatalogCommands().CanDeleteSelection();
    if (Holds(m_frame.GetDescriptorView(), pTarget))
        return m_frame.GetProjectBar().GetDescriptorTree().CanDelete() != FALSE;
    return false;
}

bool CFrameKeyboard::RunOffCanvas(UINT nId) {
    if (!IsEditCommand(nId) || IsCanvasTarget())
        return false;
    QWidget* pTarget = GetEditTarget();
    // A disabled command still counts as handled: Redo in a line edit gives false here and returns
    // true, so it is not reported as the canvas's.
    if (!OffCanvasState(nId).value_or(false))
        return true;
    if (RunTextField(pTarget, nId))
        return true;
    if (Holds(m_frame.GetCatalogView(), pTarget))
        m_frame.GetCatalogCommands().DeleteSelection();
    else if (Holds(m_frame.GetDescriptorView(), pTarget))
        m_frame.GetProjectBar().GetDescriptorTree().DeleteSelection();
    return true;
}

std::vector<CFrameKeyboard::CPane> CFrameKeyboard::GetPanes() const {
    std::vector<CPane> panes;
    if (CGraphView* pView = m_frame.GetActiveGraphView())
        panes.push_back({m_frame.GetCanvasTabs(), pView});
    QDockWidget* pProject = m_frame.GetProjectDock();
    if (pProject && pProject->isVisible())
        panes.push_back({pProject, m_frame.GetProjectTabs()->currentWidget()});
    COutputBar* pOutput = m_frame.GetOutputBar();
    if (pOutput && pOutput->isVisible())
        panes.push_back({pOutput, pOutput->GetTabs()->currentWidget()});
    // The debugger's bars, while they are open.
    for (QDockWidget* pDock : m_frame.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        if (pDock != pProject && pDock != pOutput && pDock->isVisible())
            if (QWidget* pFocus = FocusableIn(pDock->widget()))
                panes.push_back({pDock, pFocus});
    return panes;
}

// Adding nCount - 1 steps back without a negative operand for %: with three panes, Shift+F6 from
// pane 0 gives (0 + 2) % 3 = 2, and F6 from pane 2 gives 3 % 3 = 0.
void CFrameKeyboard::CyclePane(bool bBackward) {
    const std::vector<CPane> panes = GetPanes();
    if (panes.empty())
        return;
    const int nCount = int(panes.size());
    int nAt = -1;
    for (int i = 0; i < nCount && nAt < 0; ++i)
        if (Holds(panes[size_t(i)].pArea, GetEditTarget()))
            nAt = i;
    // From outside every pane, F6 starts at the canvas and Shift+F6 at the last.
    const int nNext = nAt < 0 ? (bBackward ? nCount - 1 : 0) : (nAt + (bBackward ? nCount - 1 : 1)) % nCount;
    QWidget* pFocus = panes[size_t(nNext)].pFocus;
    // A pane may sit in a floating dock, a window of its own, and the keyboard follows setFocus
    // only in the active window.
    pFocus->window()->activateWindow();
    pFocus->setFocus(Qt::ShortcutFocusReason);
}

void CFrameKeyboard::ToggleBar(QDockWidget* pBar) {
    if (!pBar)
        return;
    // Read before the toggle, since hiding a bar moves the focus out of it.
    const bool bHadFocus = Holds(pBar, GetEditTarget());
    m_frame.Bars().ToggleDock(pBar);
    if (!pBar->isVisibleTo(&m_frame)) {
        if (bHadFocus)
            FocusCanvas();
        return;
    }
    // The bar's focus widget comes from its pane, so the focus lands where F6 would put it.
    for (const CPane& pane : GetPanes())
        if (pane.pArea == pBar && pane.pFocus)
            pane.pFocus->setFocus(Qt::ShortcutFocusReason);
}

void CFrameKeyboard::FocusCanvas() {
    if (CGraphView* pView = m_frame.GetActiveGraphView())
        pView->setFocus(Qt::ShortcutFocusReason);
}

bool CFrameKeyboard::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // A field leaving the focus to the menu bar (Alt and a letter) keeps its
    // selection, as it does for a menu opened with the mouse: Cut and Copy in
    // that menu act on it.
    if (pEvent->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(pEvent)->reason() == Qt::MenuBarFocusReason &&
        qobject_cast<QLineEdit*>(pWatched)) {
        QFocusEvent asForAPopup(QEvent::FocusOut, Qt::PopupFocusReason);
        // The replacement passes through this filter too, but its reason no longer matches, so it
        // reaches the field, and QLineEdit keeps its selection for a popup. Returning true then
        // drops the original event.
        QCoreApplication::sendEvent(pWatched, &asForAPopup);
        return true;
    }
    // Esc in one of the frame's floating windows closes that window; the
    // frame's own Esc (the Output bar) stays the main window's.
    if (pEvent->type() != QEvent::ShortcutOverride)
        return false;
    auto* pKey = static_cast<QKeyEvent*>(pEvent);
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    if (pKey->key() != Qt::Key_Escape || pKey->modifiers() != Qt::NoModifier || !pWidget)
        return false;
    QWidget* pWindow = pWidget->window();
    if (pWindow == &m_frame || pWindow->windowType() != Qt::Tool || !pWindow->parentWidget() ||
        pWindow->parentWidget()->window() != &m_frame)
        return false;
    // Accepting the override makes Qt deliver Esc as an ordinary key press instead of matching it
    // against shortcuts. The close queued below has the window as its context, so it is dropped if
    // the window is destroyed first.
    pEvent->accept();
    // A dialog closes itself on the key; a floating bar is closed once the key
    // has been offered to what has the focus in it.
    if (!qobject_cast<QDialog*>(pWindow))
        QMetaObject::invokeMethod(pWindow, [pWindow] { pWindow->close(); }, Qt::QueuedConnection);
    return true;
}
