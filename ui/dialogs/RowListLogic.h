#pragma once
// Row rules of the bindings and compound-action grids, without a display. Rows
// count as the grid shows them: row 0 is the header, rows 1 to n the entries;
// -1 is no selection.
struct CRowMove {
    bool bDone = false;   // false: nothing changes
    int nSwapA = -1;      // entry indices (row - 1) that exchange places
    int nSwapB = -1;
    int nNewRow = -1;     // the row selected afterwards
};

// The caller's entry index as a row; none for an empty list or an index out of range.
int InitialRow(int nIndex, int nCount);
// The row selected after deleting nRow from a grid of nRowsBefore rows (header included).
int RowAfterDelete(int nRow, int nRowsBefore);
CRowMove MoveRowUp(int nRow, int nCount);
CRowMove MoveRowDown(int nRow, int nCount);

struct CRowButtons {
    bool bEdit = false;
    bool bDelete = false;
};
CRowButtons RowButtonsFor(int nRow, bool bReadOnly);
