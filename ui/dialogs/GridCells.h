#pragma once
// Pieces the grid dialogs share: a drop-down list laid over the cells of some
// columns (committed as soon as an entry is chosen, or when the list loses the
// focus), and the grid set-up (one selected row at a time, header texts
// centred, no row resizing).
#include <QStringList>
#include <QStyledItemDelegate>

#include <map>
#include <vector>

class QHBoxLayout;
class QPushButton;
class QTableWidget;

class CListCellDelegate : public QStyledItemDelegate {
public:
    explicit CListCellDelegate(QObject* pParent) : QStyledItemDelegate(pParent) {}
    void SetList(int nColumn, const QStringList& entries) { m_lists[nColumn] = entries; }
    bool HasList(int nColumn) const { return m_lists.count(nColumn) != 0; }

    QWidget* createEditor(QWidget* pParent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* pEditor, const QModelIndex& index) const override;
    void setModelData(QWidget* pEditor, QAbstractItemModel* pModel, const QModelIndex& index) const override;

private:
    std::map<int, QStringList> m_lists;
};

// Header labels, selection by rows, editing by a click on the selected row or a
// double click; read-only grids edit nothing.
void SetUpGrid(QTableWidget* pGrid, const QStringList& headers, bool bReadOnly);
// A column's width: nPercent of the grid's width less nLess pixels, or nFixed
// pixels when nPercent is 0.
struct CGridColumnWidth {
    int nPercent = 0;
    int nLess = 0;
    int nFixed = 0;
};
// Gives the columns these widths, measured on the space the grid shows (inside
// its frame and scroll bar), now and whenever that space changes size: the
// columns always fit, the last one never runs off the side.
void FitGridColumns(QTableWidget* pGrid, std::vector<CGridColumnWidth> widths);
// Opens the cell's editor at once when its column has a list (a click on it).
void OpenListOnClick(QTableWidget* pGrid, CListCellDelegate* pDelegate, const bool* pbReadOnly);
// The selected row (the current cell's row when it is selected), -1 when none.
int SelectedGridRow(const QTableWidget* pGrid);
void SelectGridRow(QTableWidget* pGrid, int nRow);
// Closes an open cell editor, keeping what it holds.
void CommitGridEditor(QTableWidget* pGrid);
// A button of a grid dialog, named for tests. None is a default button: Enter
// ends the edit of a cell and must not press one.
QPushButton* CreateGridButton(QWidget* pDialog, const char* pszText, const char* pszName);
// The OK and Cancel buttons, right-aligned in a row for the dialog's foot.
QHBoxLayout* CreateOkCancelRow(QWidget* pDialog, QPushButton*& pOk, QPushButton*& pCancel);
