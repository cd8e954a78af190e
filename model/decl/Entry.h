#pragma once
// CEntry: the object behind one row of the debugger's report lists (variables,
// breakpoints, entities, stack frames). The row fills its own cells and is told
// when the user toggles one of its check boxes or edits one of its cells.
//
// The list itself is reached through CEntryList, which the debugger's list
// control implements (tests implement it with a plain table), so rows are pure
// logic.
#include "platform/Color.h"
#include "platform/String.h"

#include <memory>

class CDrawable;
class CEntry;
class CNetwork;

// What a row needs of the list it is shown in. Rows and columns are 0-based.
class CEntryList {
public:
    virtual ~CEntryList() = default;
    virtual int GetItemCount() const = 0;
    // Inserts a row with the text in column 0; the row, or -1 (index < 0).
    virtual int InsertItem(int nRow, const CString& text) = 0;
    virtual bool SetItemText(int nRow, int nColumn, const CString& text) = 0;
    // Colours of -1 keep the list's default.
    virtual bool SetItemTextAndColors(int nRow, int nColumn, const CString& text, COLORREF crText,
                                      COLORREF crBackground) = 0;
    virtual bool SetCheckbox(int nRow, int nColumn, int nCheckedState) = 0;   // -1 none, 0, 1
    virtual int GetCheckbox(int nRow, int nColumn) const = 0;
    virtual bool SetItemEditable(int nRow, int nColumn, bool bEditable) = 0;
    // The row's object; the list does not own it.
    virtual bool SetItemEntry(int nRow, CEntry* pEntry) = 0;
    virtual CEntry* GetItemEntry(int nRow) const = 0;
};

class CBehavior;

// What showing a row's element needs of the main frame, which implements it
// and hands it to the lists whose rows lead to a canvas.
class CEntryNavigator {
public:
    virtual ~CEntryNavigator() = default;
    virtual CBehavior* GetCurrentBehavior() = 0;
    // Shows the behaviour at its current-polymorphism tab.
    virtual void SetCurrentBehavior(CBehavior* pBehavior) = 0;
    // Selects a tab of the current behaviour.
    virtual void SelectPolymorphismTab(int nIndex) = 0;
    // The active canvas view selects the element and brings it into view.
    virtual void SelectElement(CDrawable* pElement, bool bFlag) = 0;
};

class CEntry {
public:
    virtual ~CEntry();

    // Inserts a row (-1 appends) with an empty first cell, fills it and stores this
    // object as the row's entry; the result of storing.
    virtual bool AddToList(CEntryList& list, int nRow = -1);
    virtual void FillRow(CEntryList& list, int nRow) = 0;
    virtual void OnCheckChanged(int nColumn, int nNewState);
    // An in-place edit ended; true keeps the (possibly changed) text.
    virtual bool OnEndEdit(int nColumn, CString& text);
    virtual void OnEditAccepted(int nColumn);

    // For rows that point into a behaviour (breakpoints, stack frames, error rows):
    // shows the canvas (its behaviour current, at its tab) and, with an element,
    // selects the element and brings it into view (bFlag goes to the view).
    // False when no element was shown.
    static bool ShowInCanvas(CEntryNavigator& navigator, CNetwork* pCanvas, CDrawable* pElement, bool bFlag);

    // The object that points back at this row (an element or a variable at its
    // breakpoint) is being destroyed. The row may delete itself.
    virtual void OnTargetGone() {}

    // Shared by every CEntryPtr to this row; reads null once the row is gone.
    const std::shared_ptr<CEntry*>& GetSelfLink();

protected:
    CEntry() = default;
    // A copy is another row: pointers to the original stay with it.
    CEntry(const CEntry&) {}
    CEntry& operator=(const CEntry&) { return *this; }

private:
    std::shared_ptr<CEntry*> m_pSelf;
};

// A pointer to a row that reads null once the row is gone: what points back at
// a row from outside the list owning it (an element or a variable at its
// breakpoint) holds one, so it is followed safely whatever deleted the row.
template <class T>
class CEntryPtr {
public:
    CEntryPtr() = default;
    CEntryPtr(T* p) { Reset(p); }   // NOLINT: stands where a plain pointer stood
    CEntryPtr& operator=(T* p) {
        Reset(p);
        return *this;
    }
    T* get() const { return m_link && *m_link ? static_cast<T*>(*m_link) : nullptr; }
    operator T*() const { return get(); }   // NOLINT
    T* operator->() const { return get(); }

private:
    void Reset(T* p) { m_link = p ? p->GetSelfLink() : nullptr; }
    std::shared_ptr<CEntry*> m_link;
};
