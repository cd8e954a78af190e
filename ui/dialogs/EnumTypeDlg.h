#pragma once
// "Edit Enumerated Type": the name, description, value kind and enumerators of
// one enumerated type, changed in place on OK.
//
// Inputs before exec(): m_pCatalog and m_pTypes (required), m_pReadOnlyFlags
// (the project bar's file states; none: writable). Result after OK: m_bChanged.
#include "platform/String.h"

#include <QDialog>

#include <vector>

class CCatalog;
class CEnumType;
class CReadOnlyFlagsSource;
class CTypeManager;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class CEnumTypeDlg : public QDialog {
public:
    explicit CEnumTypeDlg(CEnumType* pType, QWidget* pParent = nullptr);

    CCatalog* m_pCatalog = nullptr;
    const CTypeManager* m_pTypes = nullptr;
    const CReadOnlyFlagsSource* m_pReadOnlyFlags = nullptr;
    CString m_strName;
    CString m_strDescription;
    bool m_bReadOnly = false;
    bool m_bChanged = false;

    void InitDialog();
    int exec() override;
    void accept() override;
    void OnInsert();
    void OnDelete();
    // Moves an edited row to its place among its neighbours and selects it.
    void PlaceEditedRow(int nRow);

    QLineEdit* m_pName = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
    QRadioButton* m_pInteger = nullptr;
    QRadioButton* m_pString = nullptr;
    QTableWidget* m_pGrid = nullptr;
    QPushButton* m_pInsert = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pOk = nullptr;

private:
    std::vector<CString> Column(int nColumn) const;
    void UpdateButtons();

    CEnumType* m_pType;
    bool m_bInitialised = false;
};
