/*
 * Works out what the main frame shows and remembers from plain values, without touching a window.
 * MainWindowRect may give a rectangle larger than a small screen, which FitOnScreen then cuts
 * down. CNavigationHistory keeps the newest name at the end of each list and sends all four moves
 * through Pick, while CRecentFileList keeps the newest path at the front and meets the profile
 * only in Load and Save. SortBehaviorNames and FindBehaviorByPrefix fold case alike, so the search
 * finds the first match in the sorted order.
 */
#include "ui/frame/FrameLogic.h"

#include "model/decl/Binding.h"
#include "platform/FileNameText.h"
#include "platform/Path.h"
#include "platform/Profile.h"

#include <algorithm>
#include <string>
#include <utility>

const char* const kDqxNowReadOnly =
    "WARNING: Modified DQX file is now read-only.   \nYou won't be able to save the changes.";
const char* const kTpdNowReadOnly =
    "WARNING: Modified TPD file is now read-only.   \nYou won't be able to save the changes.";

// A screen of 1920 by 1080 gives 995 by 725 at x = 925 / 2 = 462 and y = 323 / 2 = 161. A width of
// exactly 800 still takes the smaller size.
CRect MainWindowRect(int nScreenWidth, int nScreenHeight) {
    const int cx = nScreenWidth > 800 ? 995 : 750;
    const int cy = nScreenWidth > 800 ? 725 : 525;
    const int x = (nScreenWidth - cx) / 2;
    const int y = (nScreenHeight - cy - 32) / 2;
    return CRect(x, y, x + cx, y + cy);
}

// The size is cut first, so that the position can then satisfy both edges. With a free area from 0
// to 680 and a caption of 30, a height of 725 becomes 650, the top 30 and the bottom 680.
CRect FitOnScreen(const CRect& rect, const CRect& available, int nCaption) {
    const int cx = std::max(1, std::min(rect.Width(), available.Width()));
    const int cy = std::max(1, std::min(rect.Height(), available.Height() - nCaption));
    const int x = std::max(available.left, std::min(rect.left, available.right - cx));
    const int y = std::max(available.top + nCaption, std::min(rect.top, available.bottom - cy));
    return CRect(x, y, x + cx, y + cy);
}

CString MakeFrameTitle(const CString& strBehavior, bool bReadOnly) {
    if (strBehavior.IsEmpty())
        return "Orvalent";
    return "Orvalent - [" + strBehavior + (bReadOnly ? " (Read-Only)" : "") + "]";
}

CString MakeDocumentTitle(const CString& strProjectName, bool bHasPath) {
    return bHasPath ? strProjectName + ".dqx" : strProjectName;
}

CString MakeWindowCaption(const CString& strDocumentTitle, const CString& strFrameTitle) {
    return strDocumentTitle.IsEmpty() ? strFrameTitle : strDocumentTitle + " - " + strFrameTitle;
}

CString SavePromptName(const CString& strPath, const CString& strTitle) {
    CString strName = !strPath.IsEmpty() ? strPath : !strTitle.IsEmpty() ? strTitle : CString("Untitled");
    return FileNameText(PathFileTitle(strName));
}

CString SavePromptText(const CString& strName) { return "Save changes to project '" + strName + "'?"; }

void CNavigationHistory::Clear() {
    m_back.clear();
    m_forward.clear();
}

void CNavigationHistory::Trim(std::vector<CString>& list) {
    // The oldest entries are at the front, so the surplus goes from there: of 12 entries the first
    // 2 are erased.
    if (int(list.size()) > kMaxEntries)
        list.erase(list.begin(), list.end() - kMaxEntries);
}

void CNavigationHistory::Leave(const CString& strCurrent, bool bRecord) {
    // An empty name is not recorded, and Forward then survives even with bRecord set.
    if (bRecord && !strCurrent.IsEmpty()) {
        m_back.push_back(strCurrent);
        m_forward.clear();
    }
    Trim(m_back);
    Trim(m_forward);
}

CString CNavigationHistory::GoBack(const CString& strCurrent) { return Pick(m_back, m_forward, strCurrent, 1); }
CString CNavigationHistory::GoForward(const CString& strCurrent) { return Pick(m_forward, m_back, strCurrent, 1); }
CString CNavigationHistory::PickBack(const CString& strCurrent, int k) { return Pick(m_back, m_forward, strCurrent, k); }
CString CNavigationHistory::PickForward(const CString& strCurrent, int k) {
    return Pick(m_forward, m_back, strCurrent, k);
}

// Entry k counts from the newest. The current name goes to the other list, then
// the entries newer than k follow it from the newest down, so that stepping the
// other way walks them back one by one.
CString CNavigationHistory::Pick(std::vector<CString>& from, std::vector<CString>& to, const CString& strCurrent,
                                 int k) {
    // An entry number out of range returns before either list is touched, so a failed step loses
    // nothing.
    if (k < 1 || k > int(from.size()))
        return CString();
    if (!strCurrent.IsEmpty())
        to.push_back(strCurrent);
    // With from = A, B, C, current D and k = 2, nTarget is 1: to receives D, then C, B is returned
    // and from keeps A. Stepping the other way from B then meets C first and D after it.
    const size_t nTarget = from.size() - size_t(k);
    for (size_t i = from.size(); i-- > nTarget + 1;)
        to.push_back(from[i]);
    // Copied before the erase, which takes the target out along with the newer entries.
    const CString strTarget = from[nTarget];
    from.erase(from.begin() + std::ptrdiff_t(nTarget), from.end());
    Trim(from);
    Trim(to);
    return strTarget;
}

void CNavigationHistory::Remove(const CString& strName) {
    for (auto* pList : {&m_back, &m_forward})
        pList->erase(std::remove(pList->begin(), pList->end(), strName), pList->end());
}

void CNavigationHistory::Rename(const CString& strOld, const CString& strNew) {
    for (auto* pList : {&m_back, &m_forward})
        std::replace(pList->begin(), pList->end(), strOld, strNew);
}

namespace {

// Characters outside A to Z pass unchanged, and the result does not depend on the locale.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

void SortBehaviorNames(std::vector<CString>& names) {
    // Ignoring the case of ASCII letters, shorter first where one name begins
    // the other. Each name is folded once, not at every comparison.
    std::vector<std::pair<std::string, size_t>> keys(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        keys[i] = {names[i].str(), i};
        std::transform(keys[i].first.begin(), keys[i].first.end(), keys[i].first.begin(), FoldCase);
    }
    // Only the folded text is compared, so names differing just in case, such as "Main" and
    // "main", keep the order they came in.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CString> sorted;
    sorted.reserve(names.size());
    // Each index stands in one key only, so no name is moved from twice.
    for (const auto& key : keys)
        sorted.push_back(std::move(names[key.second]));
    names = std::move(sorted);
}

int FindBehaviorByPrefix(const std::vector<CString>& sortedNames, const CString& strTyped) {
    std::string typed = strTyped.str().substr(0, 249);
    for (size_t i = 0; i < sortedNames.size(); ++i) {
        const std::string& name = sortedNames[i].str();
        // Skipping shorter names also keeps name[j] in range below.
        if (name.size() < typed.size())
            continue;
        bool bMatch = true;
        for (size_t j = 0; j < typed.size() && bMatch; ++j)
            bMatch = FoldCase(name[j]) == FoldCase(typed[j]);
        if (bMatch)
            return int(i);
    }
    return -1;
}

// Gaps close up: with File1 and File3 set and File2 blank, the list has two entries, which Save
// writes back as File1 and File2.
void CRecentFileList::Load(const CProfile& profile) {
    m_files.clear();
    for (int i = 1; i <= kSize; ++i) {
        const CString strFile = profile.GetProfileString("Recent File List", "File" + std::to_string(i));
        if (!strFile.IsEmpty())
            m_files.push_back(strFile);
    }
}

void CRecentFileList::Save(CProfile& profile) const {
    for (int i = 1; i <= kSize; ++i) {
        const CString strEntry("File" + std::to_string(i));
        // Slots past the end are removed; otherwise a shortened list would get its old entries
        // back at the next Load.
        if (i <= int(m_files.size()))
            profile.WriteProfileString("Recent File List", strEntry, m_files[size_t(i - 1)]);
        else
            profile.RemoveProfileEntry("Recent File List", strEntry);
    }
}

void CRecentFileList::Add(const CString& strPath) {
    if (strPath.IsEmpty())
        return;
    // Erasing the path first means that adding a listed one again only moves it to the front,
    // while a new path on a full list pushes out the last.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), strPath), m_files.end());
    m_files.insert(m_files.begin(), strPath);
    if (int(m_files.size()) > kSize)
        m_files.resize(kSize);
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex >= 0 && nIndex < int(m_files.size()))
        m_files.erase(m_files.begin() + nIndex);
}

CString HelpFilePath(const CString& strProgramDir) { return PathJoin(strProgramDir, "Orvalent Help.html"); }
CString HelpMissingText(const CString& strPath) { return "Cannot find " + FileNameText(strPath) + "     "; }

CBindingsComboState MakeBindingsComboState(const CBindings* pBindings, bool bDebugMode, bool bReadOnly) {
    CBindingsComboState state;
    // Without a bindings object the combo gets one blank item and bEnabled keeps its default of
    // false.
    if (!pBindings) {
        state.items.push_back(CString());
        return state;
    }
    if (pBindings->IsEmpty())
        state.items.push_back("(no bindings)");
    for (int i = 0; i < pBindings->GetSize(); ++i)
        state.items.push_back(pBindings->GetAt(i)->GetVariableText(true));
    // Added last, so binding i stays at item i when there are bindings.
    if (!bDebugMode && !bReadOnly)
        state.items.push_back("Insert Binding...");
    state.bEnabled = true;
    if (!pBindings->IsEmpty())
        state.strEdit = pBindings->GetAt(0)->GetExpression();
    return state;
}

CString FirstEditLine(const CString& strText) {
    const std::string& text = strText.str();
    // Without a line break find_first_of returns npos, the largest size_t, so the limit of 2499
    // applies; "abc\r\ndef" ends at 3 and gives "abc".
    const size_t nEnd = std::min(text.find_first_of("\r\n"), size_t(2499));
    return CString(text.substr(0, nEnd));
}
