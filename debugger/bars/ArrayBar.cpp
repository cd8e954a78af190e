/*
 * Shows one array or table value as a grid of text cells. Each call throws the old grid away and
 * rebuilds it from the variable's value text, which ArrayGridCells splits into rows and columns.
 */
#include "debugger/bars/ArrayBar.h"

#include "debugger/bars/BarRows.h"
#include "model/decl/Variable.h"
#include "platform/qt/QtText.h"

#include <QHeaderView>
#include <QTableWidget>

CArrayBar::CArrayBar(QWidget* pParent) : QDockWidget("Array/Table", pParent) {
    setObjectName("ArrayTableBar");
    setProperty("controlId", kControlId);
    m_pGrid = new QTableWidget(this);
    m_pGrid->setObjectName("Grid");
    m_pGrid->setAccessibleName(windowTitle());   // the grid is the whole bar
    m_pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pGrid->horizontalHeader()->hide();
    m_pGrid->verticalHeader()->hide();
    setWidget(m_pGrid);
}

void CArrayBar::ShowVariable(const CVariable* pVariable) {
    m_pGrid->clear();
    m_pGrid->setRowCount(0);
    m_pGrid->setColumnCount(0);
    if (!pVariable)
        return;
    setWindowTitle(ToDisplay(pVariable->GetName()));
    m_pGrid->setAccessibleName(windowTitle());
    int nColumns = 0;
    const auto grid = ArrayGridCells(pVariable->GetValueText(), nColumns);
    // A value that gives no rows leaves the grid empty under the new title.
    if (grid.empty())
        return;
    m_pGrid->setRowCount(int(grid.size()));
    m_pGrid->setColumnCount(nColumns);
    // setItem hands each item to the grid, which deletes it at the next clear().
    for (size_t r = 0; r < grid.size(); ++r)
        for (size_t c = 0; c < grid[r].size(); ++c)
            m_pGrid->setItem(int(r), int(c), new QTableWidgetItem(ToDisplay(grid[r][c])));
}
