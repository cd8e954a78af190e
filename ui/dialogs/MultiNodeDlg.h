#pragma once
// "Edit Compound Action": the entries of a compound action (bindings and calls)
// in a grid, on a copy. A double click on a behaviour call asks the caller to
// open that behaviour instead.
//
//   CMultiNodeDlg dlg(pMulti->m_entries, pView);
//   dlg.m_bReadOnly = !bEditable;
//   const bool bOk = dlg.exec() == QDialog::Accepted;
//   if (bOk && dlg.m_bModified)
//       ApplyMultiNodeEntries(context, *dlg.m_pEntries);
//   else if (!dlg.m_bModified && !dlg.m_strOpenBehavior.IsEmpty())
//       open the behaviour named CallName(dlg.m_strOpenBehavior)
#include "model/canvas/Node.h"

#include <QDialog>

#include <functional>
#include <memory>

class CCatalog;
class CCanvasContext;
class CExprDlg;
struct CRowMove;
class QPushButton;
class QTableWidget;

// The name a call entry calls: its text before "(" (all of it without one).
CString CallName(const CString& strCall);
// Column 0 of an entry: a binding's variable name alone, "(Behavior)" for a call
// of one of the catalog's behaviours, else "(Action)".
CString MultiEntryKindText(const CMultiEntry& entry, CCatalog* pCatalog);

class CMultiNodeDlg : public QDialog {
public:
    CMultiNodeDlg(const CMultiEntries& entries, QWidget* pParent = nullptr);
    ~CMultiNodeDlg() override;

    void OnInitDialog();
    void OnNewAction();
    void OnNewBinding();
    void OnEdit();
    void OnDelete();
    void OnUp();
    void OnDown();
    void OnOK();
    void accept() override { OnOK(); }
    // A double click on a data row; bControl: Ctrl was held.
    void OnDoubleClickRow(int nRow, bool bControl);

    int GetSelectedRow() const;
    void SelectRow(int nRow);
    QTableWidget* GetGrid() const { return m_pGrid; }
    QPushButton* GetButton(int nId) const;   // 1093, 1094, 1008, 1009, 1010, 1011

    std::unique_ptr<CMultiEntries> m_pEntries;   // the working copy
    bool m_bModified = false;                    // out, set by OK
    bool m_bReadOnly = false;                    // in
    CString m_strOpenBehavior;                   // out: the call of a behaviour to open
    const CMultiEntries* m_pSource = nullptr;
    CCatalog* m_pCatalog = nullptr;              // in; the current catalog when not set
    CCanvasContext* m_pCanvas = nullptr;      // in: the edited object's canvas (its locals, its parameters)

    std::function<bool(CExprDlg&)> m_runExprDialog;

protected:
    void showEvent(QShowEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void FillRow(int nRow);
    bool RunExprDialog(CExprDlg& dlg);
    // Up and Down: the two entries exchange places and the moved row stays selected.
    void ApplyMove(const CRowMove& move);
    void AppendRowAndSelect();

    QTableWidget* m_pGrid = nullptr;
    QPushButton* m_pNewAction = nullptr;
    QPushButton* m_pNewBinding = nullptr;
    QPushButton* m_pEdit = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    bool m_bInitialized = false;
};
