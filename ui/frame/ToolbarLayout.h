#pragma once
// Where the toolbars dock: in the editor's order along the top (Navigate right
// of Toolbar, then Initial/Final, Variables and Build; Expression starts the next
// row, with Bindings and Connector right of it), and, like docked bars always
// did, a bar that does not fit beside the previous ones starts a new row rather
// than hiding buttons behind a chevron. The arrangement follows the window's
// width while the bars stay docked along the top.
#include "platform/Types.h"

#include <QObject>

#include <vector>

class QMainWindow;
class QToolBar;

struct CToolbarSlot {
    UINT nBarId;
    int nWidth;        // what the bar needs to show every button; 0 when hidden
    bool bNewRow;      // starts a row of its own when shown
};
// The rows, top down, of the bars in slot order, for a dock nWidth wide. A
// hidden bar goes with the row it follows (it starts none, so a row never holds
// only hidden bars); a bar wider than the dock has a row to itself.
std::vector<std::vector<UINT>> ArrangeToolbarRows(const std::vector<CToolbarSlot>& order, int nWidth);

class CToolbarLayout : public QObject {
public:
    struct Bar {
        UINT nBarId;
        QToolBar* pBar;
        bool bNewRow;
    };
    // Docks the bars along the window's top in rows, and keeps doing so as the
    // window is resized or shown again.
    CToolbarLayout(QMainWindow& frame, std::vector<Bar> bars);
    // Docks them again where a bar would hide buttons or where fewer rows would
    // do, unless one of them was moved off the top or floats.
    void Relayout();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    std::vector<std::vector<UINT>> WantedRows() const;
    std::vector<std::vector<UINT>> CurrentRows() const;
    void Apply(const std::vector<std::vector<UINT>>& rows);
    QToolBar* BarOf(UINT nBarId) const;

    QMainWindow& m_frame;
    std::vector<Bar> m_bars;
    bool m_bApplying = false;
};
