/*
 * Builds the Find and Replace dialogs and moves values between their controls, the shared
 * histories and options, and the replace walker. Both fill their controls once, on the first show,
 * from FindReplaceShared. Find writes its input back there when it is accepted and then closes.
 * Replace stays open: each button copies the controls into the walker, which records the input and
 * does the work on the Find page.
 */
#include "ui/dialogs/FindReplaceDlg.h"

#include "model/OutputPage.h"
#include "platform/qt/QtText.h"
#include "ui/dialogs/DialogLabels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {

QComboBox* MakeHistoryCombo(QWidget* pParent) {
    auto* pCombo = new QComboBox(pParent);
    pCombo->setEditable(true);
    // Enter must not add items on its own, because the list is filled from the shared history,
    // where AddToHistory keeps the order.
    pCombo->setInsertPolicy(QComboBox::NoInsert);
    // The text typed is the text searched and written: an inline completion would
    // turn "Ju" into an earlier "Jump". The drop-down list still offers the history.
    pCombo->setCompleter(nullptr);
    pCombo->setMinimumWidth(220);
    return pCombo;
}

// Newest first; the newest selected.
void FillFromHistory(QComboBox* pCombo, const CStringArray& history) {
    // The history is stored oldest first, so it is walked backwards: A, B, C is listed as C, B, A
    // with C selected. With an empty history the box stays empty.
    pCombo->clear();
    for (int i = history.GetSize() - 1; i >= 0; --i)
        pCombo->addItem(ToDisplay(history[i]));
    if (pCombo->count() > 0)
        pCombo->setCurrentIndex(0);
}

// Hands the two buttons back through the reference parameters. They have the group box as their
// common parent, which makes Qt keep them mutually exclusive.
QGroupBox* ScopeGroup(QWidget* pParent, const char* pszTitle, QRadioButton*& pSelected, QRadioButton*& pAll) {
    auto* pGroup = new QGroupBox(pszTitle, pParent);
    pSelected = new QRadioButton("Selected Behavior", pGroup);
    pAll = new QRadioButton("All Behaviors", pGroup);
    auto* pLayout = new QVBoxLayout(pGroup);
    pLayout->addWidget(pSelected);
    pLayout->addWidget(pAll);
    return pGroup;
}

}  // namespace

// ---------------------------------------------------------------- Find

CFindDlg::CFindDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle("Find");
    m_pFind = MakeHistoryCombo(this);
    m_pMatchCase = new QCheckBox("Match case", this);
    m_pWholeWord = new QCheckBox("Match whole word only", this);
    QGroupBox* pScope = ScopeGroup(this, "Find in", m_pSelected, m_pAll);
    m_pFindButton = new QPushButton("Find", this);
    m_pFindButton->setDefault(true);
    auto* pCancel = new QPushButton("Cancel", this);
    // Without this, Cancel would become the button Enter presses whenever it has the focus.
    pCancel->setAutoDefault(false);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(BuddyLabel("Find what:", m_pFind, this), 0, 0);
    pLayout->addWidget(m_pFind, 0, 1);
    pLayout->addWidget(m_pFindButton, 0, 2);
    pLayout->addWidget(pCancel, 1, 2);
    pLayout->addWidget(m_pMatchCase, 1, 0, 1, 2);
    pLayout->addWidget(m_pWholeWord, 2, 0, 1, 2);
    pLayout->addWidget(pScope, 3, 0, 1, 2);

    connect(m_pFind, &QComboBox::editTextChanged, this,
            [this](const QString& text) { m_pFindButton->setEnabled(!text.isEmpty()); });
    connect(m_pFindButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(pCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void CFindDlg::showEvent(QShowEvent* pEvent) {
    OnInitDialog();
    QDialog::showEvent(pEvent);
}

// The guard keeps a second show from overwriting what the user has typed. It also lets a caller
// run this before the dialog is shown.
void CFindDlg::OnInitDialog() {
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    const CFindReplaceShared& shared = FindReplaceShared();
    FillFromHistory(m_pFind, shared.findHistory);
    // Set explicitly, because with an empty history the text does not change and the signal that
    // disables the button is not sent.
    m_pFindButton->setEnabled(!m_pFind->currentText().isEmpty());
    m_pMatchCase->setChecked(shared.bMatchCase);
    m_pWholeWord->setChecked(shared.bWholeWord);
    (shared.bAllBehaviors ? m_pAll : m_pSelected)->setChecked(true);
}

// An empty text leaves the dialog open and the shared state untouched. Otherwise the results are
// stored for the caller and the shared options are updated for the next Find or Replace dialog.
void CFindDlg::OnOK() {
    const CTypedTextCheck check;
    m_strFind = FromDisplay(m_pFind->currentText());
    if (m_strFind.IsEmpty())
        return;
    m_bMatchCase = m_pMatchCase->isChecked();
    m_bWholeWord = m_pWholeWord->isChecked();
    m_bAllBehaviors = m_pAll->isChecked();
    CFindReplaceShared& shared = FindReplaceShared();
    AddToHistory(shared.findHistory, m_strFind);
    shared.bMatchCase = m_bMatchCase;
    shared.bWholeWord = m_bWholeWord;
    shared.bAllBehaviors = m_bAllBehaviors;
    // The base class is named because accept() is overridden to call OnOK, so a plain call would
    // recurse without end.
    QDialog::accept();
}

// ---------------------------------------------------------------- Replace

CReplaceDlg::CReplaceDlg(COutputPage& findPage, CFindSearch search, QWidget* pParent)
    : QDialog(pParent), m_walker(findPage, std::move(search)) {
    setWindowTitle("Replace");
    m_pFind = MakeHistoryCombo(this);
    m_pReplace = MakeHistoryCombo(this);
    m_pMatchCase = new QCheckBox("Match case", this);
    m_pWholeWord = new QCheckBox("Match whole word only", this);
    QGroupBox* pScope = ScopeGroup(this, "Replace in", m_pSelected, m_pAll);
    m_pFindNext = new QPushButton("&Find Next", this);
    // Enter finds the next result and does not replace anything, unless the user has moved to
    // another button that is pressed directly.
    m_pFindNext->setDefault(true);
    auto* pReplace = new QPushButton("&Replace", this);
    auto* pReplaceAll = new QPushButton("Replace &All", this);
    auto* pCancel = new QPushButton("&Cancel", this);
    for (QPushButton* p : {pReplace, pReplaceAll, pCancel})
        p->setAutoDefault(false);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(BuddyLabel("Find what:", m_pFind, this), 0, 0);
    pLayout->addWidget(m_pFind, 0, 1);
    pLayout->addWidget(BuddyLabel("Replace with:", m_pReplace, this), 1, 0);
    pLayout->addWidget(m_pReplace, 1, 1);
    pLayout->addWidget(m_pMatchCase, 2, 0, 1, 2);
    pLayout->addWidget(m_pWholeWord, 3, 0, 1, 2);
    pLayout->addWidget(pScope, 4, 0, 1, 2);
    pLayout->addWidget(m_pFindNext, 0, 2);
    pLayout->addWidget(pReplace, 1, 2);
    pLayout->addWidget(pReplaceAll, 2, 2);
    pLayout->addWidget(pCancel, 3, 2);

    // Replace and Replace All stay enabled whatever the text is; with an empty find text the
    // walker's StartAction returns false and they do nothing.
    connect(m_pFind, &QComboBox::editTextChanged, this,
            [this](const QString& text) { m_pFindNext->setEnabled(!text.isEmpty()); });
    connect(m_pFindNext, &QPushButton::clicked, this, [this] { OnFindNext(); });
    connect(pReplace, &QPushButton::clicked, this, [this] { OnReplace(); });
    connect(pReplaceAll, &QPushButton::clicked, this, [this] { OnReplaceAll(); });
    connect(pCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void CReplaceDlg::showEvent(QShowEvent* pEvent) {
    OnInitDialog();
    QDialog::showEvent(pEvent);
}

// Runs once, like the Find dialog's. The drop-down lists are not refilled later, so texts searched
// while the dialog is open appear in them the next time one is created.
void CReplaceDlg::OnInitDialog() {
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    const CFindReplaceShared& shared = FindReplaceShared();
    FillFromHistory(m_pFind, shared.findHistory);
    FillFromHistory(m_pReplace, shared.replaceHistory);
    m_pFindNext->setEnabled(!m_pFind->currentText().isEmpty());
    m_pMatchCase->setChecked(shared.bMatchCase);
    m_pWholeWord->setChecked(shared.bWholeWord);
    (shared.bAllBehaviors ? m_pAll : m_pSelected)->setChecked(true);
    // Results of an earlier Find are forgotten; its lines stay on the page.
    m_walker.OnOpen();
}

// Has to run before each walker call, since the walker works on its own copies of the text and
// options. A changed option is noticed there by comparing these values with the page's settings,
// which starts a new search.
void CReplaceDlg::ReadControls() {
    const CTypedTextCheck check;
    m_walker.m_strFind = FromDisplay(m_pFind->currentText());
    m_walker.m_strReplace = FromDisplay(m_pReplace->currentText());
    m_walker.m_bMatchCase = m_pMatchCase->isChecked();
    m_walker.m_bWholeWord = m_pWholeWord->isChecked();
    m_walker.m_bAllBehaviors = m_pAll->isChecked();
}

void CReplaceDlg::OnFindNext() {
    ReadControls();
    m_walker.FindNext();
}

void CReplaceDlg::OnReplace() {
    ReadControls();
    m_walker.Replace();
}

void CReplaceDlg::OnReplaceAll() {
    ReadControls();
    m_walker.ReplaceAll();
}

// Cancel and Escape both end here. The collected results are dropped before closing, but
// replacements already made are not undone.
void CReplaceDlg::reject() {
    m_walker.OnCancel();
    QDialog::reject();
}
