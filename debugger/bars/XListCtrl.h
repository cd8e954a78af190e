#pragma once
// CXListCtrl: the report list of the debugger bars. Each row is shown for a
// CEntry, which fills its cells through the CEntryList operations and is told
// when the user toggles one of its check boxes or edits one of its cells. The
// control keeps one record per cell (colours, check box, editability); the Qt
// items only mirror those records.
//
// A click on a check box toggles it without selecting the row: the row's
// OnCheckChanged first, then checkboxClicked. A double click sends
// rowDoubleClicked, then edits the cell in place when it is editable. An edit that
// the row refuses keeps the old text; Escape asks nobody.
#include "model/decl/Entry.h"
#include "platform/Color.h"

#include <QTableWidget>

#include <functional>
#include <vector>

class QKeyEvent;
class QPaintEvent;
class QMouseEvent;

class CXListCtrl : public QTableWidget, public CEntryList {
public:
    static constexpr const char* kEmptyText = "There are no items to show in this view.";
    static constexpr COLORREF kMarkedBackground = 0x00FFFF;   // yellow

    struct CCell {
        bool bEnabled = true;   // column 0: the row takes clicks
        int nImage = -1;
        COLORREF crText = 0;
        COLORREF crBackground = 0xFFFFFF;
        int nCheckedState = -1;   // -1 none, 0, 1
        bool bEditable = false;
        CString strText;
    };

    explicit CXListCtrl(QWidget* pParent = nullptr);
    ~CXListCtrl() override;

    int InsertColumn(int nColumn, const CString& title, int nWidth, bool bCentre);
    // A column is never narrower than its widest text so far (values show
    // whole); a cell whose text needs more widens its column at once.
    int GetContentWidth(int nColumn) const;
    // The width a cell needs for this text (and a check box).
    int CellWidthFor(const CString& text, bool bCheckbox) const;
    // Where a cell's check box is drawn: centred in a cell without text.
    static QRect CheckBoxRect(const QRect& cell, const QSize& box, bool bText);

    // CEntryList
    int GetItemCount() const override { return int(m_rows.size()); }
    int InsertItem(int nRow, const CString& text) override;
    bool SetItemText(int nRow, int nColumn, const CString& text) override;
    bool SetItemTextAndColors(int nRow, int nColumn, const CString& text, COLORREF crText,
                              COLORREF crBackground) override;
    bool SetCheckbox(int nRow, int nColumn, int nCheckedState) override;
    int GetCheckbox(int nRow, int nColumn) const override;
    bool SetItemEditable(int nRow, int nColumn, bool bEditable) override;
    bool SetItemEntry(int nRow, CEntry* pEntry) override;
    CEntry* GetItemEntry(int nRow) const override;

    CString GetItemText(int nRow, int nColumn) const;
    const CCell* GetCell(int nRow, int nColumn) const;
    bool SetRowEnabled(int nRow, bool bEnabled);
    bool DeleteItem(int nRow);
    void DeleteAllItems();
    // -1 clears the selection. Selecting from the program sends no rowSelected.
    void SelectItem(int nRow);
    int GetSelectedItem() const;
    // Fills the row again from its entry.
    void UpdateRow(int nRow);

    // The row drawn with a yellow first cell (-1 none).
    void SetMarkedItem(int nRow);
    int GetMarkedItem() const { return m_nMarkedItem; }
    // After the next ordinary click on a row, this widget gets the focus (once).
    void SetFocusAfterClick(QWidget* pWidget) { m_pFocusAfterClick = pWidget; }
    QWidget* GetFocusAfterClick() const { return m_pFocusAfterClick; }

    // The click protocol, also reachable without a mouse. ClickCheckbox: true when
    // the cell had a check box and toggled.
    bool ClickCheckbox(int nRow, int nColumn);
    // Starts an in-place edit when the cell is editable.
    bool BeginEdit(int nRow, int nColumn);
    // The edit ended with this text: the row decides; true when the cell took it.
    bool EndEdit(int nRow, int nColumn, const CString& text);

    // The colours a cell is drawn with, selection and marked row included.
    struct CCellColors {
        COLORREF crText;
        COLORREF crBackground;
    };
    CCellColors ResolveCellColors(int nRow, int nColumn, bool bSelected, COLORREF crHighlight,
                                  COLORREF crHighlightText, COLORREF crGrayText) const;

    // What the owner is told (the list's messages to its parent).
    std::function<void(int nRow, int nColumn)> checkboxClicked;
    std::function<void(int nRow)> rowDoubleClicked;
    // The user selected another row.
    std::function<void(int nRow)> rowSelected;
    // Enter or Return on the selected row.
    std::function<void(int nRow)> rowActivated;
    // A value made its column wider.
    std::function<void()> columnWidened;

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    struct CRow {
        std::vector<CCell> cells;
        CEntry* pEntry = nullptr;
    };
    bool IsValid(int nRow, int nColumn) const;
    void ShowCell(int nRow, int nColumn);
    void OnSelectionChanged();

    std::vector<CRow> m_rows;
    std::vector<bool> m_centred;
    std::vector<int> m_contentWidths;   // per column: the widest cell shown
    int m_nMarkedItem = -1;
    QWidget* m_pFocusAfterClick = nullptr;
    int m_nProgramSelect = 0;
    int m_nLastSelected = -1;

    friend class CXListDelegate;
};
