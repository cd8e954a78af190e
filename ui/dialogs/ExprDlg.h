#pragma once
// "Edit Expression": one expression (of a rectangle or condition) or one binding
// (variable, member, expression) written with the project's declarations at hand.
// While the user types, the dialog shows the call and argument the caret is in,
// filters the lists to the expected type, completes names and offers member and
// enumerator menus on Tab (ExprAssist.h does the thinking). It does not check the
// expression; that happens where the result is used.
//
// Binding mode:
//   CExprDlg dlg(binding, &otherBindings, pParent);   // other bindings optional
//   dlg.m_bReadOnly = bReadOnly;
//   if (dlg.exec() == QDialog::Accepted && dlg.m_bChanged) use dlg.GetBinding()
// Expression mode:
//   CExprDlg dlg(strExpression, bIsCondition, pParent);
//   dlg.m_bIsBehavior = bCallsBehavior;
//   if (dlg.exec() == QDialog::Accepted) use dlg.GetExpression()
// The catalog is the current one (CheckingContext.h) unless set. The canvas is
// the one the edited object lies on, set by the caller; without one the dialog
// offers no locals and no parameters.
#include "ui/dialogs/ExprAssist.h"

#include "model/decl/Binding.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class CCanvasContext;
class CCatalog;
class CClass;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

class CExprDlg : public QDialog {
public:
    CExprDlg(const CBinding& binding, const CBindings* pOtherBindings, QWidget* pParent = nullptr);
    CExprDlg(const CString& strExpression, bool bIsCondition, QWidget* pParent = nullptr);
    ~CExprDlg() override;

    // Inputs, set before the dialog is shown.
    bool m_bIsBehavior = false;
    bool m_bReadOnly = false;
    CCatalog* m_pCatalog = nullptr;
    CCanvasContext* m_pCanvas = nullptr;   // the edited object's canvas
    // "Set Value" on an array (bTable false) or table variable: edits strValue;
    // true on OK. Unset: the initial-values dialog. Tests answer here.
    std::function<bool(CString& strValue, bool bTable, bool bReadOnly)> m_editArrayValue;

    // Results after OK.
    bool m_bChanged = false;   // binding mode: the binding differs from the caller's
    CString GetExpression() const { return m_strExpression; }
    const CBinding& GetBinding() const { return m_binding; }
    bool IsBindingMode() const { return m_bBindingMode; }

    void OnInitDialog();
    void ShowMode();                             // title and rows by mode
    void ConnectSignals(QPushButton* pCancel);
    void OnOK();
    void accept() override { OnOK(); }
    // The live analysis; chTyped is the one character just typed, or 0.
    void OnChangeExpression(char chTyped, bool bTab);
    // Inserts at the caret, completing what was typed (double-clicks, menus).
    void InsertText(const CString& strText, bool bComplete);
    void OnSelectBoundVariable();
    // Tab in the expression: the member or enumerator menu's entries (what a
    // pop-up would offer), or an empty list after completing instead.
    std::vector<CString> OnTab();

    QLineEdit* GetExpressionEdit() const { return m_pEdit; }
    QComboBox* GetVariableCombo() const { return m_pVariable; }
    QComboBox* GetMemberCombo() const { return m_pMember; }
    QListWidget* GetPredicateList() const { return m_pPredicates; }
    QListWidget* GetActionList() const { return m_pActions; }
    QListWidget* GetVariableList() const { return m_pVariables; }
    QListWidget* GetParamList() const { return m_pParams; }
    QCheckBox* GetFilterCheck() const { return m_pFilter; }
    QPushButton* GetOkButton() const { return m_pOk; }
    QPushButton* GetSetValueButton() const { return m_pSetValue; }
    QPushButton* GetStringButton() const { return m_pString; }
    QLabel* GetParamLabel() const { return m_pParamLabel; }
    QLabel* GetVariableLabel() const { return m_pVariableLabel; }
    QLabel* GetDeclarationLabel() const { return m_pDeclLabel; }
    QListWidget* GetActiveDeclarationList() const;

protected:
    void showEvent(QShowEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void done(int nResult) override;

private:
    void Build();
    void ShowResult(const CExprAssist::Result& result);
    void FillDeclarationList(QListWidget* pList, const std::vector<CExprAssist::Declaration>& entries,
                             const CString& strSelected);
    void UpdateValueButtons();
    CClass* BoundClass() const;
    int BoundValueType() const;
    void OnDeclarationSelected(QListWidget* pList);
    void OnListDoubleClick(QListWidget* pList);
    void OnSetValue();
    bool EditArrayValue(CString& strValue, bool bTable, bool bReadOnly);
    void OnEditString();
    bool IsTyping() const;

    bool m_bBindingMode = false;
    bool m_bIsCondition = false;
    CBinding m_callerBinding;
    CBinding m_binding;
    const CBindings* m_pOtherBindings = nullptr;
    CString m_strExpression;

    std::unique_ptr<CExprAssist> m_pAssist;
    std::vector<CExprAssist::Variable> m_bindable;
    std::vector<CExprAssist::Declaration> m_shownDeclarations;   // what the shown list holds
    const CFunction* m_pCurrent = nullptr;
    int m_nLastCaret = -1;
    QString m_lastText;
    bool m_bInitialized = false;
    bool m_bUpdating = false;

    QLabel* m_pVariableTitle = nullptr;
    QComboBox* m_pVariable = nullptr;
    QLabel* m_pMemberLabel = nullptr;
    QComboBox* m_pMember = nullptr;
    QLabel* m_pEquals = nullptr;
    QPushButton* m_pSetValue = nullptr;
    QPushButton* m_pString = nullptr;
    QLineEdit* m_pEdit = nullptr;
    QLabel* m_pDeclLabel = nullptr;
    QListWidget* m_pPredicates = nullptr;
    QListWidget* m_pActions = nullptr;
    QLabel* m_pVariableLabel = nullptr;
    QListWidget* m_pVariables = nullptr;
    QLabel* m_pParamLabel = nullptr;
    QListWidget* m_pParams = nullptr;
    QCheckBox* m_pFilter = nullptr;
    QPushButton* m_pOk = nullptr;
    QTimer* m_pTimer = nullptr;
};
