#pragma once
// The "Export Skeleton Code" dialog: a thin view of CSkeletonDlgState. The tree
// shows its item store with tick boxes; a tick goes down to everything below.
#include "build_export/SkeletonExport.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class CProjectBar;

class CSkeletonDlg : public QDialog {
public:
    // strProjectPath: the project file's path (empty for a new project).
    CSkeletonDlg(const CCodeProject& project, const CString& strProjectPath, QWidget* pParent = nullptr);

    // The save dialog; replaceable so that tests can answer it.
    CSkeletonDlgState::CFileDialogFunc m_chooseFile;

    CSkeletonDlgState& GetState() { return m_state; }
    QTreeWidgetItem* ItemOf(HTREEITEM hItem) const;
    // A press on an item's tick: the item and everything below it flip.
    void ToggleItem(QTreeWidgetItem* pItem);

    void accept() override;

    QTreeWidget* m_pTree;
    QRadioButton* m_pCpp;
    QRadioButton* m_pJava;
    QCheckBox* m_pSeparateConstants;
    QCheckBox* m_pUserConstants;
    QCheckBox* m_pOpenFiles;
    QCheckBox* m_pUserClasses;

private:
    void FillTree(HTREEITEM hParent, QTreeWidgetItem* pParentItem);
    void ShowTicks();
    void ShowOptions();
    void TakeOptions();

    CSkeletonDlgState m_state;
    std::map<QTreeWidgetItem*, HTREEITEM> m_handles;
    bool m_bShowing = false;
};

// The File menu's "&Export Skeleton Code..." command.
void RunSkeletonDialog(CProjectBar& bar, const CString& strProjectPath, QWidget* pParent);
