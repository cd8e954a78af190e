/*
 * Declares two modal-style dialogs over the same shared search state. The Find dialog leaves its
 * input in public fields for the caller to read after it is accepted, while the Replace dialog
 * owns a walker and acts on the page as its buttons are pressed. Both initialise themselves when
 * first shown.
 */
#pragma once
// "Find" (Ctrl+F) and "Replace" (Ctrl+H). Find only collects the text and
// options; the canvas view then searches:
//
//   CFindDlg dlg(pView);
//   if (dlg.exec() == QDialog::Accepted)
//       SearchCurrentBehaviors(dlg.m_strFind, dlg.GetMode(), dlg.m_bAllBehaviors, false);
//
// Replace walks the Find page's results itself until it is closed:
//
//   CReplaceDlg dlg(GetFindPage(), SearchCurrentBehaviors, pView);
//   dlg.exec();
#include "ui/dialogs/FindReplace.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class CFindDlg : public QDialog {
public:
    explicit CFindDlg(QWidget* pParent = nullptr);

    // Filled by OnOK from the controls; values set before the dialog is shown do not reach the
    // controls.
    CString m_strFind;
    bool m_bMatchCase = false;
    bool m_bWholeWord = false;
    bool m_bAllBehaviors = false;
    int GetMode() const { return FindSearchMode(m_bMatchCase, m_bWholeWord); }

    void OnInitDialog();
    void OnOK();
    // Sends every way of accepting, Enter included, through OnOK, so that the fields are filled
    // before the dialog closes.
    void accept() override { OnOK(); }
    QComboBox* GetFindCombo() const { return m_pFind; }
    QPushButton* GetFindButton() const { return m_pFindButton; }
    QCheckBox* GetMatchCaseCheck() const { return m_pMatchCase; }
    QCheckBox* GetWholeWordCheck() const { return m_pWholeWord; }
    QRadioButton* GetAllBehaviorsRadio() const { return m_pAll; }

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    QComboBox* m_pFind = nullptr;
    QCheckBox* m_pMatchCase = nullptr;
    QCheckBox* m_pWholeWord = nullptr;
    QRadioButton* m_pSelected = nullptr;
    QRadioButton* m_pAll = nullptr;
    QPushButton* m_pFindButton = nullptr;
    bool m_bInitialized = false;
};

class CReplaceDlg : public QDialog {
public:
    // The walker keeps a reference to findPage, so the page must outlive the dialog.
    CReplaceDlg(COutputPage& findPage, CFindSearch search, QWidget* pParent = nullptr);

    void OnInitDialog();
    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();
    void reject() override;
    QComboBox* GetFindCombo() const { return m_pFind; }
    QComboBox* GetReplaceCombo() const { return m_pReplace; }
    QPushButton* GetFindNextButton() const { return m_pFindNext; }
    QCheckBox* GetMatchCaseCheck() const { return m_pMatchCase; }
    QCheckBox* GetWholeWordCheck() const { return m_pWholeWord; }
    QRadioButton* GetAllBehaviorsRadio() const { return m_pAll; }
    const CReplaceWalker& GetWalker() const { return m_walker; }

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void ReadControls();

    // Holds the last input read by ReadControls, not the live state of the controls.
    CReplaceWalker m_walker;
    QComboBox* m_pFind = nullptr;
    QComboBox* m_pReplace = nullptr;
    QCheckBox* m_pMatchCase = nullptr;
    QCheckBox* m_pWholeWord = nullptr;
    QRadioButton* m_pSelected = nullptr;
    QRadioButton* m_pAll = nullptr;
    QPushButton* m_pFindNext = nullptr;
    // Set by the first OnInitDialog; later shows then keep the user's input and the walker's
    // results.
    bool m_bInitialized = false;
};
