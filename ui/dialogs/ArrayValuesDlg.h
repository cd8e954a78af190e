#pragma once
// "Initial Array Values": the cells of an array (one column) or a table value in
// a grid. Inputs: SetValueText (either text form), SetTableMode, SetReadOnly and
// m_parse (the expression context of the cell checks). Result after OK:
// GetValueText (the array value text). GetExpressionText gives the cells as an
// array constant at any time. Without an m_parse of its own the cells are
// parsed against the project with no current canvas.
#include "model/decl/ArrayValueText.h"
#include "platform/String.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CDlgInitialArrayValues : public QDialog {
public:
    explicit CDlgInitialArrayValues(QWidget* pParent = nullptr);

    void SetTableMode() { m_bTable = true; }
    void SetReadOnly() { m_bReadOnly = true; }
    void SetValueText(const CString& text) { m_strValue = text; }
    CString GetValueText() const { return m_strValue; }
    CString GetExpressionText();

    CArrayExpressionParse m_parse = ProjectArrayParse(nullptr);

    void InitDialog();
    int exec() override;
    void accept() override;
    // Takes the counts from their edits and resizes the grid; false (with the
    // message shown) when a count cannot be used.
    bool Resize();
    // The popup's commands on the current cell or selection.
    void EditCell();
    void EnquoteSelection();

    QLabel* m_pRowsLabel = nullptr;
    QLineEdit* m_pRows = nullptr;
    QLabel* m_pColumnsLabel = nullptr;
    QLineEdit* m_pColumns = nullptr;
    QPushButton* m_pResize = nullptr;
    QTableWidget* m_pGrid = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    void CellsFromGrid();
    void GridFromCells();
    void OnCellChanged(int nRow, int nColumn);

    CArrayValueCells m_cells;
    CString m_strValue;
    bool m_bTable = false;
    bool m_bReadOnly = false;
    bool m_bInitialised = false;
    bool m_bFilling = false;
};
