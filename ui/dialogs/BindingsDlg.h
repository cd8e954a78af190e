#pragma once
// "Edit Bindings": the ordered bindings of a canvas element or connector in a
// grid. Works on a copy; after OK the caller reads whether the copy differs and
// which binding was selected, and applies the copy. Every change of a binding
// goes through the expression dialog (binding form).
//
//   CBindingsDlg dlg(*pElement->GetBindings(), nComboSelection, pView);
//   dlg.m_bReadOnly = !bEditable;
//   if (dlg.exec() == QDialog::Accepted && dlg.m_bModified)
//       ApplyBindings(context, *dlg.m_pBindings, dlg.m_nSel);
#include "model/decl/Binding.h"

#include <QDialog>
#include <QSize>

#include <functional>
#include <memory>

class CCanvasContext;
class CExprDlg;
struct CRowMove;
class QPushButton;
class QTableWidget;

class CBindingsDlg : public QDialog {
public:
    CBindingsDlg(const CBindings& bindings, int nSel, QWidget* pParent = nullptr);
    ~CBindingsDlg() override;

    // Builds the rows, selection and read-only state; runs once, when first shown.
    void OnInitDialog();
    void OnInsert();
    void OnEdit();
    void OnDelete();
    void OnUp();
    void OnDown();
    void OnOK();
    void accept() override { OnOK(); }

    // The grid row selected (0 the header, -1 none).
    int GetSelectedRow() const;
    void SelectRow(int nRow);
    QTableWidget* GetGrid() const { return m_pGrid; }
    QPushButton* GetButton(int nId) const;   // 1 OK, 1007 Insert, 1008 Edit, 1009 Delete, 1010 Up, 1011 Down

    std::unique_ptr<CBindings> m_pBindings;   // the working copy
    int m_nSel = -1;                          // in: the caller's index; out: the selected index or -1
    bool m_bModified = false;                 // out
    bool m_bReadOnly = false;                 // in
    const CBindings* m_pSource = nullptr;     // the caller's list, never changed here
    CCanvasContext* m_pCanvas = nullptr;      // in: the edited object's canvas (its locals, its parameters)

    // Runs the expression dialog; true on OK. Tests fill the dialog here.
    std::function<bool(CExprDlg&)> m_runExprDialog;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void FillRow(int nRow);
    bool RunExprDialog(CExprDlg& dlg);
    void RememberSize();
    // Up and Down: the two entries exchange places and the moved row stays selected.
    void ApplyMove(const CRowMove& move);

    QTableWidget* m_pGrid = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pInsert = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pEdit = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    bool m_bInitialized = false;
};
