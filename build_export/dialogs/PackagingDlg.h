#pragma once
// The "Behavior Packaging" dialog (which behaviour compiles into which file) and
// the "Edit Package List" dialog it opens. Both are thin views of the states in
// build_export/Packaging.h and work on the open packaging edit of the project bar.
#include "build_export/Packaging.h"

#include <QDialog>

#include <map>
#include <memory>

class QAction;
class QTableWidget;
class QPushButton;
class CProjectBar;

class CPackageListDlg : public QDialog {
public:
    // workingList: the names shown; replaced by the edited list on OK.
    CPackageListDlg(std::vector<CString>& workingList, QWidget* pParent = nullptr);

    // After OK: position when opened -> current name, for every name that was there.
    const std::map<int, CString>& GetRenameMap() const { return m_renameMap; }

    void accept() override;
    void OnInsert();
    void OnDelete();

    QTableWidget* m_pGrid;
    QAction* m_pInsert;
    QAction* m_pDelete;

private:
    void FillGrid(int nSelect);
    void OnCellChanged(int nRow);

    std::vector<CString>& m_workingList;
    CPackageListState m_state;
    std::map<int, CString> m_renameMap;
    bool m_bFilling = false;
};

class CPackagingDlg : public QDialog {
public:
    CPackagingDlg(CProjectBar& bar, QWidget* pParent = nullptr);

    void accept() override;
    void OnPackageList();
    // The Edit Package List dialog; replaceable so that tests can script it.
    std::function<bool(CPackageListDlg&)> m_runPackageList = [](CPackageListDlg& dlg) {
        return dlg.exec() == QDialog::Accepted;
    };

    QTableWidget* m_pGrid;
    QPushButton* m_pAllToSim;
    QPushButton* m_pAllToBim;
    QPushButton* m_pPackageList;

private:
    void FillGrid();

    CPackagingState m_state;
};

// The catalog tree's "&Packaging..." command: a packaging edit around the
// dialog, committed on OK. True for OK.
bool RunPackagingDialog(CProjectBar& bar, QWidget* pParent);
