#pragma once
// The frame's keyboard side: which window the edit commands act on, F6 and
// Shift+F6 from pane to pane, the focus that View > Project and View > Output
// hand to the bar they show, and Esc in a floating window.
//
// The edit commands (Undo, Redo, Cut, Copy, Paste, Delete, Select All) belong to
// the window that has the keyboard focus. Opening a menu by keyboard gives the
// focus to the menu bar, so the window that had it just before is remembered and
// stands in for it, whichever way the menu was opened.
#include "platform/Types.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

class CMainFrame;
class QDockWidget;
class QWidget;

class CFrameKeyboard : public QObject {
public:
    explicit CFrameKeyboard(CMainFrame& frame) : m_frame(frame) {}

    // Starts following the focus and the keys of the application.
    void Install();

    // The window the edit commands go to: the one with the focus, or the one
    // that had it before a menu took it. Null when there is none.
    QWidget* GetEditTarget() const;
    // Whether the active canvas view is the edit commands' window.
    bool IsCanvasTarget() const;
    // An edit command whose window is not the canvas: whether it is enabled
    // there (a text field's own rules, a tree's Delete, grey elsewhere); none
    // when the canvas decides.
    std::optional<bool> OffCanvasState(UINT nId) const;
    // Runs it there; false when the canvas is its window.
    bool RunOffCanvas(UINT nId);

    // A pane F6 reaches: the area it covers and the widget in it that takes
    // the focus.
    struct CPane {
        QWidget* pArea;
        QWidget* pFocus;
    };
    // The panes F6 walks, in order, as they are shown now: the canvas, the
    // project bar, the Output bar and the debugger's bars.
    std::vector<CPane> GetPanes() const;
    // F6 (forward) and Shift+F6: the focus goes to the next pane, round.
    void CyclePane(bool bBackward);
    // View > Project and View > Output: a bar shown takes the focus; the focus
    // inside a bar hidden goes back to the canvas.
    void ToggleBar(QDockWidget* pBar);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void FocusCanvas();

    CMainFrame& m_frame;
    QPointer<QWidget> m_pLastFocus;   // the focus before a menu took it
};
