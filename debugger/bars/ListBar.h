#pragma once
// CListBar: a docking bar that shows one report list, laid out with a margin
// (5 at the left, 7 at the top, 5 at the right and bottom). Derived bars set up
// their columns and fit them to the width in ResizeColumns.
#include "debugger/bars/BarRows.h"

#include <QDockWidget>

#include <initializer_list>
#include <vector>

class CXListCtrl;
class QResizeEvent;

class CListBar : public QDockWidget {
public:
    CListBar(const QString& title, int nControlId, QWidget* pParent);
    CXListCtrl* GetList() const { return m_pList; }
    int GetControlId() const { return m_nControlId; }
    virtual void ResizeColumns() {}
    // The width at which every column shows at its first width: the bar's
    // width when the debug layout first opens.
    int GetWidthForColumns() const;
    // The width below which a column would show cut: the other columns at
    // their widths, the shared ones at their titles or widest values. The bar
    // never gets narrower, whatever layout is restored.
    int GetMinimumWidth() const;

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void InsertColumns(const CListColumn* pColumns, int nCount);
    // The width the columns share.
    int ListParentWidth() const;
    // The width the list shows its columns in (its margins, frame and a scroll
    // bar off the parent's width).
    int ColumnsRoom() const;
    // The columns given share what the other columns leave of that room.
    void ShareRoom(std::initializer_list<int> columns);
    int NarrowestWidth(int nColumn) const;
    int MarginsWidth() const;
    void UpdateMinimumWidth();

    CXListCtrl* m_pList = nullptr;
    QWidget* m_pBody = nullptr;
    int m_nControlId;
    std::vector<int> m_firstWidths;   // per column, as set up
    std::vector<int> m_titleWidths;   // per column: the title shows whole
    std::vector<int> m_sharedColumns;
};
