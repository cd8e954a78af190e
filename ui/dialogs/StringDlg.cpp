/*
 * Shows m_strText in a multi-line edit and writes it back on OK. The text passes through
 * DescriptionForEdit on the way in and DescriptionFromEdit on the way out, and Cancel leaves
 * m_strText alone.
 */
#include "ui/dialogs/StringDlg.h"

#include "platform/qt/QtText.h"
#include "ui/dialogs/VariableChecks.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CStringDlg::CStringDlg(QWidget* pParent) : QDialog(pParent) {
    setMinimumSize(175, 140);
    auto* pLayout = new QVBoxLayout(this);
    m_pEdit = new QPlainTextEdit(this);
    m_pEdit->setTabChangesFocus(true);   // Tab moves on; a keyboard user is never trapped
    m_pEdit->setObjectName("text");
    m_pEdit->setAccessibleName("Text");   // the field has no label; the caption says what it holds
    m_pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pLayout->addWidget(m_pEdit, 1);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    m_pOk = new QPushButton("OK", this);
    m_pOk->setObjectName("ok");
    m_pOk->setDefault(false);
    auto* pCancel = new QPushButton("Cancel", this);
    pCancel->setObjectName("cancel");
    pButtons->addWidget(m_pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    connect(m_pOk, &QPushButton::clicked, this, &CStringDlg::accept);
    connect(pCancel, &QPushButton::clicked, this, &CStringDlg::reject);
}

// The flags and the text are read here, not in the constructor, so the caller sets them between
// construction and exec(). Each call fills the edit again from m_strText.
int CStringDlg::exec() {
    QString caption = m_bCellCaption ? QString("Edit Cell") : QString("Edit String");
    if (m_bReadOnly)
        caption += " (Read-Only)";
    setWindowTitle(caption);
    m_pEdit->setPlainText(ToDisplay(DescriptionForEdit(m_strText)));
    m_pEdit->setReadOnly(m_bReadOnly);
    m_pOk->setEnabled(!m_bReadOnly);
    return QDialog::exec();
}

void CStringDlg::accept() {
    const CTypedTextCheck check;
    // Disabling OK does not stop a direct call of accept(), so read-only is tested here too; the
    // dialog then stays open and m_strText is unchanged.
    if (m_bReadOnly)
        return;
    m_strText = DescriptionFromEdit(FromDisplay(m_pEdit->toPlainText()));
    QDialog::accept();
}
