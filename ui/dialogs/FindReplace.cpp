/*
 * Steps through the collected find results one at a time, replacing on request, and keeps the
 * histories and options the Find and Replace dialogs share. A press first goes through
 * StartAction, which refuses an empty find text and records the input. NeedNewSearch then decides
 * whether the page's results still answer it. Advance shows the next result or, when none is left,
 * sets the selected line to -1, which makes the next press search afresh.
 */
#include "ui/dialogs/FindReplace.h"

#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/OutputPage.h"
#include "platform/MessageBox.h"

#include <utility>

int FindSearchMode(bool bMatchCase, bool bWholeWord) {
    return 7 + (bMatchCase ? 1 : 0) + (bWholeWord ? 2 : 0);
}

// Adding A to the list A, B gives B, A. The break matters, as the indexes shift once an entry is
// removed.
void AddToHistory(CStringArray& history, const CString& strText) {
    for (int i = 0; i < history.GetSize(); ++i) {
        if (history[i] == strText) {
            history.RemoveAt(i);
            break;
        }
    }
    history.Add(strText);
}

CFindReplaceShared& FindReplaceShared() {
    static CFindReplaceShared shared;
    return shared;
}

// A selected line of -1 forces a search even when text and options are unchanged.
bool NeedNewSearch(const COutputPage& page, const CString& strFind, bool bMatchCase, bool bWholeWord,
                   bool bAllBehaviors) {
    return page.GetSelectedLine() == -1 || page.GetFindText() != strFind || page.GetMatchCase() != bMatchCase ||
           page.GetWholeWord() != bWholeWord || page.GetAllBehaviors() != bAllBehaviors;
}

int SearchCurrentBehaviors(const CString& strText, int nMode, bool bAllBehaviors, bool bReplace) {
    CCatalog* pCatalog = GetCurrentCatalog();
    if (!pCatalog)
        return 0;
    return GetBehaviorComposite(*pCatalog).FindOccurrences(strText, nMode, nullptr, bAllBehaviors, bReplace);
}

CReplaceWalker::CReplaceWalker(COutputPage& page, CFindSearch search) : m_page(page), m_search(std::move(search)) {}

void CReplaceWalker::OnOpen() {
    m_page.ClearFindResults();
    m_page.SetSelectedLine(-1);
}

void CReplaceWalker::OnCancel() {
    m_page.ClearFindResults();
}

bool CReplaceWalker::StartAction() {
    if (m_strFind.IsEmpty())
        return false;
    CFindReplaceShared& shared = FindReplaceShared();
    AddToHistory(shared.findHistory, m_strFind);
    // An empty replacement is recorded too, since replacing with nothing is allowed.
    AddToHistory(shared.replaceHistory, m_strReplace);
    shared.bMatchCase = m_bMatchCase;
    shared.bWholeWord = m_bWholeWord;
    shared.bAllBehaviors = m_bAllBehaviors;
    return true;
}

void CReplaceWalker::Advance(bool bWithMessage) {
    if (m_page.HasMoreLines()) {
        m_page.ShowNextFindResult(bWithMessage);
        return;
    }
    m_page.ClearFindResults();
    m_page.SetSelectedLine(-1);
    m_page.AddText("");
    if (bWithMessage)
        AfxMessageBox("Finished searching for '" + m_page.GetFindText() + "'.     ", MB_OK);
}

void CReplaceWalker::SearchIfNeeded() {
    if (!NeedNewSearch(m_page, m_strFind, m_bMatchCase, m_bWholeWord, m_bAllBehaviors))
        return;
    if (m_search)
        m_search(m_strFind, FindSearchMode(m_bMatchCase, m_bWholeWord), m_bAllBehaviors, true);
    // Stated here too, so a search that reports nothing still ends with this text.
    m_page.SetFindSettings(m_strFind, m_bMatchCase, m_bWholeWord, m_bAllBehaviors);
}

void CReplaceWalker::FindNext() {
    if (!StartAction())
        return;
    SearchIfNeeded();
    Advance(true);
}

// If the search is new, the first result is found and replaced in the same press; otherwise the
// line selected earlier is replaced.
void CReplaceWalker::Replace() {
    if (!StartAction())
        return;
    if (NeedNewSearch(m_page, m_strFind, m_bMatchCase, m_bWholeWord, m_bAllBehaviors))
        FindNext();
    // Still -1 after FindNext means there was no result, and FindNext has already said so.
    if (m_page.GetSelectedLine() == -1)
        return;
    m_page.ReplaceCurrent(m_strReplace, false);
    Advance(true);
}

void CReplaceWalker::ReplaceAll() {
    if (!StartAction())
        return;
    if (NeedNewSearch(m_page, m_strFind, m_bMatchCase, m_bWholeWord, m_bAllBehaviors))
        FindNext();
    // The page's view is told once at the end, not at each of the lines the
    // walk adds: it lays all its rows out each time it is told.
    const COutputViewHold hold(m_page);
    // Each turn uses up one collected result, so the walk ends.
    for (int nLeft = m_page.GetPendingCount() + 1; m_page.GetSelectedLine() != -1 && nLeft > 0; --nLeft) {
        // With one result selected and 4 pending, nLeft starts at 5. Advance sets the selected
        // line to -1 after the last one, which ends the loop without a message.
        m_page.ReplaceCurrent(m_strReplace, false);
        Advance(false);
    }
}
