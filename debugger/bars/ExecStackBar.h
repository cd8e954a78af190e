#pragma once
// The Execution Stack bar: the frames of the selected entity, bottom first.
// Picking a row shows that frame's canvas and values (through the session);
// a double click (or Enter) brings its current rectangle into view again,
// through the frame's navigator.
#include "debugger/bars/ListBar.h"

#include <memory>
#include <vector>

class CDebugBarSource;
class CEntryNavigator;

class CExecStackBar : public CListBar {
public:
    CExecStackBar(CDebugBarSource& source, CEntryNavigator& navigator, QWidget* pParent = nullptr,
                  int nControlId = 0);

    // The rows and the selected level again from the session.
    void Refresh();
    void ResizeColumns() override;
    CExecStackRow* GetRow(int nRow) const;

private:
    void OnRowSelected(int nRow);
    void OnRowDoubleClicked(int nRow);

    CDebugBarSource& m_source;
    CEntryNavigator& m_navigator;
    std::vector<std::unique_ptr<CExecStackRow>> m_rows;
    int m_nEntity = -1;
};
