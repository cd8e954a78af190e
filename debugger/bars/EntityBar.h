#pragma once
// The Entities bar: one row per entity the engine reported, with its Watch
// check box. Picking a row shows that entity's stack and values once the
// engine has stopped; the session does the work.
#include "debugger/bars/ListBar.h"

#include <memory>
#include <vector>

class CDebugBarSource;
class CEntity;

class CEntityBar : public CListBar {
public:
    CEntityBar(CDebugBarSource& source, QWidget* pParent = nullptr, int nControlId = 0);

    // All rows again from the session (rows added or removed).
    void Refresh();
    // One entity's row again; null or an entity without a row: everything.
    void RefreshEntity(CEntity* pEntity);
    int FindRow(int nId) const;
    QSize sizeHint() const override { return QSize(366, 260); }

private:
    void OnRowSelected(int nRow);
    void ShowMarksAndSelection();

    CDebugBarSource& m_source;
    std::vector<std::unique_ptr<CEntityRow>> m_rows;
    int m_nPickedId = -1;
};
