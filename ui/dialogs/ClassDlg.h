#pragma once
// The class dialogs: "Edit Class" (name, Java name, description, member
// variables and methods of one class, edited on a copy that OK applies), "New Class" (the
// names of a class to create) and "Import Java Class" (class path and class
// names for the class-specification generator).
//
// CClassDlg inputs before exec(): m_pCatalog (required), m_pReadOnlyFlags (the
// project bar's file states; none: writable). Result after OK: m_bChanged; the
// caller renames the registry record and the tree item when the names changed.
#include "platform/String.h"

#include <QDialog>

#include <memory>
#include <vector>

class CCatalog;
class CClass;
class CListCellDelegate;
class CMemberVariable;
class CMethod;
class CReadOnlyFlagsSource;
class CTypeManager;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class CClassDlg : public QDialog {
public:
    CClassDlg(CClass* pClass, CTypeManager* pTypes, QWidget* pParent = nullptr);
    ~CClassDlg() override;

    // The checks, also used by the class-specification import.
    static bool ValidateClassName(const CString& text, CClass* pClass, const CCatalog& catalog,
                                  const CTypeManager& types, CString& message, bool bJavaName, bool bOfferOverwrite);
    static bool ValidateMemberVariables(const std::vector<const CMemberVariable*>& members, CString& message,
                                        int& nIndex);
    static bool ValidateMethods(const std::vector<const CMethod*>& methods, CString& message, int& nIndex);

    CCatalog* m_pCatalog = nullptr;
    const CReadOnlyFlagsSource* m_pReadOnlyFlags = nullptr;
    CString m_strName;
    CString m_strJavaName;
    CString m_strDescription;
    bool m_bReadOnly = false;
    bool m_bChanged = false;

    void InitDialog();
    int exec() override;
    void accept() override;
    void OnInsertMember();
    void OnDeleteMember();
    void OnEditMember();
    void OnInsertMethod();
    void OnDeleteMethod();
    void OnEditMethod();
    // Leaving the Java name edit.
    void OnJavaNameDone();

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pJavaName = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
    QTableWidget* m_pMembers = nullptr;
    QTableWidget* m_pMethods = nullptr;
    QPushButton* m_pInsertMember = nullptr;
    QPushButton* m_pDeleteMember = nullptr;
    QPushButton* m_pEditMember = nullptr;
    QPushButton* m_pInsertMethod = nullptr;
    QPushButton* m_pDeleteMethod = nullptr;
    QPushButton* m_pEditMethod = nullptr;
    QPushButton* m_pOk = nullptr;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    CMemberVariable& EditedMember(int nRow) const;
    CMethod& EditedMethod(int nRow) const;
    void FillMemberRow(int nRow);
    void FillMethodRow(int nRow);
    void WriteBackRows();
    void UpdateButtons();
    void OnCellClicked(QTableWidget* pGrid, int nRow, int nColumn);
    void ConnectControls(QPushButton* pCancel);

    CClass* m_pClass;
    CTypeManager* m_pTypes;
    CListCellDelegate* m_pMemberDelegate = nullptr;
    CListCellDelegate* m_pMethodDelegate = nullptr;
    // The copy the dialog edits; OK hands it to the class in one step.
    std::unique_ptr<CClass> m_pEdited;
    bool m_bInitialised = false;
};

// "New Class". Inputs m_pCatalog and m_pTypes; results m_strName and
// m_strJavaName after OK.
class CClassNameDlg : public QDialog {
public:
    explicit CClassNameDlg(QWidget* pParent = nullptr);

    const CCatalog* m_pCatalog = nullptr;
    const CTypeManager* m_pTypes = nullptr;
    CString m_strJavaName;
    CString m_strName;

    void accept() override;
    void OnJavaNameDone();

    QLineEdit* m_pJavaName = nullptr;
    QLineEdit* m_pName = nullptr;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
};

// "Import Java Class". Input m_strProjectFolder, where the classpath chooser
// starts (empty: the current folder). Results m_strClassName and GetClassPath()
// after OK; no check is made.
class CImportClass : public QDialog {
public:
    CImportClass(QWidget* pParent, const CString& classNames, const CString& classPath);

    CString m_strProjectFolder;
    CString m_strClassName;
    CString GetClassPath() const { return m_strClassPath; }

    void accept() override;
    void OnBrowseClasspath();

    QLineEdit* m_pClassPath = nullptr;
    QLineEdit* m_pClassName = nullptr;

private:
    CString m_strClassPath;
};
