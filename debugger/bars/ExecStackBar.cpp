/*
 * Shows the selected entity's frames with level 1 in row 0, so a row number is a level minus one
 * throughout. Rows hold an entity id and a level instead of a frame pointer, which lets them
 * survive a stack whose frames were replaced at the same depth. A pick goes to the session as
 * entity and level; a double click reads the frame afresh and asks the navigator to show it.
 */
#include "debugger/bars/ExecStackBar.h"

#include "debugger/DebugState.h"
#include "debugger/bars/BarSource.h"
#include "debugger/bars/XListCtrl.h"
#include "model/canvas/Node.h"

#include <climits>

CExecStackBar::CExecStackBar(CDebugBarSource& source, CEntryNavigator& navigator, QWidget* pParent, int nControlId)
    : CListBar("Execution Stack", nControlId, pParent), m_source(source), m_navigator(navigator) {
    setObjectName("ExecutionStackBar");
    InsertColumns(kExecStackColumns, 4);
    m_pList->rowSelected = [this](int nRow) { OnRowSelected(nRow); };
    m_pList->rowDoubleClicked = [this](int nRow) { OnRowDoubleClicked(nRow); };
    m_pList->rowActivated = [this](int nRow) { OnRowDoubleClicked(nRow); };
    Refresh();
}

CExecStackRow* CExecStackBar::GetRow(int nRow) const {
    return nRow >= 0 && nRow < int(m_rows.size()) ? m_rows[size_t(nRow)].get() : nullptr;
}

void CExecStackBar::Refresh() {
    const CEntity* pEntity = m_source.GetSelectedEntity();
    const int nEntity = pEntity ? pEntity->m_nId : -1;
    const int nFrames = pEntity ? pEntity->GetFrameCount() : 0;
    // Same entity and same depth are enough to keep the rows: if a frame is popped and another
    // pushed, level 3 is still level 3 and its cells are filled from the new frame.
    if (nEntity == m_nEntity && nFrames == int(m_rows.size())) {
        // A pick in this bar refreshes it while the click is being handled:
        // the rows stay and only their cells change.
        for (int nRow = 0; nRow < nFrames; ++nRow)
            m_pList->UpdateRow(nRow);
    } else {
        m_pList->DeleteAllItems();
        m_rows.clear();
        m_nEntity = nEntity;
        for (int nLevel = 1; nLevel <= nFrames; ++nLevel) {
            m_rows.push_back(std::make_unique<CExecStackRow>(m_source, m_nEntity, nLevel));
            m_rows.back()->AddToList(*m_pList);
        }
    }
    // With no entity the list was left empty above, so there is nothing to mark or select.
    if (!pEntity)
        return;
    // The frame the engine stopped in, when this is the entity that stopped.
    int nMarked = -1;
    // INT_MAX stands for the top frame: with three rows it marks row 2, while frame 2 marks row 1.
    // A frame of 0 or less marks nothing, and so does an engine that is running.
    if (m_nEntity == m_source.GetCurrentEntity() && m_source.IsPaused() && m_source.GetCurrentFrame() > 0)
        nMarked = m_source.GetCurrentFrame() == INT_MAX ? int(m_rows.size()) - 1 : m_source.GetCurrentFrame() - 1;
    m_pList->SetMarkedItem(nMarked);
    // Level 0, no frame selected, becomes row -1.
    m_pList->SelectItem(m_source.GetSelectedLevel() - 1);
}

// Behavior and Current Rectangle share what Level and Invoking Frame leave.
void CExecStackBar::ResizeColumns() { ShareRoom({1, 2}); }

void CExecStackBar::OnRowSelected(int nRow) {
    // The level goes with m_nEntity, the entity the rows were built for, even if the source's
    // selection has changed since.
    if (const CExecStackRow* pRow = GetRow(nRow))
        m_source.OnUserSelect(m_nEntity, pRow->GetLevel());
}

void CExecStackBar::OnRowDoubleClicked(int nRow) {
    const CExecStackRow* pRow = GetRow(nRow);
    const CExecStackEntry* pFrame = pRow ? pRow->GetFrame() : nullptr;
    // The frame may have been popped or have no canvas; then the double click does nothing.
    if (pFrame && pFrame->GetCanvas())
        CEntry::ShowInCanvas(m_navigator, pFrame->GetCanvas(), pFrame->GetElement(), false);
}
