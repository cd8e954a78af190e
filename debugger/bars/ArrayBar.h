#pragma once
// The Array/Table bar: the value of one array or table variable as a grid,
// titled with the variable's name. Read-only.
#include <QDockWidget>

class CVariable;
class QTableWidget;

class CArrayBar : public QDockWidget {
public:
    static constexpr int kControlId = 1015;

    explicit CArrayBar(QWidget* pParent = nullptr);

    // Null empties the grid and keeps the title.
    void ShowVariable(CVariable* pVariable);
    CVariable* GetVariable() const { return m_pVariable; }
    QTableWidget* GetGrid() const { return m_pGrid; }

private:
    QTableWidget* m_pGrid = nullptr;
    CVariable* m_pVariable = nullptr;   // not owned
};
