/*
 * Carries one in-place edit from start to end. Attach takes an existing canvas text or adds a new
 * one, marks it hidden and lays the editor over it; each change of the content then refits the
 * window. Leaving the editor, pressing Escape or attaching again leads to Commit, which hands the
 * typed string and box to CommitTextEdit and refreshes the view. A non-null m_pText means that an
 * edit is open, and most methods test it first. The single-line fields and the focus and clipboard
 * queries at the end are independent of that state.
 */
#include "ui/canvas/InPlaceEdit.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/Network.h"
#include "model/canvas/Text.h"
#include "platform/qt/PainterDC.h"
#include "platform/qt/QtText.h"
#include "ui/canvas/GraphView.h"
#include "ui/canvas/InPlaceEditLogic.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextEdit>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace {

QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
// Built from width and height because QRect::right() is one less than the edge CRect wants: left
// 10 and width 50 must give right 60, not 59.
CRect ToCRect(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

}  // namespace

CEditText::CEditText(QWidget* pParent) : QPlainTextEdit(pParent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
    setTabChangesFocus(true);
    hide();
    // The connection lasts as long as the widget, so Refit itself checks that an edit is open.
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] { Refit(); });
}

void CEditText::Attach(CGraphView* pView, CText* pText, CPoint ptClient) {
    // The previous edit is written back before any member is overwritten, even if the new view
    // turns out to have no canvas.
    if (m_pText)
        Commit();
    CNetwork* pNetwork = pView ? pView->GetNetwork() : nullptr;
    if (!pNetwork)
        return;
    m_pView = pView;
    m_pNetwork = pNetwork;
    // As a child of the viewport the editor's geometry is in client coordinates, which the
    // conversions here rely on. setParent also hides the widget, so both branches call show().
    setParent(pView->viewport());
    const CPoint scroll = pView->GetScrollPosition();
    // Keeps setPlainText and clear from triggering Refit, so an existing text opens at its stored
    // box and is first refitted when the user types.
    QSignalBlocker block(this);
    if (pText) {
        m_bNewText = false;
        m_pText = pText;
        pText->m_nHandle = kTextHidden;
        pNetwork->Select(false);
        setFont(CPainterDC::ToQFont(pText->m_font));
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setGeometry(ToQRect(EditRectToWindow(pText->m_rect, scroll)));
        setPlainText(ToDisplay(StoredToEditorText(pText->m_strText)));
        show();
        raise();
        const QPoint ptEditor = mapFrom(pView->viewport(), QPoint(ptClient.x, ptClient.y));
        // The click is mapped twice, to the editor and then to its inner viewport, because
        // cursorForPosition counts from inside the frame.
        setTextCursor(cursorForPosition(QPlainTextEdit::viewport()->mapFrom(this, ptEditor)));
        ensureCursorVisible();
    } else {
        m_bNewText = true;
        auto pNew = std::make_unique<CText>();
        const CPoint p = ptClient + scroll;
        // The box sits around the click: at client (100, 50) with scroll (0, 200), p is (100, 250)
        // and the box (100, 242, 110, 252).
        pNew->m_rect = CRect(p.x, p.y - 8, p.x + 10, p.y + 2);
        pNew->m_nHandle = kTextHidden;
        m_pText = pNetwork->AddText(std::move(pNew));
        pNetwork->Select(false);
        setFont(CPainterDC::ToQFont(m_pText->m_font));
        setLineWrapMode(QPlainTextEdit::NoWrap);
        // The same place EditRectToWindow would give: its 2 pixels left, and 8 + 2 pixels up from
        // the click.
        move(ptClient.x - 2, ptClient.y - 10);
        resize(100, 100);
        clear();
        // Replaces the provisional size by that of one letter, so the empty editor is visible.
        FitToText("A");
        show();
        raise();
    }
    // The state before typing, against which HasChanges and CommitTextEdit judge the edit.
    m_strOriginal = m_pText->m_strText;
    m_rcOriginal = m_pText->m_rect;
    setFocus(Qt::OtherFocusReason);
    pView->UpdateSelection();
    pView->Refresh();
}

// A new text grows in both directions without wrapping. An existing one keeps its width, wraps
// inside it and changes in height.
void CEditText::FitToText(const QString& str) {
    const QFontMetrics metrics(font());
    // A last empty line still takes its height.
    QString measured = str;
    if (measured.isEmpty() || measured.endsWith('\n'))
        measured += ' ';
    QRect bounds;
    int nWidth = 0;
    if (m_bNewText) {
        bounds = metrics.boundingRect(QRect(0, 0, 10, 10), Qt::AlignLeft | Qt::AlignTop, measured);
        nWidth = bounds.width();
    } else {
        // Takes off the 7 that FitEditorSize adds again, so refitting doesn't creep: a window of
        // 107 gives 100 inside and 107 again. A word too long to wrap still widens it through the
        // max below.
        const int nInner = std::max(1, width() - 7);
        bounds = metrics.boundingRect(QRect(0, 0, nInner, 10), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                      measured);
        nWidth = std::max(bounds.width(), nInner);
    }
    const CSize size = FitEditorSize(CSize(nWidth, bounds.height()));
    resize(size.cx, size.cy);
}

void CEditText::Refit() {
    if (m_pText)
        FitToText(toPlainText());
}

// Only moves the window. Its size may already have grown with the typing, while m_rect keeps the
// old box until Commit.
void CEditText::FollowScroll() {
    if (!m_pText || !m_pView)
        return;
    const CRect window = EditRectToWindow(m_pText->m_rect, m_pView->GetScrollPosition());
    move(window.left, window.top);
}

void CEditText::SelectAllText() {
    selectAll();
    ensureCursorVisible();
}

void CEditText::Commit() {
    // hide() can take the focus away and so call Commit again through focusOutEvent; m_bCommitting
    // stops that second run.
    if (!m_pText || m_bCommitting || !m_pNetwork)
        return;
    m_bCommitting = true;
    const CTypedTextCheck check;
    const CString strText = EditorToStoredText(FromDisplay(toPlainText()));
    // m_pView becomes null when the view is destroyed, and the scroll position kept in the network
    // then stands in for it.
    const CPoint scroll = m_pView ? m_pView->GetScrollPosition() : m_pNetwork->m_ptScroll;
    const CRect rect = WindowToEditRect(ToCRect(geometry()), scroll);
    hide();
    CText* pText = m_pText;
    // The members are cleared before CommitTextEdit because it may delete the text; from here on
    // only the locals refer to the edit.
    m_pText = nullptr;
    CNetwork* pNetwork = m_pNetwork;
    m_pNetwork = nullptr;
    const TextCommit result =
        CommitTextEdit(*pNetwork, *pText, m_bNewText, strText, rect, m_strOriginal, m_rcOriginal);
    if (result == TextCommit::Inserted || result == TextCommit::Changed || result == TextCommit::Deleted) {
        // The view may show another canvas by now. The change is then marked on the behaviour that
        // owns the edited one, and that view isn't refreshed.
        if (m_pView && m_pView->GetNetwork() == pNetwork)
            m_pView->SetModified();
        else if (pNetwork->m_pBehavior)
            pNetwork->m_pBehavior->SetModified(true);
    }
    if (m_pView && m_pView->GetNetwork() == pNetwork) {
        m_pView->UpdateSelection();
        m_pView->Refresh();
    }
    m_bCommitting = false;
}

CGraphView* CEditText::GetView() const { return m_pView; }

bool CEditText::HasChanges() const {
    if (!m_pText)
        return false;
    const QString typed = toPlainText();
    // Compared with line ends as the editor shows them, so a stored CR LF alone doesn't count as a
    // change. For a new text any typed character does.
    return m_bNewText ? !typed.isEmpty() : typed != ToDisplay(StoredToEditorText(m_strOriginal));
}

void CEditText::focusOutEvent(QFocusEvent* pEvent) {
    QPlainTextEdit::focusOutEvent(pEvent);
    // Context menus and completers take the focus for a moment.
    if (pEvent->reason() != Qt::PopupFocusReason)
        Commit();
}

void CEditText::keyPressEvent(QKeyEvent* pEvent) {
    if (pEvent->key() != Qt::Key_Escape) {
        QPlainTextEdit::keyPressEvent(pEvent);
        return;
    }
    pEvent->accept();
    if (!m_pText)
        return;
    // Escape keeps the typing. A text with content stays selected afterwards; an empty one is
    // about to be removed.
    if (!toPlainText().isEmpty() && m_pNetwork) {
        m_pNetwork->Select(false);
        m_pText->Select(true);
        if (m_pView)
            m_pView->UpdateSelection();
    }
    // Losing the focus normally commits already, and the call below then finds no open edit and
    // returns.
    if (m_pView)
        m_pView->setFocus(Qt::OtherFocusReason);
    // Without a focus change (a hidden window) the edit still ends here.
    Commit();
}

// Escape belongs to the editor, not to the frame's shortcut.
bool CEditText::event(QEvent* pEvent) {
    // Accepting the override makes Qt deliver Escape as an ordinary key press, which keyPressEvent
    // handles.
    if (pEvent->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape) {
        pEvent->accept();
        return true;
    }
    return QPlainTextEdit::event(pEvent);
}

// Undo here steps through the editor's own typing, not the canvas history. A dismissed menu
// returns null, which matches no action.
void CEditText::contextMenuEvent(QContextMenuEvent* pEvent) {
    const bool bSelection = textCursor().hasSelection();
    QMenu menu;
    QAction* pUndo = menu.addAction("Undo");
    pUndo->setEnabled(document()->isUndoAvailable());
    menu.addSeparator();
    QAction* pCut = menu.addAction("Cut");
    pCut->setEnabled(bSelection);
    QAction* pCopy = menu.addAction("Copy");
    pCopy->setEnabled(bSelection);
    QAction* pPaste = menu.addAction("Paste");
    pPaste->setEnabled(canPaste());
    QAction* pDelete = menu.addAction("Delete");
    pDelete->setEnabled(bSelection);
    menu.addSeparator();
    QAction* pSelectAll = menu.addAction("Select All");
    QAction* pChosen = menu.exec(pEvent->globalPos());
    if (pChosen == pUndo)
        undo();
    else if (pChosen == pCut)
        cut();
    else if (pChosen == pCopy)
        copy();
    else if (pChosen == pPaste)
        paste();
    else if (pChosen == pDelete)
        textCursor().removeSelectedText();
    else if (pChosen == pSelectAll)
        SelectAllText();
    pEvent->accept();
}

// ---------------------------------------------------------------------------

bool IsEditControl(const QWidget* pWidget) {
    // A null widget gives false. CEditText and CEditMy count too, through their base classes.
    return dynamic_cast<const QLineEdit*>(pWidget) || dynamic_cast<const QPlainTextEdit*>(pWidget) ||
           dynamic_cast<const QTextEdit*>(pWidget);
}

bool EditHasSelection(const QWidget* pEdit) {
    if (auto* pLine = dynamic_cast<const QLineEdit*>(pEdit))
        return pLine->hasSelectedText();
    if (auto* pPlain = dynamic_cast<const QPlainTextEdit*>(pEdit))
        return pPlain->textCursor().hasSelection();
    if (auto* pText = dynamic_cast<const QTextEdit*>(pEdit))
        return pText->textCursor().hasSelection();
    return false;
}

bool CanPasteText() {
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    return pData && pData->hasText();
}

// ---------------------------------------------------------------------------

CEditMy::CEditMy(QWidget* pParent) : QLineEdit(pParent) { setMaxLength(32767); }

// Enter hands the field back to the main window, which applies it.
void CEditMy::keyPressEvent(QKeyEvent* pEvent) {
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
        // A field without a parent is its own window, and the focus then stays where it is.
        if (QWidget* pWindow = window(); pWindow && pWindow != this)
            pWindow->setFocus(Qt::OtherFocusReason);
    }
    // QLineEdit still gets the key, so its own Enter handling runs after the focus has moved.
    QLineEdit::keyPressEvent(pEvent);
}

// Words of an expression end at its delimiters, not where Qt's word rule ends them.
void CEditMy::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    QString line = text();
    const int nBreak = line.indexOf('\n');
    if (nBreak >= 0)
        line.truncate(nBreak);
    line.truncate(2499);
    // This is a caret position between characters, so it can equal the length of the text;
    // FindWordAt also clamps it to the shortened line.
    const int c = cursorPositionAt(pEvent->position().toPoint());
    int nStart = 0, nEnd = 0;
    FindWordAt(FromDisplay(line), c, nStart, nEnd);
    // In "a+beta" a caret at 4 gives 2 to 6 and selects "beta". The base handler isn't called, as
    // it would select by Qt's rule.
    setSelection(nStart, nEnd - nStart);
    pEvent->accept();
}
