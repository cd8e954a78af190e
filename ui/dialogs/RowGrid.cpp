/*
 * Builds the two-column grid and translates between Qt's rows, which start at 0, and its callers'
 * rows, which start at 1. The owner's event filter asks ClickedGridRow what was hit and can pass
 * the answer to SelectGridRow.
 */
#include "ui/dialogs/RowGrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>

QTableWidget* CreateRowGrid(QWidget* pParent, QObject* pClickFilter) {
    auto* pGrid = new QTableWidget(0, 2, pParent);
    pGrid->setObjectName("grid");
    pGrid->setHorizontalHeaderLabels({"Variable", "Expression"});
    pGrid->verticalHeader()->hide();
    pGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pGrid->horizontalHeader()->setSectionsClickable(false);
    pGrid->viewport()->installEventFilter(pClickFilter);
    return pGrid;
}

// Qt's row 0 comes back as 1. The first range is enough because the grid selects a single row.
int GetSelectedGridRow(const QTableWidget& grid) {
    const QList<QTableWidgetSelectionRange> ranges = grid.selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow() + 1;
}

int SelectGridRow(QTableWidget& grid, int nRow) {
    grid.clearSelection();
    if (nRow < 1 || nRow > grid.rowCount())
        return -1;
    grid.setRangeSelected(QTableWidgetSelectionRange(nRow - 1, 0, nRow - 1, 1), true);
    // NoUpdate moves the current cell along without touching the selection just made.
    grid.setCurrentCell(nRow - 1, 0, QItemSelectionModel::NoUpdate);
    return nRow;
}

// An empty result means the event is of no interest, while -1 means a left press that hit no row.
// indexAt expects viewport coordinates, which the event has because the viewport is the watched
// object.
std::optional<int> ClickedGridRow(const QTableWidget& grid, const QObject* pWatched, const QEvent* pEvent) {
    if (pWatched != grid.viewport() ||
        (pEvent->type() != QEvent::MouseButtonPress && pEvent->type() != QEvent::MouseButtonDblClick))
        return std::nullopt;
    const auto* pMouse = static_cast<const QMouseEvent*>(pEvent);
    if (pMouse->button() != Qt::LeftButton)
        return std::nullopt;
    const QModelIndex index = grid.indexAt(pMouse->position().toPoint());
    return index.isValid() ? index.row() + 1 : -1;
}
