#pragma once
// Find and Replace without a display: the search mode from the two options, the
// histories and options both dialogs share for the run of the program, and the
// walk over the Find page's results that Find Next, Replace and Replace All make.
#include "platform/String.h"
#include "platform/StringArray.h"

#include <functional>

class COutputPage;

// 7 text, 8 matching case, 9 whole words, 10 whole words matching case.
int FindSearchMode(bool bMatchCase, bool bWholeWord);
// The text moves to the newest place: its first equal entry (case counts) goes.
void AddToHistory(CStringArray& history, const CString& strText);

struct CFindReplaceShared {
    CStringArray findHistory;      // oldest first; both dialogs
    CStringArray replaceHistory;   // Replace only
    bool bMatchCase = false;
    bool bWholeWord = false;
    bool bAllBehaviors = false;    // "All Behaviors", else "Selected Behavior"
};
CFindReplaceShared& FindReplaceShared();

// Whether the page's results do not answer this search any more.
bool NeedNewSearch(const COutputPage& page, const CString& strFind, bool bMatchCase, bool bWholeWord,
                   bool bAllBehaviors);

// Runs the occurrence search (results onto the Find page); the number found.
using CFindSearch = std::function<int(const CString& strText, int nMode, bool bAllBehaviors, bool bReplace)>;
// The search over the current catalog's behaviours.
int SearchCurrentBehaviors(const CString& strText, int nMode, bool bAllBehaviors, bool bReplace);

// What the Replace dialog's buttons do, over one Find page.
class CReplaceWalker {
public:
    CReplaceWalker(COutputPage& page, CFindSearch search);

    CString m_strFind;
    CString m_strReplace;
    bool m_bMatchCase = false;
    bool m_bWholeWord = false;
    bool m_bAllBehaviors = false;

    // Opening and Cancel: the collected results go, the lines stay.
    void OnOpen();
    void OnCancel();
    void FindNext();
    void Replace();
    void ReplaceAll();

    // The common start: false (nothing happens) for an empty find text.
    bool StartAction();

private:
    void SearchIfNeeded();
    void Advance(bool bWithMessage);

    COutputPage& m_page;
    CFindSearch m_search;
};
