/*
 * Runs the dialog that edits an expression, either as the value of a variable binding or alone as
 * a condition, action or behavior. The constructors only build the widgets; the first show creates
 * the CExprAssist and loads the contents, so settings made in between still count. Typing, caret
 * moves, the filter box and inserted text then lead to OnChangeExpression, which has the assistant
 * analyze the text and passes the answer to ShowResult to refill the lists. m_bUpdating keeps that
 * path from re-entering itself, while m_lastText and m_nLastCaret record the state last handled.
 * OnOK stores the outcome, and done() keeps the window size for the next opening.
 */
#include "ui/dialogs/ExprDlg.h"

#include "ui/dialogs/ArrayValuesDlg.h"
#include "ui/dialogs/StringDlg.h"

#include "model/decl/BoundVariableChoice.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/decl/Function.h"
#include "model/decl/UserType.h"
#include "model/decl/Variable.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtText.h"
#include "ui/dialogs/DialogLabels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These type numbers decide which editor UpdateValueButtons offers: the "..." button for a string,
// Set Value for an array or a table.
constexpr int kTypeString = 1;
constexpr int kTypeArray = 8;
constexpr int kTypeTable = 9;
// OnInitDialog subtracts this and done() adds it back, so both modes can share one remembered
// size: a stored height of 400 opens expression mode at 355, and closing at 355 stores 400 again.
constexpr int kExpressionModeLift = 45;   // the binding row's height

// The binding layout's size, shared by every opening for the run of the program.
QSize s_rememberedSize;

// First entry of the member combo for a class variable. It takes index 0, which is why a real
// member is tested for with an index above 0.
const char* const kNoMember = "(none)";

}  // namespace

// Binding mode. Edits go into m_binding, and m_callerBinding is what OnOK compares it with to set
// m_bChanged. pOtherBindings is kept as a pointer and read at the first show, so it must stay
// valid until then.
CExprDlg::CExprDlg(const CBinding& binding, const CBindings* pOtherBindings, QWidget* pParent)
    : QDialog(pParent), m_bBindingMode(true), m_callerBinding(binding), m_binding(binding),
      m_pOtherBindings(pOtherBindings), m_strExpression(binding.GetExpression()) {
    Build();
}

// Expression mode: no variable is bound, and OnOK leaves its result in m_strExpression alone. When
// bIsCondition is false, ShowMode reads m_bIsBehavior to choose the title.
CExprDlg::CExprDlg(const CString& strExpression, bool bIsCondition, QWidget* pParent)
    : QDialog(pParent), m_bIsCondition(bIsCondition), m_strExpression(strExpression) {
    Build();
}

CExprDlg::~CExprDlg() = default;

// Called from both constructors, so it creates the full set of widgets whatever the mode and
// leaves hiding to ShowMode and UpdateValueButtons. The widgets are children of the dialog or end
// up in its layout, so Qt deletes them with it.
void CExprDlg::Build() {
    setWindowTitle("Edit Expression");
    setMinimumSize(305, 325);
    m_pVariableTitle = new QLabel("Bound Variable:", this);
    m_pVariable = new QComboBox(this);
    m_pVariable->setObjectName("variable");
    m_pMemberLabel = new QLabel("Member:", this);
    m_pMember = new QComboBox(this);
    m_pMember->setObjectName("member");
    m_pVariableTitle->setBuddy(m_pVariable);   // labels name the combos for screen readers
    m_pMemberLabel->setBuddy(m_pMember);
    m_pEquals = new QLabel("=", this);
    m_pSetValue = new QPushButton("Set Value", this);
    m_pString = new QPushButton("...", this);
    m_pString->setAccessibleName("Edit String");   // what "..." opens
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName("expression");
    m_pDeclLabel = new QLabel("Predicate List:", this);
    m_pPredicates = new QListWidget(this);
    m_pActions = new QListWidget(this);
    m_pVariableLabel = new QLabel("Variable List:", this);
    m_pVariables = new QListWidget(this);
    m_pParamLabel = new QLabel("Predicate Parameters:", this);
    m_pParams = new QListWidget(this);
    // The lists' labels change with what is shown; their names stay.
    m_pPredicates->setAccessibleName("Predicate List");
    m_pActions->setAccessibleName("Action List");
    m_pVariables->setAccessibleName("Variable List");
    m_pParams->setAccessibleName("Parameters");
    m_pParams->setFixedHeight(90);   // the lists above take what the dialog grows by
    m_pFilter = new QCheckBox("Filter by type", this);
    m_pOk = new QPushButton("OK", this);
    auto* pCancel = new QPushButton("Cancel", this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them. Enter in the edit is decided by eventFilter instead.
    for (QPushButton* p : {m_pSetValue, m_pString, m_pOk, pCancel})
        p->setAutoDefault(false);

    auto* pBindingRow = new QHBoxLayout;
    pBindingRow->addWidget(m_pVariableTitle);
    pBindingRow->addWidget(m_pVariable, 1);
    pBindingRow->addWidget(m_pMemberLabel);
    pBindingRow->addWidget(m_pMember, 1);
    pBindingRow->addWidget(m_pEquals);
    pBindingRow->addWidget(m_pSetValue);
    pBindingRow->addWidget(m_pString);
    auto* pLists = new QGridLayout;
    pLists->addWidget(m_pDeclLabel, 0, 0);
    pLists->addWidget(m_pVariableLabel, 0, 1);
    pLists->addWidget(m_pPredicates, 1, 0);
    // Shares its grid cell with the predicate list. The code shows one of the two at a time, so
    // they take turns in the same place.
    pLists->addWidget(m_pActions, 1, 0);
    pLists->addWidget(m_pVariables, 1, 1);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pFilter);
    pButtons->addStretch();
    pButtons->addWidget(m_pOk);
    pButtons->addWidget(pCancel);
    auto* pMain = new QVBoxLayout(this);
    pMain->addLayout(pBindingRow);
    pMain->addWidget(BuddyLabel("Expression:", m_pEdit, this));
    pMain->addWidget(m_pEdit);
    pMain->addLayout(pLists, 1);
    pMain->addWidget(m_pParamLabel);
    pMain->addWidget(m_pParams);
    pMain->addLayout(pButtons);
    // GetActiveDeclarationList judges by this visibility, so predicates are the active list until
    // ShowMode or ShowResult switches.
    m_pActions->hide();
    ConnectSignals(pCancel);
}

// Wires user actions to the handlers. Several of the signals used are not emitted for changes made
// from code, so the code that sets text or a combo index calls the matching handler itself.
void CExprDlg::ConnectSignals(QPushButton* pCancel) {
    // Lets eventFilter see Tab, Enter and double-clicks before the line edit acts on them.
    m_pEdit->installEventFilter(this);
    for (QListWidget* p : {m_pPredicates, m_pActions, m_pVariables, m_pParams})
        p->setMouseTracking(true);

    connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(pCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_pSetValue, &QPushButton::clicked, this, [this] { OnSetValue(); });
    connect(m_pString, &QPushButton::clicked, this, [this] { OnEditString(); });
    // activated reports only a choice by the user, not setCurrentIndex, so OnInitDialog has to
    // call OnSelectBoundVariable after choosing an entry.
    connect(m_pVariable, &QComboBox::activated, this, [this] { OnSelectBoundVariable(); });
    connect(m_pMember, &QComboBox::activated, this, [this] { UpdateValueButtons(); });
    // textEdited is emitted for user edits but not for setText, hence the direct
    // OnChangeExpression call in InsertText.
    connect(m_pEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // One character typed: look at it.
        char chTyped = '\0';
        const int nCaret = m_pEdit->cursorPosition();
        // Exactly one more character than before counts as typing. Going from "ab" to "ab(" gives
        // size 3 and caret 3, so the character at index 2, "(", is passed on. A deletion or a
        // longer paste leaves chTyped at 0. This relies on m_lastText being refreshed after each
        // setText.
        if (text.size() == m_lastText.size() + 1 && nCaret > 0)
            chTyped = FromDisplay(text.mid(nCaret - 1, 1)).GetAt(0);
        OnChangeExpression(chTyped, false);
    });
    // Also fires when OnInitDialog checks the box. The assistant gets its setting and the edit
    // gets the focus, but OnChangeExpression returns at once because initialization is not
    // finished.
    connect(m_pFilter, &QCheckBox::toggled, this, [this](bool bOn) {
        if (m_pAssist)
            m_pAssist->SetFilterByType(bOn);
        OnChangeExpression('\0', false);
        m_pEdit->setFocus();
    });
    // Reacts to selections the user makes; ShowResult blocks the signals of both lists while it
    // refills them.
    for (QListWidget* p : {m_pPredicates, m_pActions}) {
        connect(p, &QListWidget::itemSelectionChanged, this, [this, p] { OnDeclarationSelected(p); });
        connect(p, &QListWidget::itemDoubleClicked, this, [this, p] { OnListDoubleClick(p); });
    }
    connect(m_pVariables, &QListWidget::itemDoubleClicked, this, [this] { OnListDoubleClick(m_pVariables); });
    connect(m_pParams, &QListWidget::itemDoubleClicked, this, [this] { m_pEdit->setFocus(); });

    // Arrow keys and mouse clicks move the caret without changing the text, so no textEdited
    // arrives. Checking four times a second catches these moves, and OnChangeExpression stores the
    // new caret so that one move is analyzed once.
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(250);
    connect(m_pTimer, &QTimer::timeout, this, [this] {
        if (m_bInitialized && m_pEdit->cursorPosition() != m_nLastCaret)
            OnChangeExpression('\0', false);
    });
}

QListWidget* CExprDlg::GetActiveDeclarationList() const {
    // isVisibleTo ignores whether the dialog itself is on screen, so the answer is also right
    // before it is shown.
    return m_pActions->isVisibleTo(this) ? m_pActions : m_pPredicates;
}

// Initialization comes before the base handler, so the contents and size are set first. Later show
// events find m_bInitialized set and change nothing.
void CExprDlg::showEvent(QShowEvent* pEvent) {
    OnInitDialog();
    QDialog::showEvent(pEvent);
}

// The title, and the binding row only in binding mode.
void CExprDlg::ShowMode() {
    QString title;
    if (m_bBindingMode) {
        title = "Edit Binding";
    } else {
        for (QWidget* p : std::initializer_list<QWidget*>{m_pSetValue, m_pString, m_pVariableTitle, m_pVariable,
                                                          m_pMemberLabel, m_pMember, m_pEquals})
            p->hide();
        if (m_bIsCondition) {
            title = "Edit Condition Expression";
        } else {
            title = m_bIsBehavior ? "Edit Behavior Expression" : "Edit Action Expression";
            m_pPredicates->hide();
            m_pActions->show();
        }
    }
    if (m_bReadOnly)
        title += " (Read-Only)";
    setWindowTitle(title);
}

// The order matters. The assistant must exist before the filter box is checked and before a class
// is looked up, the variable combo must be filled before an entry is chosen, and m_bInitialized
// must be set before the closing OnChangeExpression, which would otherwise return without filling
// the lists.
void CExprDlg::OnInitDialog() {
    if (m_bInitialized)
        return;
    if (!m_pCatalog)
        m_pCatalog = GetCurrentCatalog();
    const bool bActionMode = !m_bBindingMode && !m_bIsCondition;
    m_pAssist = std::make_unique<CExprAssist>(m_pCatalog, m_pCanvas, bActionMode);

    // 1. The variables that can be bound, each keeping its variable.
    m_bindable = m_pAssist->BindableVariables();
    // The item data holds the index into m_bindable. BoundClass, BoundValueType and OnOK go
    // through it to get from the selected entry back to its variable.
    for (size_t i = 0; i < m_bindable.size(); ++i)
        m_pVariable->addItem(ToDisplay(m_bindable[i].strName), int(i));

    // 2. The variable the binding names, or a first one not bound yet.
    int nVariable = -1;
    if (m_bBindingMode) {
        std::vector<CString> names;
        for (const CExprAssist::Variable& variable : m_bindable)
            names.push_back(variable.strName);
        // The names are in the same order as the combo entries, so the index returned can be used
        // directly as a combo index. A negative index means that no variable gets selected.
        const CBoundVariableChoice choice =
            ChooseBoundVariable(names, m_binding.GetVariable().GetName(), m_pOtherBindings);
        if (!choice.strMessage.IsEmpty())
            AfxMessageBox(choice.strMessage);
        nVariable = choice.nIndex;
    }

    // 3. Read-only.
    if (m_bReadOnly) {
        // Disabling the OK button does not stop Enter, which calls OnOK directly, so OnOK,
        // InsertText and OnChangeExpression test m_bReadOnly themselves.
        m_pEdit->setReadOnly(true);
        m_pVariable->setEnabled(false);
        m_pOk->setEnabled(false);
    }

    // 5. Title and layout by mode.
    ShowMode();

    // 8. Size: the binding layout's, less the binding row in expression mode.
    QSize size = s_rememberedSize.isValid() ? s_rememberedSize : sizeHint() + QSize(56, 58);
    // Without the binding row less height is needed, but never less than the minimum: 400 becomes
    // 355, while 350 would give 305 and is held at 325.
    if (!m_bBindingMode)
        size.setHeight(std::max(minimumHeight(), size.height() - kExpressionModeLift));
    resize(size);

    // 9. Timer, filter, contents.
    m_pTimer->start();
    m_bUpdating = true;
    m_pFilter->setChecked(true);
    m_pEdit->setText(ToDisplay(m_strExpression));
    // The starting point for recognizing the first typed character, since setText does not pass
    // through the textEdited handler.
    m_lastText = m_pEdit->text();
    m_bUpdating = false;
    m_bInitialized = true;

    // 10. The bound variable and its member.
    if (m_bBindingMode && nVariable >= 0) {
        m_pVariable->setCurrentIndex(nVariable);
        // Fills the member combo for this variable, so it has to run before the member is searched
        // for.
        OnSelectBoundVariable();
        const CString member = m_binding.GetMember();
        if (!member.IsEmpty()) {
            const int nMember = m_pMember->findText(ToDisplay(member), Qt::MatchExactly);
            // findText gives -1 for an unknown name and 0 for the "(none)" entry, so only an index
            // above 0 is a member. Otherwise the user is told and nothing is selected; pressing OK
            // then stores an empty member.
            if (nMember > 0 && BoundClass()) {
                m_pMember->setCurrentIndex(nMember);
            } else {
                AfxMessageBox("Member '" + member + "' is no longer in use.   ");
                m_pMember->setCurrentIndex(-1);
            }
        }
    } else if (m_bBindingMode) {
        // With no variable chosen the member combo stays empty, and OnOK refuses to close until
        // one is picked.
        m_pVariable->setCurrentIndex(-1);
        OnSelectBoundVariable();
    }
    // Repeated here because the member set above may have a different type from the variable, and
    // setting it from code triggers no handler.
    UpdateValueButtons();
    OnChangeExpression('\0', false);
}

// The class of the selected variable, whichever member is chosen. Null when nothing is selected,
// before the assistant exists, or when the assistant finds no class for the type.
CClass* CExprDlg::BoundClass() const {
    const int n = m_pVariable->currentIndex();
    if (n < 0 || !m_pAssist)
        return nullptr;
    return m_pAssist->FindClassOfType(m_bindable[size_t(m_pVariable->itemData(n).toInt())].nType);
}

// The type the expression has to deliver. A selected member's type takes the place of the
// variable's: for a class variable with a string member chosen the result is 1, and the "..."
// button appears. -4 means no variable is selected.
int CExprDlg::BoundValueType() const {
    const int n = m_pVariable->currentIndex();
    if (n < 0)
        return -4;
    const int nType = m_bindable[size_t(m_pVariable->itemData(n).toInt())].nType;
    CClass* pClass = BoundClass();
    if (pClass && m_pMember->currentIndex() > 0) {
        if (const CMemberVariable* p = pClass->FindMemberVariable(FromDisplay(m_pMember->currentText())))
            return p->GetType();
    }
    return nType;
}

// Rebuilds the member combo for the new variable and goes back to "(none)", dropping the earlier
// member choice. Class member i lands at combo index i + 1. For a variable without a class the
// combo is left empty, with index -1.
void CExprDlg::OnSelectBoundVariable() {
    CClass* pClass = BoundClass();
    m_pMember->clear();
    if (pClass) {
        m_pMember->addItem(kNoMember);
        for (int i = 0; i < pClass->GetMembers().GetSize(); ++i)
            m_pMember->addItem(ToDisplay(pClass->GetMembers().GetAt(i)->GetName()));
        m_pMember->setCurrentIndex(0);
    }
    UpdateValueButtons();
}

void CExprDlg::UpdateValueButtons() {
    const bool bBinding = m_bBindingMode;
    const bool bClass = bBinding && BoundClass() != nullptr;
    m_pMemberLabel->setVisible(bClass);
    m_pMember->setVisible(bClass);
    // Outside binding mode -4 matches none of the type constants, so the calls below keep the
    // widgets hidden by ShowMode hidden.
    const int nType = bBinding ? BoundValueType() : -4;
    const bool bArray = nType == kTypeArray || nType == kTypeTable;
    m_pSetValue->setVisible(bArray);
    m_pSetValue->setEnabled(bArray);
    m_pString->setVisible(bBinding && nType == kTypeString);
}

// strValue is both input and output. It is overwritten only when the dialog is accepted; on cancel
// the caller's text stays as it was and false comes back.
bool CExprDlg::EditArrayValue(CString& strValue, bool bTable, bool bReadOnly) {
    CDlgInitialArrayValues dlg(this);
    dlg.m_parse = ProjectArrayParse(m_pCanvas);
    if (bTable)
        dlg.SetTableMode();
    if (bReadOnly)
        dlg.SetReadOnly();
    dlg.SetValueText(strValue);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    strValue = dlg.GetExpressionText();
    return true;
}

void CExprDlg::OnSetValue() {
    CString value = FromDisplay(m_pEdit->text());
    const bool bTable = BoundValueType() == kTypeTable;
    // m_editArrayValue, when set, stands in for the built-in dialog and gets the same arguments,
    // so the step can run without opening a window.
    const bool bOk = m_editArrayValue ? m_editArrayValue(value, bTable, m_bReadOnly)
                                      : EditArrayValue(value, bTable, m_bReadOnly);
    // In read-only mode the editor still opens to show the value, but its result is dropped.
    if (bOk && !m_bReadOnly) {
        m_pEdit->setText(ToDisplay(value));
        m_lastText = m_pEdit->text();
    }
}

// Hands the whole expression to the string dialog, not just a selection. m_lastText follows the
// new text, so the next typed character is still seen as a single one.
void CExprDlg::OnEditString() {
    CStringDlg dlg(this);
    dlg.m_strText = FromDisplay(m_pEdit->text());
    dlg.m_bReadOnly = m_bReadOnly;
    if (dlg.exec() == QDialog::Accepted && !m_bReadOnly) {
        m_pEdit->setText(ToDisplay(dlg.m_strText));
        m_lastText = m_pEdit->text();
    }
}

// The central step after a change of text, caret or filter. chTyped and bTab tell the assistant
// whether it was caused by one typed character or by Tab; '\0' and false ask for a plain analysis.
void CExprDlg::OnChangeExpression(char chTyped, bool bTab) {
    if (!m_bInitialized || m_bUpdating)
        return;
    const CString text = FromDisplay(m_pEdit->text());
    const CExprAssist::Result result = m_pAssist->Analyze(text, m_pEdit->cursorPosition(), chTyped, bTab);
    m_bUpdating = true;
    // A completion is written back only when editing is allowed. In read-only mode the lists are
    // still updated, so the expression can be explored.
    if (result.bTextChanged && !m_bReadOnly) {
        m_pEdit->setText(ToDisplay(result.strText));
        m_pEdit->setCursorPosition(result.nCaret);
    }
    ShowResult(result);
    // Read back from the edit after a possible completion, so neither the typed-character test nor
    // the timer takes that completion for a new change.
    m_lastText = m_pEdit->text();
    m_nLastCaret = m_pEdit->cursorPosition();
    m_bUpdating = false;
}

void CExprDlg::FillDeclarationList(QListWidget* pList, const std::vector<CExprAssist::Declaration>& entries,
                                   const CString& strSelected) {
    pList->clear();
    for (const CExprAssist::Declaration& d : entries) {
        auto* pItem = new QListWidgetItem(ToDisplay(d.strName), pList);
        pItem->setToolTip(ToDisplay(d.strDescription));
        // Header lines have no function. The flag makes OnDeclarationSelected show no parameters
        // for them and OnListDoubleClick insert no name.
        if (!d.pFunction)
            pItem->setData(Qt::UserRole, true);   // a header line
    }
    // With no match the list keeps no current item. That matters beyond display, because Enter in
    // the edit accepts the dialog only when neither list has one.
    if (!strSelected.IsEmpty()) {
        const QList<QListWidgetItem*> found = pList->findItems(ToDisplay(strSelected), Qt::MatchExactly);
        if (!found.isEmpty())
            pList->setCurrentItem(found.first());
    }
}

// Shows one analysis in the labels and lists. m_pCurrent and the selected parameter row are also
// input for the next Tab, which OnTab takes from here.
void CExprDlg::ShowResult(const CExprAssist::Result& result) {
    m_pCurrent = result.pCurrent;
    m_pDeclLabel->setText(ToDisplay(result.strDeclLabel));
    const bool bActions = result.list == EDeclList::actions;
    m_pActions->setVisible(bActions);
    m_pPredicates->setVisible(!bActions);
    QListWidget* pList = bActions ? m_pActions : m_pPredicates;
    // Without the blockers, refilling and selecting would call OnDeclarationSelected, which would
    // clear the parameters and replace m_pCurrent in the middle of the update.
    QSignalBlocker blockActions(m_pActions);
    QSignalBlocker blockPredicates(m_pPredicates);
    FillDeclarationList(pList, result.declarations, result.strSelectedDeclaration);
    m_shownDeclarations = result.declarations;

    m_pVariableLabel->setText(ToDisplay(result.strVariableLabel));
    m_pVariables->clear();
    for (const CExprAssist::Variable& v : result.variables) {
        auto* pItem = new QListWidgetItem(ToDisplay(v.strName), m_pVariables);
        pItem->setToolTip(ToDisplay(v.strDescription));
        if (v.strName == result.strSelectedVariable && !result.strSelectedVariable.IsEmpty())
            m_pVariables->setCurrentItem(pItem);
    }

    m_pParamLabel->setText(ToDisplay(result.strParamLabel));
    m_pParams->clear();
    const CFunction* pShown = result.pCurrent;
    for (size_t i = 0; i < result.params.size(); ++i) {
        auto* pItem = new QListWidgetItem(ToDisplay(result.params[i]), m_pParams);
        // Tooltips come from the function's own parameters, so a display line beyond their count,
        // or a result without a function, gets none.
        if (pShown && int(i) < pShown->GetParams().GetSize())
            pItem->setToolTip(ToDisplay(pShown->GetParams().GetAt(int(i))->GetDescription()));
    }
    if (result.nSelectedParam >= 0)
        m_pParams->setCurrentRow(result.nSelectedParam);
}

// Previews the parameters of a declaration picked in the list while the expression stays
// untouched. The next analysis replaces the preview with what belongs to the caret.
void CExprDlg::OnDeclarationSelected(QListWidget* pList) {
    QListWidgetItem* pItem = pList->currentItem();
    m_pParams->clear();
    if (!pItem || pItem->data(Qt::UserRole).toBool()) {
        m_pCurrent = nullptr;
        m_pParamLabel->setText(pList == m_pActions ? "Action/Behavior Parameters:" : "Predicate Parameters:");
        return;
    }
    const CString name = FromDisplay(pItem->text());
    const CFunction* pFound = nullptr;
    // Items carry only their text, so the function is found by name among the declarations last
    // shown. Header lines are skipped, and with equal names the first one wins.
    for (const CExprAssist::Declaration& d : m_shownDeclarations)
        if (d.pFunction && d.strName == name) {
            pFound = d.pFunction;
            break;
        }
    if (!pFound)
        return;
    m_pCurrent = pFound;
    m_pParamLabel->setText(ToDisplay(pFound->GetName() + " Parameters:"));
    // No row is made current here, so until the user picks one OnTab passes -1, meaning no
    // selected parameter.
    for (int i = 0; i < pFound->GetParams().GetSize(); ++i)
        (new QListWidgetItem(ToDisplay(pFound->GetParams().GetAt(i)->GetDisplayText()), m_pParams))
            ->setToolTip(ToDisplay(pFound->GetParams().GetAt(i)->GetDescription()));
}

void CExprDlg::OnListDoubleClick(QListWidget* pList) {
    if (m_bReadOnly)
        return;
    QListWidgetItem* pItem = pList->currentItem();
    if (!pItem)
        return;
    // A variable is inserted by name. A declaration gets "()" added, so "Foo" becomes "Foo()" with
    // the caret set between the parentheses, ready for the arguments. A header line gives just
    // "()".
    if (pList == m_pVariables) {
        InsertText(FromDisplay(pItem->text()), true);
    } else if (pItem->data(Qt::UserRole).toBool()) {
        InsertText("()", true);
    } else {
        InsertText(FromDisplay(pItem->text()) + "()", true);
    }
}

void CExprDlg::InsertText(const CString& strText, bool bComplete) {
    if (m_bReadOnly)
        return;
    const CString text = FromDisplay(m_pEdit->text());
    // Without a selection both ends are the caret, a pure insertion. Three characters selected
    // from position 4 give 4 and 7, and that range is replaced. The scan below stops at nStart, so
    // selected text does not count as part of the word being typed.
    int nStart = m_pEdit->cursorPosition();
    int nEnd = nStart;
    if (m_pEdit->hasSelectedText()) {
        nStart = m_pEdit->selectionStart();
        nEnd = nStart + int(m_pEdit->selectedText().size());
    }
    // The word being typed is what the insertion completes, inside calls too.
    const CExprScan scan = ScanExpression(text, nStart);
    const CExprInsert inserted = InsertExprText(text, nStart, nEnd, strText, scan.strWord, bComplete);
    m_bUpdating = true;
    m_pEdit->setText(ToDisplay(inserted.strText));
    m_pEdit->setCursorPosition(inserted.nCaret);
    m_bUpdating = false;
    m_pEdit->setFocus();
    // setText sent no textEdited, so the lists are brought up to date here. Passing '\0' keeps the
    // insertion from being treated as typing.
    OnChangeExpression('\0', false);
}

// Returns menu entries for the caller to show, or completes the word in place and returns an empty
// list. A selection does neither. Apart from the menu in eventFilter, so the choice can be made
// without a display.
std::vector<CString> CExprDlg::OnTab() {
    if (m_pEdit->hasSelectedText())
        return {};
    const std::vector<CString> entries = m_pAssist->TabMenu(FromDisplay(m_pEdit->text()), m_pEdit->cursorPosition(),
                                                            m_pCurrent, m_pParams->currentRow());
    if (entries.empty())
        OnChangeExpression('\0', true);
    return entries;
}

bool CExprDlg::IsTyping() const {
    return m_pEdit->hasFocus();
}

bool CExprDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched != m_pEdit)
        return QDialog::eventFilter(pWatched, pEvent);
    if (pEvent->type() == QEvent::KeyPress) {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // Shift+Tab arrives as Key_Backtab and is not caught here, so it still moves the focus
        // back.
        if (pKey->key() == Qt::Key_Tab) {
            const std::vector<CString> entries = OnTab();
            if (!entries.empty() && !m_bReadOnly) {
                QMenu menu(this);
                for (const CString& e : entries)
                    menu.addAction(ToDisplay(e));
                // Beside the caret: measured from the text before it.
                const QString before = m_pEdit->text().left(m_pEdit->cursorPosition());
                const QPoint caret(m_pEdit->fontMetrics().horizontalAdvance(before) + 4, m_pEdit->height() / 2);
                const QPoint at = m_pEdit->mapToGlobal(caret + QPoint(5, 10));
                // exec gives null when the menu is dismissed, and the text then stays as it is.
                if (QAction* pChosen = menu.exec(at))
                    InsertText(FromDisplay(pChosen->text()), true);
            }
            return true;   // Tab never leaves the edit
        }
        if (pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter) {
            // A current item in the active declaration list or the variable list, such as a match
            // for the word being typed, holds Enter back, so it does not close the dialog halfway
            // through a name. The key is consumed either way and never reaches QDialog.
            if (!GetActiveDeclarationList()->currentItem() && !m_pVariables->currentItem())
                OnOK();
            return true;
        }
    } else if (pEvent->type() == QEvent::MouseButtonDblClick) {
        auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        const CString text = FromDisplay(m_pEdit->text());
        int nStart = 0;
        int nEnd = 0;
        SelectExprWordAt(text, m_pEdit->cursorPositionAt(pMouse->position().toPoint()), nStart, nEnd);
        // The range excludes nEnd while setSelection wants a length: 4 and 7 select three
        // characters. Returning true keeps Qt's own word selection from replacing this one.
        m_pEdit->setSelection(nStart, nEnd - nStart);
        return true;
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void CExprDlg::OnOK() {
    const CTypedTextCheck check;
    if (m_bReadOnly)
        return;
    m_strExpression = FromDisplay(m_pEdit->text());
    if (m_bBindingMode) {
        const int n = m_pVariable->currentIndex();
        // The dialog stays open, so the user can choose a variable and try again.
        if (n < 0) {
            AfxMessageBox("Please specify a variable.     ");
            return;
        }
        const CExprAssist::Variable& chosen = m_bindable[size_t(m_pVariable->itemData(n).toInt())];
        if (chosen.pVariable)
            m_binding.SetVariable(*chosen.pVariable);
        // Stays empty for "(none)", for no selection and for a variable without a class, which
        // also clears a member the binding had before.
        CString member;
        if (BoundClass() && m_pMember->currentIndex() > 0)
            member = FromDisplay(m_pMember->currentText());
        m_binding.SetMember(member);
        m_binding.SetExpression(m_strExpression);
        // Compared after all parts are set, so OK without a real difference leaves m_bChanged
        // false.
        m_bChanged = m_binding != m_callerBinding;
    }
    QDialog::accept();
}

// accept() and reject() both end here, so the timer stops and the size is kept however the dialog
// is closed.
void CExprDlg::done(int nResult) {
    if (m_pTimer)
        m_pTimer->stop();
    // A dialog that was never shown has no size worth keeping and must not overwrite the
    // remembered one.
    if (m_bInitialized) {
        QSize size = this->size();
        if (!m_bBindingMode)
            size.setHeight(size.height() + kExpressionModeLift);
        s_rememberedSize = size;
    }
    QDialog::done(nResult);
}
