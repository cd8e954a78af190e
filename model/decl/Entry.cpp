#include "model/decl/Entry.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/Network.h"

namespace {
CEntryNavigator*& Navigator() {
    static CEntryNavigator* pNavigator = nullptr;
    return pNavigator;
}
}  // namespace

void SetEntryNavigator(CEntryNavigator* pNavigator) { Navigator() = pNavigator; }
CEntryNavigator* GetEntryNavigator() { return Navigator(); }

bool CEntry::AddToList(CEntryList& list, int nRow) {
    if (nRow == -1)
        nRow = list.GetItemCount();
    nRow = list.InsertItem(nRow, CString());
    if (nRow < 0)
        return false;
    FillRow(list, nRow);
    return list.SetItemEntry(nRow, this);
}

void CEntry::OnCheckChanged(int, int) {}

bool CEntry::OnEndEdit(int, CString&) { return false; }

void CEntry::OnEditAccepted(int) {}

bool CEntry::ShowInCanvas(CNetwork* pCanvas, CDrawable* pElement, bool bFlag) {
    CEntryNavigator* pNavigator = GetEntryNavigator();
    CBehavior* pBehavior = pCanvas ? pCanvas->m_pBehavior : nullptr;
    if (!pNavigator || !pBehavior)
        return false;
    const int nIndex = pBehavior->IndexOfPolymorphism(pCanvas);
    if (!pElement) {
        pNavigator->SetCurrentBehavior(pBehavior);
        return false;
    }
    if (pNavigator->GetCurrentBehavior() == pBehavior) {
        pNavigator->SelectPolymorphismTab(nIndex);
    } else {
        pBehavior->SetCurrentPolymorphism(nIndex);
        pNavigator->SetCurrentBehavior(pBehavior);
    }
    pNavigator->SelectElement(pElement, bFlag);
    return true;
}
