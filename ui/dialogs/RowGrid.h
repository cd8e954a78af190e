#pragma once
// The two-column list of the bindings and compound-action dialogs: whole rows,
// one at a time, nothing edited in place (the dialog's buttons and double
// clicks open the expression dialog). Rows count as in RowListLogic.h: 1 to n,
// -1 for none.
#include <optional>

class QEvent;
class QObject;
class QTableWidget;
class QWidget;

// The grid with its "Variable" and "Expression" columns. The owner filters the
// viewport's mouse events (see ClickedGridRow), so the grid never selects by itself.
QTableWidget* CreateRowGrid(QWidget* pParent, QObject* pClickFilter);
int GetSelectedGridRow(const QTableWidget& grid);
// Selects nRow alone; returns it, or -1 (nothing selected) when it is no row.
int SelectGridRow(QTableWidget& grid, int nRow);
// For the owner's event filter: the row a left press or double click on the
// grid's viewport lands on (-1 below the last row); nothing for other events.
std::optional<int> ClickedGridRow(const QTableWidget& grid, const QObject* pWatched, const QEvent* pEvent);
