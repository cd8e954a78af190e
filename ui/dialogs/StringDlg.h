#pragma once
// "Edit String": a larger edit for one text (a string value, a description, a
// cell). Inputs m_strText, m_bCellCaption, m_bReadOnly; result m_strText after OK.
// Line ends are kept as CR LF in m_strText.
#include "platform/String.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class CStringDlg : public QDialog {
public:
    explicit CStringDlg(QWidget* pParent = nullptr);

    CString m_strText;
    bool m_bCellCaption = false;   // caption "Edit Cell"
    bool m_bReadOnly = false;

    int exec() override;
    void accept() override;

    QPlainTextEdit* m_pEdit = nullptr;
    QPushButton* m_pOk = nullptr;
};
