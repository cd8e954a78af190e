/*
 * Keeps two sets of package names, the committed ones and the working ones, and moves values
 * between them: BuildPackageList fills the working set, ApplyPackageList compares and copies it
 * back. The two state classes edit further copies, which reach the working set only through their
 * OnOK. They are tied together by list positions: each row remembers the position its package had,
 * CPackageListState turns these into a rename map, and CPackagingState uses the map to let its
 * rows follow renamed or deleted packages.
 */
#include "build_export/Packaging.h"

#include "build_export/Compiler.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/project/ProjectBar.h"
#include "model/TextHelpers.h"
#include "platform/Path.h"

#include <algorithm>

namespace {

// The special names are compared exactly, case included. They stand for a choice and never enter
// the package list through BuildPackageList.
bool IsSpecialPackage(const CString& strName) {
    return strName == kMainSimPackage || strName == kOwnBimPackage;
}

// The part after the last separator and before the last dot; "" for ".bim".
CString FileTitleOf(const CString& strText) {
    // "guards.bim", "guards.txt" and "guards" all give "guards". Only the last dot counts, so
    // "a.b.bim" gives "a.b".
    const CString strName = PathFileName(strText);
    const int nDot = strName.ReverseFind('.');
    return nDot < 0 ? strName : strName.Left(nDot);
}

CBehaviorComposite& BehaviorsOf(CProjectBar& bar) { return GetBehaviorComposite(bar.GetCatalog()); }

}  // namespace

bool ComparePackageNames(const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }

int FindPackage(const std::vector<CString>& list, const CString& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].CompareNoCase(name) == 0)
            return int(i);
    return -1;
}

void BuildPackageList(CProjectBar& bar) {
    CProjectSettings& settings = bar.GetSettings();
    CBehaviorComposite& behaviors = BehaviorsOf(bar);
    for (int i = 0; i < behaviors.GetBehaviorCount(); ++i) {
        CBehavior* pBehavior = behaviors.GetBehavior(i);
        const CString strPackage = pBehavior->GetPackage();
        if (!IsSpecialPackage(strPackage)) {
            // The first spelling found wins: with "AI.bim" in the list, a behaviour's "ai.bim"
            // becomes "AI.bim". DataOf relies on this, as it compares exactly.
            if (const int n = FindPackage(settings.packages, strPackage); n < 0)
                settings.packages.push_back(strPackage);
            else
                pBehavior->SetPackage(settings.packages[size_t(n)]);
        }
        pBehavior->SetWorkingPackage(pBehavior->GetPackage());
    }
    std::stable_sort(settings.packages.begin(), settings.packages.end(), ComparePackageNames);
    // Copied after sorting, so that an edit without changes leaves both lists equal and
    // ApplyPackageList finds nothing to do.
    settings.workingPackages = settings.packages;
}

// Must run before ResetPackages: the emptied working copies would count as changes and replace the
// real names.
bool ApplyPackageList(CProjectBar& bar) {
    CProjectSettings& settings = bar.GetSettings();
    bool bChanged = false;
    if (settings.workingPackages != settings.packages) {   // exact: a change of case counts
        settings.packages = settings.workingPackages;
        bar.SetModified(true);
        bChanged = true;
    }
    CBehaviorComposite& behaviors = BehaviorsOf(bar);
    for (int i = 0; i < behaviors.GetBehaviorCount(); ++i) {
        CBehavior* pBehavior = behaviors.GetBehavior(i);
        if (pBehavior->GetWorkingPackage() != pBehavior->GetPackage()) {
            pBehavior->SetPackage(pBehavior->GetWorkingPackage());
            pBehavior->SetModified(true);
            bChanged = true;
        }
    }
    return bChanged;
}

void ResetPackages(CProjectBar& bar) {
    bar.GetSettings().workingPackages.clear();
    CBehaviorComposite& behaviors = BehaviorsOf(bar);
    for (int i = 0; i < behaviors.GetBehaviorCount(); ++i)
        behaviors.GetBehavior(i)->SetWorkingPackage(CString());
}

// ---- CPackageListState ----

CPackageListState::CPackageListState(const std::vector<CString>& workingList) {
    // nData keeps the opening position while rows are moved or deleted, which lets OnOK report
    // renames.
    for (size_t i = 0; i < workingList.size(); ++i)
        m_rows.push_back({workingList[i], int(i)});
    m_rows.push_back({CString(), -1});
}

CPackageListState::EditResult CPackageListState::EndEdit(int nRow, const CString& strText) {
    EditResult result;
    result.nSelected = nRow;
    if (nRow < 0 || nRow >= GetRowCount())
        return result;
    const CString strTitle = FileTitleOf(strText);
    if (strTitle.IsEmpty()) {
        if (!IsEmptyLastRow(nRow))
            result.strMessage = "Please specify a filename.          ";
        return result;
    }
    if (!IsValidIdentifier(strTitle, false)) {
        result.strMessage = "'" + strTitle + ".bim' is an invalid filename.          ";
        return result;
    }
    const CString strName = strTitle + ".bim";
    // The edited row is left out, so a name may be confirmed unchanged or differ only in case. The
    // bound leaves out the empty last row.
    for (int i = 0; i + 1 < GetRowCount(); ++i)
        if (i != nRow && m_rows[size_t(i)].strName.CompareNoCase(strName) == 0) {
            result.strMessage = "'" + strName + "' is already in use.          ";
            return result;
        }

    // Asked before the erase, since the row count it depends on changes there.
    const bool bWasLast = IsEmptyLastRow(nRow);
    Row row = m_rows[size_t(nRow)];
    row.strName = strName;
    m_rows.erase(m_rows.begin() + nRow);
    if (bWasLast)
        m_rows.push_back({CString(), -1});
    // Named rows stay sorted ignoring case; the empty row stays last.
    int nAt = 0;
    // With a.bim, c.bim and the empty row, b.bim passes a.bim and stops at position 1. The bound
    // keeps a name that sorts last in front of the empty row.
    while (nAt + 1 < GetRowCount() && !ComparePackageNames(strName, m_rows[size_t(nAt)].strName))
        ++nAt;
    m_rows.insert(m_rows.begin() + nAt, row);
    result.bAccepted = true;
    result.nSelected = nAt;
    return result;
}

int CPackageListState::DeleteRow(int nRow) {
    if (nRow < 0 || nRow >= GetRowCount() - 1)
        return -1;
    m_rows.erase(m_rows.begin() + nRow);
    const int nNames = GetRowCount() - 1;
    if (nRow < nNames)
        return nRow;              // the row that took its place
    // With three names, deleting row 2 selects row 1. When no name is left, row 0 is the empty
    // row.
    return nNames > 0 ? nRow - 1 : 0;   // it was the last name
}

void CPackageListState::OnOK(std::vector<CString>& workingList, std::map<int, CString>& renameMap) const {
    workingList.clear();
    renameMap.clear();
    for (int i = 0; i + 1 < GetRowCount(); ++i) {
        const Row& row = m_rows[size_t(i)];
        workingList.push_back(row.strName);
        // A name added during the edit has no opening position, so it enters the list but not the
        // map. A deleted package is recognised by its position missing from the map.
        if (row.nData != -1)
            renameMap[row.nData] = row.strName;
    }
}

// ---- CPackagingState ----

CPackagingState::CPackagingState(CProjectBar& bar) : m_bar(bar), m_workingList(bar.GetSettings().workingPackages) {
    CBehaviorComposite& behaviors = BehaviorsOf(bar);
    for (int i = 0; i < behaviors.GetBehaviorCount(); ++i) {
        CBehavior* pBehavior = behaviors.GetBehavior(i);
        m_rows.push_back({pBehavior, pBehavior->GetWorkingPackage(), -1});
    }
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) {
        return a.pBehavior->GetName().CompareNoCase(b.pBehavior->GetName()) < 0;
    });
    // Done after sorting; positions refer to the working list, not to the rows, so the sort does
    // not affect them.
    for (Row& row : m_rows)
        row.nData = DataOf(row.strCompileTo);
}

std::vector<CString> CPackagingState::GetComboEntries() const {
    std::vector<CString> entries{kMainSimPackage, kOwnBimPackage};
    const std::vector<CString>& list = m_workingList;
    entries.insert(entries.end(), list.begin(), list.end());
    return entries;
}

int CPackagingState::DataOf(const CString& strText) const {
    if (IsSpecialPackage(strText))
        return -1;
    const std::vector<CString>& list = m_workingList;
    const auto it = std::find(list.begin(), list.end(), strText);
    return it == list.end() ? -1 : int(it - list.begin());
}

void CPackagingState::SetCompileTo(int nRow, int nComboIndex) {
    const std::vector<CString> entries = GetComboEntries();
    if (nRow < 0 || nRow >= int(m_rows.size()) || nComboIndex < 0 || nComboIndex >= int(entries.size()))
        return;
    m_rows[size_t(nRow)].strCompileTo = entries[size_t(nComboIndex)];
    // The first two combo entries are the special names, so combo index 3 means position 1 in the
    // working list.
    m_rows[size_t(nRow)].nData = nComboIndex < 2 ? -1 : nComboIndex - 2;
}

void CPackagingState::AllToSimFile() {
    for (Row& row : m_rows)
        row = {row.pBehavior, kMainSimPackage, -1};
}

void CPackagingState::AllToIndividualFiles() {
    for (Row& row : m_rows)
        row = {row.pBehavior, kOwnBimPackage, -1};
}

// The working list must already hold the new names, because DataOf searches it. If a.bim at
// position 0 was deleted, a row with position 1 finds b.bim in the map and gets the new position
// 0.
void CPackagingState::ApplyRenameMap(const std::map<int, CString>& renameMap) {
    for (Row& row : m_rows) {
        if (row.nData == -1)
            continue;
        const auto it = renameMap.find(row.nData);
        if (it == renameMap.end()) {   // the package was deleted
            row.strCompileTo = kMainSimPackage;
            row.nData = -1;
        } else {
            row.strCompileTo = it->second;
            row.nData = DataOf(it->second);
        }
    }
}

// Changes only working names; the packages themselves change when ApplyPackageList runs.
void CPackagingState::OnOK() {
    for (const Row& row : m_rows)
        row.pBehavior->SetWorkingPackage(row.strCompileTo);
    m_bar.GetSettings().workingPackages = m_workingList;
}
