/*
 * Works out selections and swaps as plain numbers, leaving it to the caller to apply them.
 */
#include "ui/dialogs/RowListLogic.h"

int InitialRow(int nIndex, int nCount) {
    if (nCount <= 0 || nIndex < 0 || nIndex >= nCount)
        return -1;
    return nIndex + 1;
}

// With 4 rows (header and 3 entries), deleting row 3 selects 2, and deleting row 1 keeps 1, now
// the former second entry.
int RowAfterDelete(int nRow, int nRowsBefore) {
    const int nRowsAfter = nRowsBefore - 1;
    if (nRowsAfter <= 1)
        return -1;   // only the header is left
    if (nRow >= nRowsBefore - 1)
        return nRow - 1;   // the last row went: the new last one
    return nRow;
}

// Here nCount counts entries without the header. Row 3 of 5 swaps entries 1 and 2 and selects row
// 2.
CRowMove MoveRowUp(int nRow, int nCount) {
    CRowMove move;
    if (nRow < 2 || nRow > nCount)
        return move;
    move.bDone = true;
    move.nSwapA = nRow - 2;
    move.nSwapB = nRow - 1;
    move.nNewRow = nRow - 1;
    return move;
}

CRowMove MoveRowDown(int nRow, int nCount) {
    CRowMove move;
    if (nRow < 1 || nRow >= nCount)
        return move;
    move.bDone = true;
    move.nSwapA = nRow - 1;
    move.nSwapB = nRow;
    move.nNewRow = nRow + 1;
    return move;
}

CRowButtons RowButtonsFor(int nRow, bool bReadOnly) {
    CRowButtons buttons;
    buttons.bEdit = nRow != -1;
    buttons.bDelete = nRow != -1 && !bReadOnly;
    return buttons;
}
