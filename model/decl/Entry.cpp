/*
 * Gives rows their default behaviour and the link that lets outside pointers notice a row's end.
 * The link is one shared cell holding the row's address: GetSelfLink makes it on first request,
 * CEntryPtr reads through it, and the destructor clears it while the pointers keep the cell alive.
 */
#include "model/decl/Entry.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/Network.h"

CEntry::~CEntry() {
    if (m_pSelf)
        *m_pSelf = nullptr;
}

const std::shared_ptr<CEntry*>& CEntry::GetSelfLink() {
    if (!m_pSelf)
        m_pSelf = std::make_shared<CEntry*>(this);
    return m_pSelf;
}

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

bool CEntry::ShowInCanvas(CEntryNavigator& navigator, CNetwork* pCanvas, CDrawable* pElement, bool bFlag) {
    CBehavior* pBehavior = pCanvas ? pCanvas->m_pBehavior : nullptr;
    if (!pBehavior)
        return false;
    const int nIndex = pBehavior->IndexOfPolymorphism(pCanvas);
    if (nIndex < 0)
        return false;   // a canvas its behaviour no longer has
    if (navigator.GetCurrentBehavior() == pBehavior) {
        navigator.SelectPolymorphismTab(nIndex);
    } else {
        // The tab index is set first, since SetCurrentBehavior opens the behaviour at its current
        // tab.
        pBehavior->SetCurrentPolymorphism(nIndex);
        navigator.SetCurrentBehavior(pBehavior);
    }
    // The canvas has been switched to by now; false only says that no element was selected.
    if (!pElement)
        return false;
    navigator.SelectElement(pElement, bFlag);
    return true;
}
