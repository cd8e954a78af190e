#pragma once
// "Edit Method": the parameter list and the description of one class method.
// The rows of the grid hold copies of the parameters; OK checks them and hands
// them to the method when they differ.
//
// Inputs: the constructor's, and m_bReadOnly before exec(). Result after OK:
// m_bChanged.
#include "model/decl/Variable.h"
#include "platform/String.h"

#include <QDialog>

#include <memory>
#include <vector>

class CClass;
class CListCellDelegate;
class CMethod;
class CTypeManager;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class CParamsDlg : public QDialog {
public:
    CParamsDlg(CClass* pClass, CMethod* pMethod, CVariables<CParam>* pParams, const CTypeManager* pTypes,
               QWidget* pParent = nullptr);
    ~CParamsDlg() override;

    static bool ValidateParams(const std::vector<const CParam*>& params, CString& message, int& nIndex);

    bool m_bReadOnly = false;
    bool m_bChanged = false;
    CString m_strDescription;

    void InitDialog();
    int exec() override;
    void accept() override;
    void OnInsert();
    void OnDelete();
    void OnUp();
    void OnDown();

    QTableWidget* m_pGrid = nullptr;
    QPushButton* m_pInsert = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
    QPushButton* m_pOk = nullptr;

private:
    void AddRow(std::unique_ptr<CParam> pParam);
    void FillRow(int nRow);
    void WriteBackRows();
    void UpdateButtons();

    CClass* m_pClass;   // the method's class, for the caller's bookkeeping
    CMethod* m_pMethod;
    CVariables<CParam>* m_pParams;
    const CTypeManager* m_pTypes;
    CListCellDelegate* m_pDelegate = nullptr;
    std::vector<std::unique_ptr<CParam>> m_rows;   // one copy per grid row
    bool m_bInitialised = false;
};
