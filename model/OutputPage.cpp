/*
 * Keeps the lines of an output page and, beside them, the link records that tell which object a
 * line speaks of. A line stores the number of its record, or -1, so old lines can drop off the
 * front without renumbering anything. While the page is deferred, incoming text is queued for
 * replay on another page; otherwise it is logged and then shown, or collected as a pending find
 * result. Pending results are shown one at a time and can then be replaced, and GoToLine turns a
 * line's record back into a jump through the target.
 */
#include "model/OutputPage.h"

#include "model/canvas/Drawable.h"
#include "platform/SafeWrite.h"

#include <algorithm>

// The remembered position is tried first and counts only if the indices there still agree;
// otherwise the list is searched. A reference with position 2 whose indices now stand at 0 gives
// 0. An unset reference or one without a match gives -1.
int FindReferencedPolymorphism(const COutputNetworkRef& ref, const std::vector<CStringArray>& polymorphisms) {
    if (!ref.IsSet())
        return -1;
    const int count = int(polymorphisms.size());
    if (ref.nPosition >= 0 && ref.nPosition < count && polymorphisms[size_t(ref.nPosition)] == ref.indices)
        return ref.nPosition;
    for (int i = 0; i < count; ++i) {
        if (polymorphisms[size_t(i)] == ref.indices)
            return i;
    }
    return -1;
}

CString MakeElementPrefix(const CString& strBehavior, const CString& strIndicesText) {
    return strBehavior + ": " + strIndicesText + ": ";
}

COutputPage::~COutputPage() {
    // A log still open at exit is written, so a batch run never loses it.
    if (m_bLogging)
        SetLogging(false);
}

// Record numbers start again at 0 once the page has no lines, so the old records and the marks
// that name them must go together. Pending results stay, because they are collected while the page
// may still be empty.
void COutputPage::StartIfEmpty() {
    if (!m_lines.empty())
        return;
    m_links.clear();
    m_selectedLine = -1;
    m_firstError = -1;
    m_lastError = -1;
    m_lastShown = -1;
    m_bLastShownTexts = false;
}

// The echo gets the text whether or not a log is being kept. Log text gathers in memory and
// reaches the file when SetLogging turns logging off.
void COutputPage::Log(const CString& strText) {
    if (m_echo)
        m_echo(strText);
    if (!m_bLogging)
        return;
    m_logBytes += strText.str();
    m_logBytes += "\r\n";
}

// The current colours are stored with the item, because they may have changed by the time it is
// replayed.
bool COutputPage::Keep(CDeferredItem::EKind eKind, const CString& strText, const COutputLink& link) {
    m_deferred.push_back(CDeferredItem{eKind, strText, link, m_crText, m_crBack, nullptr});
    return true;
}

// A queued call keeps its place among the queued lines, so it runs after the text written before
// it and ahead of the text written after it.
void COutputPage::Defer(std::function<void()> call) {
    if (!m_bDeferred) {
        call();
        return;
    }
    m_deferred.push_back(CDeferredItem{CDeferredItem::kCall, CString(), COutputLink(), m_crText, m_crBack,
                                       std::move(call)});
}

// Items go through the receiving page's own methods, so that page decides about logging,
// collecting and suppressed warnings. Afterwards it is left with this page's current colours, as
// if the text had been written there directly.
void COutputPage::ReplayOnto(COutputPage& page) {
    for (CDeferredItem& item : m_deferred) {
        page.SetTextColor(item.crText);
        page.SetBackColor(item.crBack);
        switch (item.eKind) {
        case CDeferredItem::kLine: page.AddLine(item.strText, item.link); break;
        case CDeferredItem::kWarningLine: page.AddWarningLine(item.strText, item.link); break;
        case CDeferredItem::kLog: page.AppendLog(item.strText); break;
        case CDeferredItem::kCall: item.call(); break;
        }
    }
    m_deferred.clear();
    page.SetTextColor(m_crText);
    page.SetBackColor(m_crBack);
}

// The deferred test comes first, so a queued line is echoed and logged at its replay and not
// twice.
bool COutputPage::AddLine(const CString& strText, const COutputLink& link) {
    if (m_bDeferred)
        return Keep(CDeferredItem::kLine, strText, link);
    COutputElementTexts texts;
    texts.strPrefix = strText;
    StartIfEmpty();
    Log(strText);
    if (m_collect)
        return Collect(link, texts);

    const int32_t record = int32_t(m_links.size());
    m_links.push_back(Stamped(link));
    // An error is a red line with a set link. The first and last error are kept as record numbers,
    // not line numbers, so they stay right when lines drop off the front.
    if (link.IsSet() && m_crText == kRed) {
        m_lastError = record;
        if (m_firstError == -1)
            m_firstError = record;
    }
    PushLine(strText, record);
    return true;
}

namespace {

// What SameObject compares, as one text: equal keys, same object.
std::string ObjectKey(const COutputLink& link) {
    std::string key = std::to_string(link.nElementKind) + ' ' + std::to_string(link.nElementId) + ' ' +
                      std::to_string(link.nBinding) + ' ' + std::to_string(link.nEntry) + ' ' +
                      std::to_string(link.network.nPosition) + ' ' + std::to_string(link.network.nSerial) + ' ' +
                      std::to_string(link.nObjectSerial) + ' ';
    // Lengths before the texts, so no two different lists read alike.
    const auto add = [&](const CString& text) { key += std::to_string(text.GetLength()) + ':' + text.str(); };
    // The texts "ab" and "c" add "2:ab1:c", while "a" and "bc" add "1:a2:bc"; without the lengths
    // both would read "abc".
    add(link.network.strBehavior);
    for (int i = 0; i < link.network.indices.GetSize(); ++i)
        add(link.network.indices[i]);
    return key;
}

}  // namespace

// A Replace All takes every result in turn and moves the later ones of its
// object: they are looked up, not searched for among all that are left.
const std::vector<size_t>* COutputPage::PendingOfObject(const COutputLink& link) {
    // The index catches up from where it last stopped, so a result is indexed once however often
    // this is called. Positions are added in rising order, which the binary search in
    // ReplaceCurrent depends on.
    for (; m_nIndexedPending < m_pending.size(); ++m_nIndexedPending)
        PendingSlot(m_pending[m_nIndexedPending].link, true)->push_back(m_nIndexedPending);
    return PendingSlot(link, false);
}

std::vector<size_t>* COutputPage::PendingSlot(const COutputLink& link, bool bAdd) {
    // The choice between the two indexes depends on the link alone, so adding and looking up the
    // same link go to the same one. Links lacking either serial fall back to the text key.
    if (link.network.nSerial != 0 && link.nObjectSerial != 0) {
        const CSerialKey key{link.network.nSerial, link.nObjectSerial, link.nBinding, link.nEntry};
        if (bAdd)
            return &m_pendingBySerial[key];
        // A lookup uses find, as operator[] would add an empty list for an object that has no
        // results.
        const auto it = m_pendingBySerial.find(key);
        return it == m_pendingBySerial.end() ? nullptr : &it->second;
    }
    if (bAdd)
        return &m_pendingOfObject[ObjectKey(link)];
    const auto it = m_pendingOfObject.find(ObjectKey(link));
    return it == m_pendingOfObject.end() ? nullptr : &it->second;
}

// Both indexes hold positions in m_pending, so they have to be emptied with it and the indexing
// started over. Callers reset m_nextPending themselves.
void COutputPage::ForgetPending() {
    m_pending.clear();
    m_pendingBySerial.clear();
    m_pendingOfObject.clear();
    m_nIndexedPending = 0;
}

bool COutputPage::Collect(const COutputLink& link, const COutputElementTexts& texts) {
    m_pending.push_back(Pending{Stamped(link), texts});
    return true;
}

// A project number already in the link is kept. GoToLine later hands the link to the target to ask
// whether its project is still open, so the number has to be taken when the text is written.
COutputLink COutputPage::Stamped(const COutputLink& link) const {
    COutputLink stamped = link;
    if (stamped.nProject == 0 && stamped.IsSet() && m_projectSource)
        stamped.nProject = m_projectSource();
    return stamped;
}

// Suppression is asked about after the deferred test, so a queued warning is judged at replay by
// the page that receives it. A suppressed warning still returns true.
bool COutputPage::AddWarningLine(const CString& strText, const COutputLink& link) {
    if (m_bDeferred)
        return Keep(CDeferredItem::kWarningLine, strText, link);
    if (m_warningsSuppressed && m_warningsSuppressed())
        return true;
    return AddLine(strText, link);
}

bool COutputPage::AppendLog(CString strText) {
    if (m_bDeferred)
        return Keep(CDeferredItem::kLog, strText);
    if (m_lines.empty()) {
        // The page starts over just as with AddLine, so stale records never pair
        // with new lines.
        StartIfEmpty();
    }
    Log(strText);
    // Record -1 marks a line without a link: it cannot be jumped to and does not count as an
    // error.
    PushLine(std::move(strText), -1);
    return true;
}

// The start is the prefix length and the position adds the offset in the object's text: a prefix
// of 5 characters and a match at 3 give 5 and 8. The difference, 3, survives a later change of
// prefix.
bool COutputPage::AddElementMessage(const COutputLink& link, const COutputElementTexts& texts, int nPosition) {
    COutputLink highlighted = link;
    highlighted.nHighlightStart = texts.strPrefix.GetLength();
    highlighted.nHighlightPos = texts.strPrefix.GetLength() + nPosition;
    const CString strLine = texts.strPrefix + texts.GetObjectText();
    // Collecting is done here and not through AddLine, which would store the whole line as the
    // prefix and lose the split between prefix and object text.
    if (m_collect) {
        StartIfEmpty();
        Log(strLine);
        return Collect(highlighted, texts);
    }
    return AddLine(strLine, highlighted);
}

void COutputPage::PushLine(CString strText, int32_t nRecord) {
    m_lines.push_back(COutputLine{std::move(strText), m_crText, m_crBack, nRecord});
    if (int(m_lines.size()) > kMaxLines) {
        m_lines.pop_front();
        // The selection stays on the line it was on; it goes with that line.
        if (m_selectedLine >= 0)
            --m_selectedLine;
        // Error stepping only reaches lines still shown.
        const int firstShown = RecordOfLine(0);
        if (m_firstError != -1 && m_firstError < firstShown) {
            const int line = FindNextError(-1);
            m_firstError = line >= 0 ? RecordOfLine(line) : -1;
            if (m_firstError == -1)
                m_lastError = -1;
        }
    }
    Changed();
}

// Answers -1 for a line out of range, a line without a link and a record that no longer exists. A
// record of 0 or more therefore also proves that the line number is valid, which IsErrorLine and
// GetLineHighlight rely on when they index m_lines.
int COutputPage::RecordOfLine(int nLine) const {
    if (nLine < 0 || nLine >= int(m_lines.size()))
        return -1;
    const int32_t record = m_lines[size_t(nLine)].nRecord;
    return record >= 0 && record < int32_t(m_links.size()) ? record : -1;
}

// Pass a real record number: -1 would match the first line that has no link.
int COutputPage::LineOfRecord(int nRecord) const {
    for (int i = 0; i < int(m_lines.size()); ++i) {
        if (m_lines[size_t(i)].nRecord == nRecord)
            return i;
    }
    return -1;
}

const COutputLink* COutputPage::GetLineLink(int nLine) const {
    const int record = RecordOfLine(nLine);
    return record >= 0 ? &m_links[size_t(record)] : nullptr;
}

bool COutputPage::IsErrorLine(int nLine) const {
    const COutputLink* link = GetLineLink(nLine);
    return link && link->IsSet() && m_lines[size_t(nLine)].crText == kRed;
}

int COutputPage::FindNextError(int nAfterLine) const {
    // The given line itself is left out, so -1 searches from the top.
    for (int i = std::max(nAfterLine + 1, 0); i < int(m_lines.size()); ++i) {
        if (IsErrorLine(i))
            return i;
    }
    return -1;
}

int COutputPage::FindPrevError(int nBeforeLine) const {
    // The given line is left out here too, and a number past the end is cut down so that the
    // search begins at the last line.
    for (int i = std::min(nBeforeLine, int(m_lines.size())) - 1; i >= 0; --i) {
        if (IsErrorLine(i))
            return i;
    }
    return -1;
}

// Collect mode, the find settings and a log being kept are left as they are.
void COutputPage::Clear() {
    m_lines.clear();
    m_links.clear();
    ForgetPending();
    m_nextPending = 0;
    m_selectedLine = -1;
    m_firstError = -1;
    m_lastError = -1;
    m_lastShown = -1;
    m_bLastShownTexts = false;
    Changed();
}

CString COutputPage::GetClipboardText(bool bAll) const {
    CString text;
    if (bAll) {
        for (const COutputLine& line : m_lines)
            text += line.strText + "\n";
    } else if (m_selectedLine >= 0 && m_selectedLine < int(m_lines.size())) {
        text = m_lines[size_t(m_selectedLine)].strText + "\n";
    }
    return text;
}

// A number out of range clears the selection.
void COutputPage::SetSelectedLine(int nLine) {
    m_selectedLine = nLine >= 0 && nLine < int(m_lines.size()) ? nLine : -1;
    Changed();
}

bool COutputPage::SetLogging(bool bOn, CString* pReason) {
    if (bOn) {
        if (m_strLogFile.IsEmpty()) {
            if (pReason)
                *pReason = "No log file given.";
            return false;
        }
        // Each run replaces the log.
        m_logBytes.clear();
        m_bLogging = true;
        return true;
    }
    if (!m_bLogging)
        return true;
    // The flag and the bytes are reset before the write, so a failed write is reported through the
    // return value and the destructor does not try again.
    m_bLogging = false;
    const std::vector<uint8_t> bytes(m_logBytes.begin(), m_logBytes.end());
    m_logBytes.clear();
    return SafeWriteBytes(m_strLogFile, bytes, pReason);
}

void COutputPage::Beep() const {
    if (m_pTarget)
        m_pTarget->Beep();
}

// While the view is held, changes are only remembered, so many added lines cost one repaint
// request.
void COutputPage::Changed() const {
    if (m_bViewHeld)
        m_bChangedWhileHeld = true;
    else if (m_pView)
        m_pView->OnPageChanged();
}

// The hold is a flag and not a count: one release ends it. The flag is lowered before Changed is
// called, so the remembered change now reaches the view.
void COutputPage::HoldView(bool bHold) {
    m_bViewHeld = bHold;
    if (!bHold && m_bChangedWhileHeld) {
        m_bChangedWhileHeld = false;
        Changed();
    }
}

void COutputPage::ShowHeldLines() {
    if (!m_bViewHeld || !m_bChangedWhileHeld)
        return;
    // The view is told directly, because Changed would merely set the mark again while the hold
    // lasts.
    m_bChangedWhileHeld = false;
    if (m_pView)
        m_pView->OnPageChanged();
}

void COutputPage::GoToLine(int nLine) {
    const int record = RecordOfLine(nLine);
    if (record < 0)
        return;
    const COutputLink link = m_links[size_t(record)];   // the target may add lines
    if (!link.network.IsSet() && link.nKind == kLinkNone) {
        Beep();
        return;
    }
    // The line is selected before the jump is tried, so it stays selected even if the target
    // cannot show the object.
    m_selectedLine = nLine;
    Changed();
    if (!m_pTarget)
        return;
    COutputLinkTarget& target = *m_pTarget;
    if (!target.IsOpenProject(link)) {
        // Written for a project closed since: nothing of it is there to show.
        target.ClearCanvasSelection();
        target.Beep();
        return;
    }

    // Globals, constants and classes need no canvas, so they are dealt with before the link's
    // network is looked at.
    if (link.nKind & (kLinkGlobal | kLinkConstant | kLinkClass)) {
        bool found;
        if (link.nKind & kLinkGlobal)
            found = target.SelectGlobal(link.strObject);
        else if (link.nKind & kLinkConstant)
            found = target.SelectConstant(link.strObject);
        else
            found = target.SelectClass(link.strObject);
        if (!found)
            target.Beep();
        target.ClearCanvasSelection();
        return;
    }
    // The right canvas must be showing before a parameter, local or element on it can be selected,
    // so a failure here ends the jump.
    if (!link.network.IsSet() || !target.ShowPolymorphism(link.network, (link.nKind & kLinkBehavior) != 0)) {
        target.Beep();
        return;
    }
    if (link.nKind & (kLinkParameter | kLinkLocal)) {
        const bool found = (link.nKind & kLinkParameter) ? target.SelectParameter(link.network, link.strObject)
                                                         : target.SelectLocal(link.network, link.strObject);
        if (!found)
            target.Beep();
        target.ClearCanvasSelection();
        return;
    }
    // There is no return here: a link that also names an element goes on to select it.
    if (link.nKind & kLinkPolymorphism)
        target.ShowDescriptorsTab();
    if (!link.HasElement()) {
        target.ClearCanvasSelection();
        return;
    }
    if (!target.SelectElement(link, m_bCentreElements)) {
        target.ClearCanvasSelection();
        target.Beep();
        return;
    }
    // The element is already selected by now, so a binding that cannot be found costs a beep and
    // no more.
    if (link.HasBinding() && !target.SelectBinding(link))
        target.Beep();
}

// The sign of nHighlightStart tells the kinds apart: 0 is no highlight, a positive value a find
// match, a negative one a replacement as ReplaceCurrent writes it.
bool COutputPage::GetLineHighlight(int nLine, COutputHighlight& highlight) const {
    const COutputLink* link = GetLineLink(nLine);
    if (!link || link->nHighlightStart == 0)
        return false;
    const CString& text = m_lines[size_t(nLine)].strText;
    if (link->nHighlightStart > 0) {
        highlight.bReplacement = false;
        highlight.nStart = link->nHighlightPos;
        highlight.nLength = m_findText.GetLength();
        // A search that respected case shows the find text; one that ignored it
        // shows the line's own spelling.
        highlight.strText = m_matchCase ? m_findText : text.Mid(highlight.nStart, highlight.nLength);
    } else {
        highlight.bReplacement = true;
        highlight.nStart = -link->nHighlightStart;
        highlight.nLength = link->nHighlightStart - link->nHighlightPos;
        highlight.strText = text.Mid(highlight.nStart, highlight.nLength);
    }
    // An empty replacement has length 0 and so reports no highlight, as does a start beyond the
    // end of the line.
    return highlight.nStart >= 0 && highlight.nLength > 0 && highlight.nStart < text.GetLength();
}

bool COutputPage::HasPrevError() const {
    const int selected = RecordOfLine(m_selectedLine);
    return m_firstError != -1 && selected >= 0 && m_firstError < selected;
}

// With nothing selected the answer is yes if there is an error at all, matching NextError, which
// then searches from the top. A selected line without a record gives no.
bool COutputPage::HasNextError() const {
    if (m_lastError == -1)
        return false;
    if (m_selectedLine < 0)
        return true;
    const int selected = RecordOfLine(m_selectedLine);
    return selected >= 0 && selected < m_lastError;
}

void COutputPage::PrevError() {
    if (m_selectedLine < 0)
        return;
    const int line = FindPrevError(m_selectedLine);
    if (line < 0)
        return;
    GoToLine(line);
    if (m_pView)
        m_pView->EnsureLineVisible(line);
}

void COutputPage::NextError() {
    const int line = FindNextError(m_selectedLine);
    if (line < 0)
        return;
    GoToLine(line);
    if (m_pView)
        m_pView->EnsureLineVisible(line);
}

// The length of a find highlight comes from m_findText, so new settings also affect the result
// lines already on the page.
void COutputPage::SetFindSettings(const CString& strFind, bool bMatchCase, bool bWholeWord, bool bAllBehaviors) {
    m_findText = strFind;
    m_matchCase = bMatchCase;
    m_wholeWord = bWholeWord;
    m_allBehaviors = bAllBehaviors;
}

void COutputPage::ClearFindResults() {
    ForgetPending();
    m_collect = false;
    m_nextPending = 0;
}

// True means the texts come from the element as it is now; false means they are the copy kept from
// the search.
bool COutputPage::ResolveTexts(const Pending& pending, COutputElementTexts& texts) const {
    if (m_pTarget && pending.link.HasElement() && m_pTarget->GetElementTexts(pending.link, texts))
        return true;
    texts = pending.texts;
    return false;
}

bool COutputPage::ShowNextFindResult(bool bNavigate) {
    if (!HasMoreLines())
        return false;
    const Pending& pending = m_pending[size_t(m_nextPending++)];
    COutputElementTexts texts;
    m_bLastShownTexts = ResolveTexts(pending, texts);
    // The stamp lets ReplaceCurrent reuse these texts for as long as the canvases have not changed
    // since.
    m_nLastShownStamp = GetCanvasChangeStamp();

    // The line is built from the element as it is now; the highlight follows a
    // prefix that changed since the search (a renamed behaviour).
    COutputLink link = pending.link;
    // With a stored start of 5 and position of 9 the offset is 4; if the prefix is now 7 long,
    // they become 7 and 11.
    if (link.nHighlightStart > 0) {
        const int offset = link.nHighlightPos - link.nHighlightStart;
        link.nHighlightStart = texts.strPrefix.GetLength();
        link.nHighlightPos = link.nHighlightStart + offset;
    }
    const int32_t record = int32_t(m_links.size());
    m_links.push_back(link);
    m_lastShown = record;

    if (bNavigate && m_pTarget) {
        if (!link.network.IsSet() || !m_pTarget->ShowPolymorphism(link.network, (link.nKind & kLinkBehavior) != 0))
            m_pTarget->Beep();
        else if (link.HasElement() && !m_pTarget->SelectElement(link, true))
            m_pTarget->Beep();
    }
    // The text was logged when the result was collected, so the line goes straight to PushLine.
    PushLine(texts.strPrefix + texts.GetObjectText(), record);
    m_lastShownTexts = std::move(texts);
    // This is worked out after PushLine, which may have dropped a line from the front. PushLine
    // reported its change before the selection moved, hence the second call to Changed.
    m_selectedLine = int(m_lines.size()) - 1;
    Changed();
    return true;
}

bool COutputPage::ReplaceCurrent(const CString& strNew, bool bRename) {
    if (m_lastShown < 0 || m_lastShown >= int(m_links.size()) || !m_pTarget) {
        Beep();
        return false;
    }
    const CString word = bRename ? "RENAMED" : "REPLACED";
    // A copy is needed, because records added further down can move the contents of m_links.
    const COutputLink current = m_links[size_t(m_lastShown)];
    COutputElementTexts texts;
    const bool bShownTexts = m_bLastShownTexts && m_nLastShownStamp == GetCanvasChangeStamp();
    if (bShownTexts)
        texts = m_lastShownTexts;
    if (!current.HasElement() || (!bShownTexts && !m_pTarget->GetElementTexts(current, texts))) {
        AddNotReplaced(current, word, nullptr, false);   // the element went away since the search
        return false;
    }
    const CString objectText = texts.GetObjectText();
    const int offset = current.nHighlightPos - current.nHighlightStart;
    const int findLength = m_findText.GetLength();
    // The text must still hold the match there, or replacing would hit the wrong place.
    bool bMatch = current.nHighlightStart > 0 && offset >= 0 && offset + findLength <= objectText.GetLength();
    const CString replaced = bMatch ? objectText.Mid(offset, findLength) : CString();
    if (bMatch)
        bMatch = m_matchCase ? replaced == m_findText : replaced.CompareNoCase(m_findText) == 0;
    // A match that already equals the new text is not written to the model but still counts as
    // replaced.
    if (!bMatch || (replaced != strNew && !m_pTarget->ReplaceText(current, offset, findLength, strNew))) {
        AddNotReplaced(current, word, &texts, bMatch);
        return false;
    }
    const CString newObjectText = objectText.Left(offset) + strNew + objectText.Mid(offset + findLength);
    if (replaced != strNew) {
        // Later results in the same text moved with the change.
        const int shift = strNew.GetLength() - findLength;
        if (const std::vector<size_t>* pSame = PendingOfObject(current)) {
            // The list is in rising order, so the search skips the results already shown.
            // Replacing "ab" by "xyz" in "ab ab" gives a shift of 1, and the second match moves
            // from offset 3 to 4.
            for (auto it = std::lower_bound(pSame->begin(), pSame->end(), size_t(m_nextPending)); it != pSame->end(); ++it)
                m_pending[*it].link.nHighlightPos += shift;
        }
    }

    COutputLink link = current;
    // Negative values mark a replacement. For "REPLACED" at offset 3 with a new text of 4
    // characters, the start is -(8 + 2 + 3) = -13 and the position -17; GetLineHighlight turns
    // them back into start 13 and length 4.
    link.nHighlightStart = -(word.GetLength() + 2 + offset);
    link.nHighlightPos = link.nHighlightStart - strNew.GetLength();
    const int32_t record = int32_t(m_links.size());
    m_links.push_back(link);
    PushLine(word + ": " + newObjectText, record);
    return true;
}

// The result stays as it was, and the page says so on a line of its own with
// the match in red where the text is still there.
void COutputPage::AddNotReplaced(const COutputLink& current, const CString& strWord,
                                 const COutputElementTexts* pTexts, bool bHighlight) {
    Beep();
    const CString strLead = "NOT " + strWord + ": ";
    COutputLink link = current;
    link.nHighlightStart = 0;
    link.nHighlightPos = 0;
    CString strText;
    if (pTexts) {
        strText = pTexts->GetObjectText();
        if (bHighlight) {
            link.nHighlightStart = strLead.GetLength();
            // The lead "NOT REPLACED: " is 14 characters long, so a match at offset 3 is
            // highlighted from 17.
            link.nHighlightPos = link.nHighlightStart + current.nHighlightPos - current.nHighlightStart;
        }
    } else {
        // Without texts from the element, the line that showed the result is repeated, or nothing
        // if it has dropped off the page.
        const int line = LineOfRecord(m_lastShown);
        strText = line >= 0 ? m_lines[size_t(line)].strText : CString();
    }
    const int32_t record = int32_t(m_links.size());
    m_links.push_back(link);
    PushLine(strLead + strText, record);
}
