#pragma once
// The Breakpoint List window: one row per breakpoint of the project (the
// breakpoints are their own rows), enabled and edited in place, sorted by
// description or entity from the column headers. Picking a row (a click, the
// arrow keys), a double click on it and Enter bring its target into view
// through the frame's navigator. A tool window the frame shows and hides.
#include "model/canvas/BreakpointList.h"

#include <QDialog>

#include <functional>

class CBreakpoint;
class CEntryNavigator;
class CXListCtrl;
class QShowEvent;

class CBreakpointsBar : public QDialog, public CBreakpointListView {
public:
    static constexpr int kListId = 1033;

    CBreakpointsBar(CBreakpointList& list, CEntryNavigator& navigator, QWidget* pParent = nullptr);
    ~CBreakpointsBar() override;

    CXListCtrl* GetList() const { return m_pList; }
    // Brings a variable breakpoint's variable into view (the Variables bar's row,
    // the global or parameter in the catalog tree, the local in the locals tree);
    // the tree it returns (or null) takes the focus after the click.
    void SetShowVariable(std::function<QWidget*(CBreakpoint&)> showVariable) { m_showVariable = std::move(showVariable); }
    CBreakpoint* GetSelectedBreakpoint() const;
    void ShowTarget(CBreakpoint& breakpoint);

    // CBreakpointListView
    void OnRowsChanged() override;
    void OnSelect(CBreakpoint& breakpoint) override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    int FindRow(const CBreakpoint* pBreakpoint) const;
    void OnRowSelected(int nRow);
    void OnRowDoubleClicked(int nRow);
    void OnHeaderClicked(int nColumn);

    CBreakpointList& m_list;
    CEntryNavigator& m_navigator;
    CXListCtrl* m_pList = nullptr;
    const CBreakpoint* m_pSelected = nullptr;   // compared only, never followed
    std::function<QWidget*(CBreakpoint&)> m_showVariable;
};
