#pragma once
// Behaviour packaging: the project's package list (file names ending in ".bim")
// and each behaviour's package name ("<sim file>", "<bim file>" or an entry of
// the list). An edit works on copies: BuildPackageList opens it, the dialogs
// change the working copies, ApplyPackageList commits them, ResetPackages ends
// the edit. Cancelling is ending without committing.
#include "platform/String.h"

#include <map>
#include <vector>

class CBehavior;
class CProjectBar;

// Sort order of the package list: a before b, ignoring case.
bool ComparePackageNames(const CString& a, const CString& b);
// Index of the first entry equal to the name ignoring case, or -1.
int FindPackage(const std::vector<CString>& list, const CString& name);

// Normalises and opens an edit: every behaviour's package takes the list's
// spelling, packages the list lacks are added, the list is sorted and copied to
// the working list, and each behaviour's working name is set. Nothing is marked
// modified: the user changed nothing.
void BuildPackageList(CProjectBar& bar);
// Commits an edit: a working list that differs (case included) replaces the list
// and marks the project modified; each behaviour whose working name differs takes
// it and is marked modified (its BTN file must be saved). True when anything changed.
bool ApplyPackageList(CProjectBar& bar);
// Ends an edit: the working list and every working name are emptied.
void ResetPackages(CProjectBar& bar);

// ---- the "Edit Package List" dialog, without the dialog ----
// Rows: one per working-list entry (data = its position when the dialog opened),
// then an empty row (data -1) for adding a name.
class CPackageListState {
public:
    struct Row {
        CString strName;
        int nData = -1;
    };
    explicit CPackageListState(const std::vector<CString>& workingList);

    const std::vector<Row>& GetRows() const { return m_rows; }
    int GetRowCount() const { return int(m_rows.size()); }
    bool IsEmptyLastRow(int nRow) const { return nRow == GetRowCount() - 1; }

    // The end of an in-place edit of a row. On success the row holds the name,
    // moved to keep the names sorted (a new empty last row follows an edit of the
    // last one) and nSelected is where it went. Otherwise the row keeps its text,
    // strMessage is the message to show (empty for an empty last row left empty),
    // and nSelected is the row to select again.
    struct EditResult {
        bool bAccepted = false;
        CString strMessage;
        int nSelected = -1;
    };
    EditResult EndEdit(int nRow, const CString& strText);
    // Delete: only a row with a name. Returns the row to select, or -1 when
    // nothing was deleted.
    int DeleteRow(int nRow);
    // OK: the new working list (row order, without the empty row) and the rename
    // map (position when opened -> current name) of every row that had a name.
    void OnOK(std::vector<CString>& workingList, std::map<int, CString>& renameMap) const;

private:
    std::vector<Row> m_rows;
};

// ---- the "Behavior Packaging" dialog, without the dialog ----
class CPackagingState {
public:
    struct Row {
        CBehavior* pBehavior = nullptr;
        CString strCompileTo;
        int nData = -1;   // position in the working list; -1 for the special names
    };
    // The rows: the behaviours sorted by name ignoring case, each with its working name.
    CPackagingState(CProjectBar& bar);

    // "<sim file>", "<bim file>", then the working list.
    std::vector<CString> GetComboEntries() const;
    const std::vector<Row>& GetRows() const { return m_rows; }
    // The combo's choice for a row's "Compile To" cell.
    void SetCompileTo(int nRow, int nComboIndex);
    void AllToSimFile();
    void AllToIndividualFiles();
    // After the Edit Package List dialog: the working list holds its new names;
    // renamed packages follow their new name, deleted ones go back to "<sim file>".
    void ApplyRenameMap(const std::map<int, CString>& renameMap);
    // Each behaviour's working name from its row, and the project's working list
    // from the dialog's copy (so a cancelled dialog leaves both as they were).
    void OnOK();

    // The dialog's copy of the working list; the Edit Package List dialog edits it.
    std::vector<CString>& GetWorkingList() { return m_workingList; }

private:
    int DataOf(const CString& strText) const;

    CProjectBar& m_bar;
    std::vector<CString> m_workingList;
    std::vector<Row> m_rows;
};
