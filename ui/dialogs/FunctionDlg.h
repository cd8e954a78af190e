#pragma once
// The declaration dialog: inserts or edits an action, a predicate or a
// behaviour (name, description, parameters, a predicate's return type, a
// behaviour's execution and interruptibility modes). It edits a copy and writes
// back only on OK.
//
// Inputs before exec(): m_pTypes (required), m_pReadOnlyFlags (the project
// bar's file states; none: all writable), m_bEnableClasses. Results after OK:
// m_bChanged, m_bParamsChanged.
#include "platform/String.h"
#include "ui/dialogs/DeclarationChecks.h"

#include <QDialog>
#include <QSize>

#include <memory>

class CCatalog;
class CFunction;
class CReadOnlyFlagsSource;
class CTypeManager;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class CFunctionDlg : public QDialog {
public:
    // nMode: kDeclInsertAction, kDeclInsertPredicate, kDeclInsertBehavior, kDeclEdit.
    CFunctionDlg(CFunction* pDecl, CCatalog* pCatalog, int nMode, QWidget* pParent = nullptr);
    ~CFunctionDlg() override;

    const CTypeManager* m_pTypes = nullptr;
    const CReadOnlyFlagsSource* m_pReadOnlyFlags = nullptr;
    bool m_bEnableClasses = false;
    bool m_bChanged = false;
    bool m_bParamsChanged = false;

    CString m_strName;
    CString m_strDescription;

    void InitDialog();
    int exec() override;
    void accept() override;
    void reject() override;
    bool IsReadOnly() const { return m_bReadOnly; }

    // The parameter buttons (public for the tests).
    void OnInsert();
    void OnEdit();
    void OnDelete();
    void OnUp();
    void OnDown();

    QLineEdit* m_pName = nullptr;
    QComboBox* m_pReturnType = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
    QListWidget* m_pParams = nullptr;
    QPushButton* m_pInsert = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pEdit = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    QWidget* m_pBehaviorArea = nullptr;
    QAbstractButton* m_pExec[3] = {};        // multi-tick, one tick, until blocked
    QAbstractButton* m_pInterrupt[2] = {};   // interruptible, non-interruptible
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;

private:
    void Build();
    // Steps of Build and InitDialog, in the order they run.
    void BuildFields(QGridLayout* pGrid);
    void BuildParamButtons(QGridLayout* pGrid);
    void BuildBehaviorArea(QGridLayout* pGrid);
    void BuildButtons(QGridLayout* pGrid);
    void ConnectButtons();
    void InitReturnType();
    void InitBehaviorArea();
    CDeclReadOnlyState ReadOnlyState() const;
    void ShowReadOnly();
    void ApplySize();
    void RefillParams(int nSelect);
    void UpdateParamButtons();
    void StoreSize();

    CFunction* m_pDecl;
    CCatalog* m_pCatalog;
    int m_nMode;
    EDeclKind m_kind;
    std::unique_ptr<CFunction> m_pCopy;
    bool m_bReadOnly = false;
    bool m_bInitialised = false;
    bool m_bPredicate = false;

    // Remembered for the whole run: width and full height (with the behaviour area).
    static QSize s_size;
};
