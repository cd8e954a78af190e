#pragma once
// "Edit Variable": inserts or edits one parameter, global, constant or local.
// The constructor makes a copy of the variable; OK checks the name, writes the
// copy back when it differs and sets m_bChanged. Cancel leaves the variable as it
// was.
//
// Inputs before exec(): m_pTypes (required), m_bReadOnly, m_bEnableClasses,
// m_pBehavior for a behaviour's parameter (its locals may not be clashed with),
// m_parse for array cells (the project's parser with no current canvas unless
// the caller gives the canvas shown). Result after OK: m_bChanged.
#include "model/decl/ArrayValueText.h"
#include "model/decl/Variable.h"
#include "platform/String.h"
#include "ui/dialogs/VariableChecks.h"

#include <QDialog>

#include <memory>

class CBehavior;
class CCatalog;
class CFunction;
class CTypeManager;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CVariableDlg : public QDialog {
public:
    CVariableDlg(CParam* pParam, CFunction* pDeclaration, QWidget* pParent = nullptr);
    CVariableDlg(CGlobal* pGlobal, CCatalog* pCatalog, QWidget* pParent = nullptr);
    CVariableDlg(CConstant* pConstant, CCatalog* pCatalog, QWidget* pParent = nullptr);
    CVariableDlg(CVariable* pLocal, CVariables<CVariable>* pLocals, CBehavior* pBehavior, QWidget* pParent = nullptr);
    ~CVariableDlg() override;

    const CTypeManager* m_pTypes = nullptr;
    bool m_bReadOnly = false;
    bool m_bEnableClasses = false;        // the project option: a wider type list
    CBehavior* m_pBehavior = nullptr;     // parameter of a behaviour; the local's behaviour
    CArrayExpressionParse m_parse = ProjectArrayParse(nullptr);   // for the initial array values dialog
    bool m_bChanged = false;

    // Fills the controls; exec() calls it, tests may call it before reading them.
    void InitDialog();
    int exec() override;
    void accept() override;

    // The controls, for the tests.
    QLineEdit* m_pName = nullptr;
    QComboBox* m_pType = nullptr;
    QLabel* m_pValueLabel = nullptr;
    QComboBox* m_pDirection = nullptr;
    QLineEdit* m_pValue = nullptr;
    QPushButton* m_pSetInitial = nullptr;
    QPushButton* m_pEllipsis = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;

    CString m_strName;
    int m_nTypeIndex = -1;
    int m_nDirection = 0;
    CString m_strValue;
    CString m_strDescription;

private:
    void Build();
    void UpdateValueControls();
    void OnSetInitialValues();
    void OnEllipsis();
    int SelectedType() const;
    bool IsConstantFlag() const { return m_kind == EVarKind::Constant; }
    bool IsParameterFlag() const { return m_kind == EVarKind::Parameter; }

    EVarKind m_kind;
    CVariable* m_pVariable = nullptr;                 // the edited variable (not owned)
    std::unique_ptr<CVariable> m_pCopy;
    CFunction* m_pDeclaration = nullptr;
    CCatalog* m_pCatalog = nullptr;
    CVariables<CVariable>* m_pLocals = nullptr;
    bool m_bInitialised = false;
};
