#pragma once
// The Array/Table bar: the value of one array or table variable as a grid,
// titled with the variable's name. Read-only. It keeps no pointer to the
// variable: the Variables bar shows it again when the value changes.
#include <QDockWidget>

class CVariable;
class QTableWidget;

class CArrayBar : public QDockWidget {
public:
    static constexpr int kControlId = 1015;

    explicit CArrayBar(QWidget* pParent = nullptr);

    // Null empties the grid and keeps the title.
    void ShowVariable(const CVariable* pVariable);
    QTableWidget* GetGrid() const { return m_pGrid; }

private:
    QTableWidget* m_pGrid = nullptr;
};
