#pragma once
// CEditText: the one multi-line editor laid over a canvas text while it is
// edited in place; it grows with its content and, when it loses the focus,
// writes the text back and records one undoable command. CEditMy: the edit
// fields of the expression and bindings bars (Enter leaves the field, a double
// click selects a word of the expression).
#include "platform/Geometry.h"
#include "platform/String.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

class CGraphView;
class CNetwork;
class CText;

class CEditText : public QPlainTextEdit {
public:
    explicit CEditText(QWidget* pParent = nullptr);

    // Starts an edit of the text, or of a new text at the point; the point is in
    // the view's client coordinates.
    void Attach(CGraphView* pView, CText* pText, CPoint ptClient);
    bool IsAttached() const { return m_pText != nullptr; }
    bool IsAttachedTo(const CGraphView* pView) const { return m_pText && m_pView == pView; }
    CText* GetText() const { return m_pText; }
    CGraphView* GetView() const;
    // Ends the edit (also called when the view changes canvas or goes away).
    void Commit();
    // An edit is open and its text is not the one it began with: ending it
    // changes the canvas.
    bool HasChanges() const;
    void FitToText(const QString& str);
    // Follows the view's scrolling.
    void FollowScroll();

    void SelectAllText();

protected:
    void focusOutEvent(QFocusEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    void Refit();

    QPointer<CGraphView> m_pView;
    CNetwork* m_pNetwork = nullptr;   // captured at Attach: the canvas the edit belongs to
    CText* m_pText = nullptr;
    bool m_bNewText = false;
    CString m_strOriginal;
    CRect m_rcOriginal;
    bool m_bCommitting = false;
};

// The edit routing of the canvas commands: a line or text edit has the focus,
// it has selected text, the clipboard holds text.
bool IsEditControl(const QWidget* pWidget);
bool EditHasSelection(const QWidget* pEdit);
bool CanPasteText();

class CEditMy : public QLineEdit {
public:
    explicit CEditMy(QWidget* pParent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
};
