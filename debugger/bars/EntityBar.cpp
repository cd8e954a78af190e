/*
 * Mirrors the session's entities as rows that hold only an id, and reports the user's pick back to
 * the session. Refresh compares ids in order and either updates the cells or rebuilds the rows;
 * both ways, and RefreshEntity too, end in ShowMarksAndSelection, which sets the marked and the
 * selected row from the source.
 */
#include "debugger/bars/EntityBar.h"

#include "debugger/DebugState.h"
#include "debugger/bars/BarSource.h"
#include "debugger/bars/XListCtrl.h"

CEntityBar::CEntityBar(CDebugBarSource& source, QWidget* pParent, int nControlId)
    : CListBar("Entities", nControlId, pParent), m_source(source) {
    setObjectName("EntitiesBar");
    InsertColumns(kEntityColumns, 6);
    m_pList->rowSelected = [this](int nRow) { OnRowSelected(nRow); };
    Refresh();
}

int CEntityBar::FindRow(int nId) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->GetId() == nId)
            return int(i);
    return -1;
}

void CEntityBar::Refresh() {
    const auto& entities = m_source.GetEntities();
    // Order counts as well as content: ids 1, 2 against rows 2, 1 have equal sizes but differ at
    // index 0, so the rows are rebuilt.
    bool bSameRows = entities.size() == m_rows.size();
    for (size_t i = 0; bSameRows && i < entities.size(); ++i)
        bSameRows = entities[i]->m_nId == m_rows[i]->GetId();
    if (bSameRows) {
        // Refreshes come while the user's click is still being handled: the
        // rows stay and only their cells change.
        for (int nRow = 0; nRow < int(m_rows.size()); ++nRow)
            m_pList->UpdateRow(nRow);
    } else {
        // The list is emptied first because its rows refer to the entries that m_rows owns and is
        // about to destroy.
        m_pList->DeleteAllItems();
        m_rows.clear();
        for (const auto& pEntity : entities) {
            m_rows.push_back(std::make_unique<CEntityRow>(m_source, pEntity->m_nId));
            m_rows.back()->AddToList(*m_pList);
        }
    }
    ShowMarksAndSelection();
}

void CEntityBar::RefreshEntity(CEntity* pEntity) {
    const int nRow = pEntity ? FindRow(pEntity->m_nId) : -1;
    // A differing count means entities came or went, so updating one row would leave the others
    // out of date.
    if (nRow < 0 || int(m_rows.size()) != int(m_source.GetEntities().size())) {
        Refresh();
        return;
    }
    m_pList->UpdateRow(nRow);
    ShowMarksAndSelection();
}

void CEntityBar::ShowMarksAndSelection() {
    // The entity the engine stopped at has the marked row.
    m_pList->SetMarkedItem(m_source.IsPaused() ? FindRow(m_source.GetCurrentEntity()) : -1);
    // A pick made while the engine runs stays shown until the session takes it.
    const int nSelected = m_source.GetSelectedEntityId() != -1 ? m_source.GetSelectedEntityId() : m_nPickedId;
    m_pList->SelectItem(FindRow(nSelected));
}

void CEntityBar::OnRowSelected(int nRow) {
    if (nRow < 0 || nRow >= int(m_rows.size()))
        return;
    const int nId = m_rows[size_t(nRow)]->GetId();
    // Stored before the session is told, so a refresh made during that call already finds the pick
    // if the session has not selected an entity yet.
    m_nPickedId = nId;
    m_source.OnUserSelect(nId, FrameToShowFor(m_source, nId));
}
