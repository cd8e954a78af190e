/*
 * Edits a private copy of one variable and assigns it to the original only when OK passes the name
 * check and the copy differs. The constructors record the kind and build empty controls; the
 * caller then sets the public inputs, and InitDialog fills the controls from the copy once.
 * Changing the type runs UpdateValueControls, which decides how the value can be entered. Array
 * and table values go from their own dialog straight into the copy, while the other fields are
 * read from the controls in accept.
 */
#include "ui/dialogs/VariableDlg.h"

#include "model/canvas/Behavior.h"
#include "model/decl/Catalog.h"
#include "model/decl/Function.h"
#include "model/decl/TypeManager.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtText.h"
#include "ui/dialogs/ArrayValuesDlg.h"
#include "ui/dialogs/StringDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The copy is made as a CParam, not as a plain CVariable, because later code casts it by m_kind.
// Each constructor has to keep m_kind and the copied type in step.
CVariableDlg::CVariableDlg(CParam* pParam, CFunction* pDeclaration, QWidget* pParent)
    : QDialog(pParent), m_kind(EVarKind::Parameter), m_pVariable(pParam),
      m_pCopy(std::make_unique<CParam>(*pParam)), m_pDeclaration(pDeclaration) {
    Build();
}

CVariableDlg::CVariableDlg(CGlobal* pGlobal, CCatalog* pCatalog, QWidget* pParent)
    : QDialog(pParent), m_kind(EVarKind::Global), m_pVariable(pGlobal),
      m_pCopy(std::make_unique<CGlobal>(*pGlobal)), m_pCatalog(pCatalog) {
    Build();
}

// Constants share the code for globals, which casts both the copy and the original to CGlobal.
CVariableDlg::CVariableDlg(CConstant* pConstant, CCatalog* pCatalog, QWidget* pParent)
    : QDialog(pParent), m_kind(EVarKind::Constant), m_pVariable(pConstant),
      m_pCopy(std::make_unique<CConstant>(*pConstant)), m_pCatalog(pCatalog) {
    Build();
}

// Here the behaviour comes in through the constructor; for a parameter the caller sets m_pBehavior
// afterwards.
CVariableDlg::CVariableDlg(CVariable* pLocal, CVariables<CVariable>* pLocals, CBehavior* pBehavior, QWidget* pParent)
    : QDialog(pParent), m_pBehavior(pBehavior), m_kind(EVarKind::Local), m_pVariable(pLocal),
      m_pCopy(std::make_unique<CVariable>(*pLocal)), m_pLocals(pLocals) {
    Build();
}

CVariableDlg::~CVariableDlg() = default;

// Only creates, places and connects the controls. The public inputs are not set yet at this point,
// so everything that depends on them waits for InitDialog.
void CVariableDlg::Build() {
    setWindowTitle("Edit Variable");
    auto* pGrid = new QGridLayout(this);
    auto* pNameLabel = new QLabel("&Name:", this);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName("name");
    pNameLabel->setBuddy(m_pName);
    auto* pTypeLabel = new QLabel("&Type:", this);
    m_pType = new QComboBox(this);
    m_pType->setObjectName("type");
    pTypeLabel->setBuddy(m_pType);
    // The text fits parameters; InitDialog replaces it for globals and constants and hides the
    // label for locals.
    m_pValueLabel = new QLabel("&Binding:", this);
    m_pDirection = new QComboBox(this);
    m_pDirection->setObjectName("direction");
    m_pValue = new QLineEdit(this);
    m_pValue->setObjectName("value");
    m_pSetInitial = new QPushButton("Set Initial Values", this);
    m_pSetInitial->setObjectName("setInitialValues");
    m_pEllipsis = new QPushButton("...", this);
    m_pEllipsis->setAccessibleName("Edit String");   // what "..." opens
    m_pEllipsis->setObjectName("ellipsis");
    auto* pDescLabel = new QLabel("&Description:", this);
    m_pDescription = new QPlainTextEdit(this);
    m_pDescription->setTabChangesFocus(true);   // Tab moves on; a keyboard user is never trapped
    m_pDescription->setObjectName("description");
    pDescLabel->setBuddy(m_pDescription);
    m_pOk = new QPushButton("OK", this);
    m_pOk->setObjectName("ok");
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton("Cancel", this);
    m_pCancel->setObjectName("cancel");

    pGrid->addWidget(pNameLabel, 0, 0);
    pGrid->addWidget(m_pName, 0, 1, 1, 3);
    pGrid->addWidget(pTypeLabel, 1, 0);
    pGrid->addWidget(m_pType, 1, 1, 1, 3);
    pGrid->addWidget(m_pValueLabel, 2, 0);
    // The controls of all kinds share one row, and those that do not suit the kind or type are
    // hidden later.
    auto* pValueRow = new QHBoxLayout;
    pValueRow->addWidget(m_pDirection);
    pValueRow->addWidget(m_pValue, 1);
    pValueRow->addWidget(m_pEllipsis);
    pValueRow->addWidget(m_pSetInitial);
    pGrid->addLayout(pValueRow, 2, 1, 1, 3);
    pGrid->addWidget(pDescLabel, 3, 0, Qt::AlignTop);
    pGrid->addWidget(m_pDescription, 3, 1, 1, 3);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    pButtons->addWidget(m_pOk);
    pButtons->addWidget(m_pCancel);
    pGrid->addLayout(pButtons, 4, 0, 1, 4);

    connect(m_pOk, &QPushButton::clicked, this, &CVariableDlg::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &CVariableDlg::reject);
    connect(m_pSetInitial, &QPushButton::clicked, this, &CVariableDlg::OnSetInitialValues);
    connect(m_pEllipsis, &QPushButton::clicked, this, &CVariableDlg::OnEllipsis);
    connect(m_pType, &QComboBox::currentIndexChanged, this, [this](int) {
        // Filling and selecting in InitDialog also fires this signal. Without the guard, opening
        // an existing array would empty the value held in the copy before the user did anything.
        if (!m_bInitialised)
            return;
        // A value typed for the old type means nothing to an array or an entity.
        if ((m_kind == EVarKind::Global || m_kind == EVarKind::Constant) && ValueControlsFor(SelectedType()).bClearValue)
            static_cast<CGlobal&>(*m_pCopy).SetInitialValue(CString());
        UpdateValueControls();
    });
}

// The index only has meaning for the list built with the same constant and parameter flags, so
// these must match the ones InitDialog passes to GetVariableTypeNames.
int CVariableDlg::SelectedType() const {
    if (!m_pTypes || m_pType->currentIndex() < 0)
        return kTypeUnresolved;
    return m_pTypes->GetParamTypeIdAt(m_pType->currentIndex(), IsConstantFlag(), IsParameterFlag());
}

// Runs once; a second call returns at once, so text the user has typed is not overwritten when
// accept calls it again.
void CVariableDlg::InitDialog() {
    if (m_bInitialised)
        return;
    m_pType->clear();
    if (m_pTypes)
        for (const CString& name : m_pTypes->GetVariableTypeNames(IsConstantFlag(), IsParameterFlag()))
            m_pType->addItem(ToDisplay(name));
    // Half as wide again as the filled list asks for: a hint of 120 gives a minimum of 180. It has
    // to follow the filling, since the hint depends on the items.
    if (m_bEnableClasses)
        m_pType->setMinimumWidth(m_pType->sizeHint().width() * 3 / 2);
    m_pSetInitial->hide();
    m_pEllipsis->hide();

    if (m_kind == EVarKind::Parameter) {
        m_pDirection->addItems({"in", "out", "in/out"});
        // The direction number doubles as the list index: 0 is "in", 1 "out", 2 "in/out".
        // Reordering the items would change what accept stores.
        m_pDirection->setCurrentIndex(static_cast<CParam&>(*m_pCopy).GetDirection());
        // A label without a buddy would show its "&" instead of underlining the key.
        m_pValueLabel->setBuddy(m_pDirection);
        m_pValue->hide();
    } else {
        m_pDirection->hide();
        if (m_kind == EVarKind::Local) {
            m_pValueLabel->hide();
            m_pValue->hide();
        } else {
            m_pValueLabel->setText(m_kind == EVarKind::Global ? "&Initial Value:" : "&Value:");
            m_pValueLabel->setBuddy(m_pValue);
            m_pValue->setText(ToDisplay(static_cast<CGlobal&>(*m_pCopy).GetInitialValue()));
        }
    }
    m_pName->setText(ToDisplay(m_pCopy->GetName()));
    m_pDescription->setPlainText(ToDisplay(DescriptionForEdit(m_pCopy->GetDescription())));

    int nType = m_pCopy->GetType();
    // Falls back to integer in the list only; the variable keeps its old type unless the user
    // presses OK.
    if (nType >= kFirstCoreUserType && (!m_pTypes || m_pTypes->GetTypeName(nType).IsEmpty())) {
        AfxMessageBox("User-defined type no longer exists.     ");
        nType = kTypeInteger;
    }
    const int nIndex = m_pTypes ? m_pTypes->GetParamTypeIndex(nType, IsConstantFlag(), IsParameterFlag()) : -1;
    m_pType->setCurrentIndex(nIndex);
    // Set after the selection above, so that the type handler reacts to the user's changes alone.
    // The value controls are therefore updated by hand on the next line.
    m_bInitialised = true;
    UpdateValueControls();

    // An empty name marks a variable that is being inserted, and such a variable stays editable
    // even with m_bReadOnly set.
    const bool bNew = m_pCopy->GetName().IsEmpty();
    setWindowTitle(ToDisplay(VariableCaption(m_kind, bNew, m_bReadOnly)));
    if (!bNew && m_bReadOnly) {
        m_pName->setReadOnly(true);
        m_pDescription->setReadOnly(true);
        m_pValue->setReadOnly(true);
        m_pType->setEnabled(false);
        m_pDirection->setEnabled(false);
        m_pOk->setEnabled(false);
        m_pCancel->setFocus();
    }
}

// Clearing the edit does not touch the copy. An array's stored value is thus still there for
// OnSetInitialValues after its text has been cleared here.
void CVariableDlg::UpdateValueControls() {
    if (m_kind != EVarKind::Global && m_kind != EVarKind::Constant)
        return;
    const CValueControls v = ValueControlsFor(SelectedType());
    if (v.bChange) {
        m_pValueLabel->setVisible(v.bValueShown);
        m_pValue->setVisible(v.bValueShown);
        if (v.bClearValue)
            m_pValue->clear();
        m_pSetInitial->setVisible(v.bSetInitialShown);
    }
    m_pEllipsis->setVisible(v.bEllipsisShown);
}

// The controls are filled here and not in the constructor, so the caller can set m_pTypes and the
// other inputs in between.
int CVariableDlg::exec() {
    InitDialog();
    return QDialog::exec();
}

// The result goes into the copy, so Cancel in this dialog still discards values accepted in the
// inner one.
void CVariableDlg::OnSetInitialValues() {
    const int nType = SelectedType();
    if (nType != kTypeArray && nType != kTypeTable)
        return;
    CDlgInitialArrayValues dlg(this);
    dlg.m_parse = m_parse;
    dlg.SetValueText(static_cast<CGlobal&>(*m_pCopy).GetInitialValue());
    if (nType == kTypeTable)
        dlg.SetTableMode();
    if (m_bReadOnly)
        dlg.SetReadOnly();
    if (dlg.exec() == QDialog::Accepted)
        static_cast<CGlobal&>(*m_pCopy).SetInitialValue(dlg.GetValueText());
}

// Changes only the value edit; the text reaches the copy in accept like typed text.
void CVariableDlg::OnEllipsis() {
    CStringDlg dlg(this);
    dlg.m_strText = FromDisplay(m_pValue->text());
    dlg.m_bReadOnly = m_bReadOnly;
    if (dlg.exec() == QDialog::Accepted)
        m_pValue->setText(ToDisplay(dlg.m_strText));
}

// A rejected name returns before the copy is changed and leaves the dialog open. After that the
// copy is completed, compared and, if different, assigned to the original.
void CVariableDlg::accept() {
    const CTypedTextCheck check;
    // Fills the controls if exec() was not called, as otherwise the empty ones would be read as
    // the user's input.
    InitDialog();
    m_strName = FromDisplay(m_pName->text());
    m_nTypeIndex = m_pType->currentIndex();
    m_nDirection = m_pDirection->currentIndex();
    m_strValue = FromDisplay(m_pValue->text());
    // Reverses DescriptionForEdit: a stored "a\r\nb" is shown as "a\nb" and becomes "a\r\nb"
    // again, so an untouched description with lines within the limit does not count as a change.
    m_strDescription = DescriptionFromEdit(FromDisplay(m_pDescription->toPlainText()));
    const int nType = SelectedType();

    CVariableNameContext context;
    context.kind = m_kind;
    context.strCurrentName = m_pVariable->GetName();
    context.pDeclaration = m_pDeclaration;
    context.pBehavior = m_pBehavior;
    context.pLocals = m_pLocals;
    context.pCatalog = m_pCatalog;
    context.pTypes = m_pTypes;
    if (CString problem = CheckVariableName(context, m_strName); !problem.IsEmpty()) {
        AfxMessageBox(problem);
        m_pName->setFocus();
        return;
    }

    m_pCopy->SetName(m_strName);
    // With no type selected the copy keeps the type it had.
    if (nType != kTypeUnresolved)
        m_pCopy->SetType(nType);
    m_pCopy->SetDescription(m_strDescription);
    switch (m_kind) {
    case EVarKind::Parameter: {
        auto& copy = static_cast<CParam&>(*m_pCopy);
        if (m_nDirection >= 0)
            copy.SetDirection(m_nDirection);
        auto& original = static_cast<CParam&>(*m_pVariable);
        // The comparison must come before the assignment, after which the two would be equal. An
        // unchanged variable is not written at all, and m_bChanged tells the caller so.
        m_bChanged = !copy.IsEqual(original);
        if (m_bChanged)
            original = copy;
        break;
    }
    case EVarKind::Global:
    case EVarKind::Constant: {
        auto& copy = static_cast<CGlobal&>(*m_pCopy);
        // Array and table values live in the copy, set by their own dialog: the
        // hidden value edit was emptied and would wipe them.
        if (nType != kTypeArray && nType != kTypeTable)
            copy.SetInitialValue(m_strValue);
        auto& original = static_cast<CGlobal&>(*m_pVariable);
        m_bChanged = !copy.IsEqual(original);
        if (m_bChanged)
            original = copy;
        break;
    }
    case EVarKind::Local:
        m_bChanged = !m_pCopy->IsEqual(*m_pVariable);
        if (m_bChanged)
            *m_pVariable = *m_pCopy;
        break;
    }
    QDialog::accept();
}
