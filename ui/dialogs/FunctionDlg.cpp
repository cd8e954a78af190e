/*
 * Edits a function declaration: its name, description, parameters and, depending on its kind,
 * return type or execution modes. The constructor builds the controls and copies the declaration;
 * InitDialog fills them later, once the caller has set the optional fields. Parameter edits go to
 * the copy, and the list is rebuilt from it after each one. On OK the name is checked, then the
 * copy is compared with the declaration and assigned to it if they differ. Behaviour modes are not
 * part of the copy and are written to the declaration directly. Cancel leaves the declaration as
 * it was.
 */
#include "ui/dialogs/FunctionDlg.h"

#include "model/canvas/Behavior.h"
#include "model/decl/Catalog.h"
#include "model/canvas/DebugMode.h"
#include "model/decl/Function.h"
#include "model/decl/TypeManager.h"
#include "platform/BETreeCtrl.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtText.h"
#include "ui/dialogs/VariableChecks.h"
#include "ui/dialogs/VariableDlg.h"
#include "ui/dialogs/DialogLabels.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Shared by all dialogs of this class for the run of the program. It is invalid until the first
// ApplySize or StoreSize sets it.
QSize CFunctionDlg::s_size;

// Both pDecl and pCatalog are dereferenced here, so neither may be null. pDecl is kept and written
// on OK, so it must outlive the dialog.
CFunctionDlg::CFunctionDlg(CFunction* pDecl, CCatalog* pCatalog, int nMode, QWidget* pParent)
    : QDialog(pParent), m_pDecl(pDecl), m_pCatalog(pCatalog), m_nMode(nMode),
      m_kind(DeclarationKindOf(nMode, *pDecl, *pCatalog)), m_pCopy(std::make_unique<CFunction>(*pDecl)) {
    Build();
}

CFunctionDlg::~CFunctionDlg() = default;

void CFunctionDlg::BuildFields(QGridLayout* pGrid) {
    m_pName = new QLineEdit(this);
    pGrid->addWidget(BuddyLabel("Name:", m_pName, this), 0, 0);
    m_pName->setObjectName("name");
    pGrid->addWidget(m_pName, 0, 1);
    m_pReturnType = new QComboBox(this);
    m_pReturnType->setObjectName("returnType");
    m_pReturnType->setAccessibleName("Return type");
    pGrid->addWidget(m_pReturnType, 0, 2);
    m_pDescription = new QPlainTextEdit(this);
    m_pDescription->setTabChangesFocus(true);   // Tab moves on; a keyboard user is never trapped
    pGrid->addWidget(BuddyLabel("Description:", m_pDescription, this), 1, 0, Qt::AlignTop);
    m_pDescription->setObjectName("description");
    pGrid->addWidget(m_pDescription, 1, 1, 1, 2);
    m_pParams = new QListWidget(this);
    pGrid->addWidget(BuddyLabel("Parameters:", m_pParams, this), 2, 0, Qt::AlignTop);
    m_pParams->setObjectName("params");
    pGrid->addWidget(m_pParams, 2, 1, 1, 2);
    // Description and parameter list share the height equally.
    pGrid->setRowStretch(1, 1);
    pGrid->setRowStretch(2, 1);
    pGrid->setColumnStretch(1, 1);
}

void CFunctionDlg::BuildParamButtons(QGridLayout* pGrid) {
    auto* pParamButtons = new QHBoxLayout;
    // With auto-default off, Enter on these buttons does not trigger them, and OK remains the
    // default button.
    auto makeButton = [this](const char* pszText, const char* pszName) {
        auto* p = new QPushButton(pszText, this);
        p->setObjectName(pszName);
        p->setAutoDefault(false);
        return p;
    };
    m_pInsert = makeButton("&Insert", "insert");
    m_pDelete = makeButton("&Delete", "delete");
    m_pEdit = makeButton("&Edit", "edit");
    m_pUp = makeButton("&Up", "up");
    m_pDown = makeButton("Dow&n", "down");
    pParamButtons->addWidget(m_pInsert);
    pParamButtons->addWidget(m_pDelete);
    pParamButtons->addWidget(m_pEdit);
    pParamButtons->addStretch(1);
    pParamButtons->addWidget(m_pUp);
    pParamButtons->addWidget(m_pDown);
    pGrid->addLayout(pParamButtons, 3, 1, 1, 2);
}

// The execution and interruptibility choices, shown for behaviours only.
void CFunctionDlg::BuildBehaviorArea(QGridLayout* pGrid) {
    // The choices sit in a widget of their own so that they can be hidden together and their
    // height measured for ApplySize.
    m_pBehaviorArea = new QWidget(this);
    m_pBehaviorArea->setObjectName("behaviorArea");
    auto* pArea = new QGridLayout(m_pBehaviorArea);
    pArea->setContentsMargins(0, 10, 0, 0);
    pArea->addWidget(new QLabel("Execution:", m_pBehaviorArea), 0, 0);
    const char* execTexts[3] = {"Run &multi-tick", "Run in &one tick", "Run until &blocked"};
    const char* execNames[3] = {"execMultiTick", "execOneTick", "execUntilBlocked"};
    // All five radio buttons have the same parent, so without separate groups Qt would let just
    // one of them be checked, across both rows.
    auto* pExecGroup = new QButtonGroup(this);
    // The order here must match the switch in InitBehaviorArea and the execModes table in accept,
    // which both go by index.
    for (int i = 0; i < 3; ++i) {
        m_pExec[i] = new QRadioButton(execTexts[i], m_pBehaviorArea);
        m_pExec[i]->setObjectName(execNames[i]);
        pExecGroup->addButton(m_pExec[i]);
        pArea->addWidget(m_pExec[i], 0, i + 1);
    }
    pArea->addWidget(new QLabel("Interruptibility:", m_pBehaviorArea), 1, 0);
    const char* intTexts[2] = {"In&terruptible", "&Non-interruptible"};
    const char* intNames[2] = {"interruptible", "nonInterruptible"};
    auto* pIntGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        m_pInterrupt[i] = new QRadioButton(intTexts[i], m_pBehaviorArea);
        m_pInterrupt[i]->setObjectName(intNames[i]);
        pIntGroup->addButton(m_pInterrupt[i]);
        pArea->addWidget(m_pInterrupt[i], 1, i + 1);
    }
    pGrid->addWidget(m_pBehaviorArea, 4, 0, 1, 3);
}

void CFunctionDlg::BuildButtons(QGridLayout* pGrid) {
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    m_pOk = new QPushButton("OK", this);
    m_pOk->setObjectName("ok");
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton("Cancel", this);
    m_pCancel->setObjectName("cancel");
    m_pCancel->setAutoDefault(false);
    pButtons->addWidget(m_pOk);
    pButtons->addWidget(m_pCancel);
    pGrid->addLayout(pButtons, 5, 0, 1, 3);
}

void CFunctionDlg::ConnectButtons() {
    connect(m_pOk, &QPushButton::clicked, this, &CFunctionDlg::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &CFunctionDlg::reject);
    connect(m_pInsert, &QPushButton::clicked, this, &CFunctionDlg::OnInsert);
    connect(m_pEdit, &QPushButton::clicked, this, &CFunctionDlg::OnEdit);
    connect(m_pDelete, &QPushButton::clicked, this, &CFunctionDlg::OnDelete);
    connect(m_pUp, &QPushButton::clicked, this, &CFunctionDlg::OnUp);
    connect(m_pDown, &QPushButton::clicked, this, &CFunctionDlg::OnDown);
    connect(m_pParams, &QListWidget::itemDoubleClicked, this, [this] {
        if (!m_bReadOnly)
            OnEdit();
    });
}

// The fields and buttons must exist before ConnectButtons, which uses their pointers.
void CFunctionDlg::Build() {
    setSizeGripEnabled(true);
    setMinimumSize(365, 325);
    auto* pGrid = new QGridLayout(this);
    BuildFields(pGrid);
    BuildParamButtons(pGrid);
    BuildBehaviorArea(pGrid);
    BuildButtons(pGrid);
    ConnectButtons();
}

// The combo is filled for predicates when a type manager is set, and hidden otherwise. The list,
// the index lookup here and the id lookup in accept are all called with the same false argument,
// so that an index means the same entry in each.
void CFunctionDlg::InitReturnType() {
    m_bPredicate = m_kind == EDeclKind::Predicate;
    if (m_bPredicate && m_pTypes) {
        for (const CString& name : m_pTypes->GetReturnTypeNames(false))
            m_pReturnType->addItem(ToDisplay(name));
        // A predicate whose type is void is shown as boolean, and pressing OK then stores the
        // selected entry's type, which counts as a change.
        int nType = m_pCopy->GetReturnType();
        if (nType == kTypeVoid)
            nType = kTypeBoolean;
        const int nIndex = m_pTypes->GetReturnTypeIndex(nType, false);
        if (nIndex < 0) {
            CString message;
            message.Format("User-defined return type '%d' no longer exists.     ", nType);
            AfxMessageBox(message);
        }
        // A negative index leaves the combo without a selection. Unless the user picks an entry,
        // accept then skips SetReturnType and the stored type id is kept.
        m_pReturnType->setCurrentIndex(nIndex);
    } else {
        m_pReturnType->hide();
    }
}

// The modes are read from the declaration itself, because m_pCopy is a plain CFunction and does
// not carry them. A mode that matches no case leaves its row unchecked, and accept then leaves
// that mode alone.
void CFunctionDlg::InitBehaviorArea() {
    auto* pBehavior = dynamic_cast<CBehavior*>(m_pDecl);
    if (m_kind == EDeclKind::Behavior && pBehavior) {
        switch (pBehavior->GetExecMode()) {
        case kExecMultiTick: m_pExec[0]->setChecked(true); break;
        case kExecOneTick: m_pExec[1]->setChecked(true); break;
        case kExecUntilBlocked: m_pExec[2]->setChecked(true); break;
        default: break;
        }
        if (pBehavior->GetInterruptMode() == kInterruptible)
            m_pInterrupt[0]->setChecked(true);
        else if (pBehavior->GetInterruptMode() == kNonInterruptible)
            m_pInterrupt[1]->setChecked(true);
    } else {
        m_pBehaviorArea->hide();
    }
}

// What keeps the declaration from being edited.
CDeclReadOnlyState CFunctionDlg::ReadOnlyState() const {
    CDeclReadOnlyState state;
    state.bDeclReadOnly = m_pDecl->IsCore();
    // The flags are optional; without them these three states keep their defaults.
    if (m_pReadOnlyFlags) {
        state.bBaseDatReadOnly = m_pReadOnlyFlags->IsBaseDatReadOnly();
        state.bProjectApdReadOnly = m_pReadOnlyFlags->IsProjectApdReadOnly();
        state.bDqxReadOnly = m_pReadOnlyFlags->IsDqxReadOnly();
    }
    if (const CModule* pModule = m_pCatalog->GetModules().FindModuleOf(m_pDecl))
        state.bModuleReadOnly = pModule->IsReadOnly();
    state.bDebugMode = IsDebugMode();
    return state;
}

// Nothing can be changed; Cancel is the default button.
void CFunctionDlg::ShowReadOnly() {
    // Disabling OK is not the sole barrier: accept and the parameter handlers also test
    // m_bReadOnly.
    m_pOk->setEnabled(false);
    m_pReturnType->setEnabled(false);
    m_pParams->clearSelection();
    m_pParams->setCurrentRow(-1);
    m_pParams->setEnabled(false);
    for (QPushButton* p : {m_pInsert, m_pDelete, m_pEdit, m_pUp, m_pDown})
        p->setEnabled(false);
    for (QAbstractButton* p : m_pExec)
        p->setEnabled(false);
    for (QAbstractButton* p : m_pInterrupt)
        p->setEnabled(false);
    m_pName->setReadOnly(true);
    m_pDescription->setReadOnly(true);
    m_pOk->setDefault(false);
    m_pCancel->setDefault(true);
    m_pCancel->setFocus();
}

// The size is remembered with the behaviour area; other kinds open shorter by it.
void CFunctionDlg::ApplySize() {
    adjustSize();
    const int nArea = m_pBehaviorArea->sizeHint().height();
    // The first size is the layout's hint plus some room. For a predicate with a hinted height of
    // 400 and an area of 60, the stored height is 400 + 70 + 60 = 530. The dialog opens at 530 -
    // 60 = 470, and a behaviour opened next gets the full 530.
    if (!s_size.isValid())
        s_size = QSize(sizeHint().width() + 40,
                       sizeHint().height() + 70 + (m_kind == EDeclKind::Behavior ? 0 : nArea));
    const int nHeight = s_size.height() - (m_kind == EDeclKind::Behavior ? 0 : nArea);
    resize(std::max(s_size.width(), 365), std::max(nHeight, 325));
}

// Runs once, from exec or accept, and not from the constructor, so that the caller can first set
// the type manager, the read-only flags and the class option. Nothing set later reaches the
// controls filled here.
void CFunctionDlg::InitDialog() {
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    CString caption = DeclarationCaption(m_nMode, m_kind);
    m_pName->setText(ToDisplay(m_pCopy->GetName()));

    InitReturnType();

    m_pDescription->setPlainText(ToDisplay(DescriptionForEdit(m_pCopy->GetDescription())));
    // The read-only state is not known yet, so this selects a row and enables the buttons;
    // ShowReadOnly undoes both and therefore has to come later.
    RefillParams(0);

    InitBehaviorArea();

    const CString suffix = DeclarationReadOnlySuffix(ReadOnlyState(), m_kind);
    // Read-only is derived from the title suffix, so the title and the locked controls cannot
    // disagree.
    m_bReadOnly = !suffix.IsEmpty();
    setWindowTitle(ToDisplay(caption + suffix));
    if (m_bReadOnly)
        ShowReadOnly();
    ApplySize();
}

// The reverse of ApplySize: a predicate closed at height 500 with an area of 60 stores 560, and
// the next predicate opens at 500 again. A dialog that was never initialised stores nothing, so
// its unadjusted size does not replace the remembered one.
void CFunctionDlg::StoreSize() {
    if (!m_bInitialised)
        return;
    const int nArea = m_kind == EDeclKind::Behavior ? 0 : m_pBehaviorArea->sizeHint().height();
    s_size = QSize(width(), height() + nArea);
}

int CFunctionDlg::exec() {
    InitDialog();
    return QDialog::exec();
}

// Rebuilds the whole list from the copy, so list rows and parameter indexes always agree
// afterwards. The row is clamped: after deleting row 2 of three, two remain and row 1 is selected.
// An empty list has no current row.
void CFunctionDlg::RefillParams(int nSelect) {
    m_pParams->clear();
    for (const auto& pParam : m_pCopy->GetParams())
        m_pParams->addItem(ToDisplay(pParam->GetDisplayText()));
    if (m_pParams->count() > 0 && !m_bReadOnly)
        m_pParams->setCurrentRow(std::clamp(nSelect, 0, m_pParams->count() - 1));
    UpdateParamButtons();
}

// Up and Down stay enabled on the first and last row too; OnUp and OnDown ignore a move past the
// end.
void CFunctionDlg::UpdateParamButtons() {
    const bool bAny = m_pParams->count() > 0 && !m_bReadOnly;
    for (QPushButton* p : {m_pEdit, m_pDelete, m_pUp, m_pDown})
        p->setEnabled(bAny);
}

// The new parameter belongs to this method until the inner dialog is accepted; on Cancel it is
// destroyed and the copy is unchanged. Once added, it is the last one and gets selected.
void CFunctionDlg::OnInsert() {
    if (m_bReadOnly)
        return;
    auto pParam = std::make_unique<CParam>();
    CVariableDlg dlg(pParam.get(), m_pCopy.get(), this);
    dlg.m_pTypes = m_pTypes;
    dlg.m_bEnableClasses = m_bEnableClasses;
    dlg.m_pBehavior = dynamic_cast<CBehavior*>(m_pDecl);   // its locals may not be shadowed
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_pCopy->GetParams().Add(std::move(pParam));
    RefillParams(m_pCopy->GetParams().GetSize() - 1);
}

// Works on the copy's own parameter, so cancelling the outer dialog still discards the edit. The
// list is refilled on OK because the display text may have changed.
void CFunctionDlg::OnEdit() {
    const int nRow = m_pParams->currentRow();
    CParam* pParam = m_pCopy->GetParams().GetAt(nRow);
    if (m_bReadOnly || !pParam)
        return;
    CVariableDlg dlg(pParam, m_pCopy.get(), this);
    dlg.m_pTypes = m_pTypes;
    dlg.m_bEnableClasses = m_bEnableClasses;
    dlg.m_pBehavior = dynamic_cast<CBehavior*>(m_pDecl);
    if (dlg.exec() == QDialog::Accepted)
        RefillParams(nRow);
}

void CFunctionDlg::OnDelete() {
    const int nRow = m_pParams->currentRow();
    CParam* pParam = m_pCopy->GetParams().GetAt(nRow);
    if (m_bReadOnly || !pParam)
        return;
    m_pCopy->GetParams().Remove(pParam);
    RefillParams(nRow);   // the same index, or the new last line
}

void CFunctionDlg::OnUp() {
    const int nRow = m_pParams->currentRow();
    auto& params = m_pCopy->GetParams();
    // The test nRow <= 0 covers both the first row and -1, which means that no row is selected.
    if (m_bReadOnly || nRow <= 0 || nRow >= params.GetSize())
        return;
    // Detach hands over ownership, so the parameter survives being taken out of the list and is
    // put back as the same object.
    auto pParam = params.Detach(params.GetAt(nRow));
    params.InsertAt(nRow - 1, std::move(pParam));
    RefillParams(nRow - 1);
}

void CFunctionDlg::OnDown() {
    const int nRow = m_pParams->currentRow();
    auto& params = m_pCopy->GetParams();
    if (m_bReadOnly || nRow < 0 || nRow >= params.GetSize() - 1)
        return;
    auto pParam = params.Detach(params.GetAt(nRow));
    // The index counts after the removal: moving A in A, B, C leaves B, C, and inserting at 1
    // gives B, A, C.
    params.InsertAt(nRow + 1, std::move(pParam));
    RefillParams(nRow + 1);
}

void CFunctionDlg::accept() {
    const CTypedTextCheck check;
    // Makes sure the controls are filled when accept is called without exec; otherwise empty
    // fields would be read as the user's input.
    InitDialog();
    if (m_bReadOnly)
        return;
    m_strName = FromDisplay(m_pName->text());
    m_strDescription = DescriptionFromEdit(FromDisplay(m_pDescription->toPlainText()));
    // The check comes before anything is written, so a refused name leaves both the copy and the
    // declaration unchanged and the dialog open. The old name is passed along with the new one.
    if (CString problem = CheckDeclarationName(m_kind, m_strName, m_pDecl->GetName(), *m_pCatalog);
        !problem.IsEmpty()) {
        AfxMessageBox(problem);
        m_pName->setFocus();
        return;
    }
    m_pCopy->SetName(m_strName);
    if (m_bPredicate && m_pTypes && m_pReturnType->currentIndex() >= 0)
        m_pCopy->SetReturnType(m_pTypes->GetReturnTypeIdAt(m_pReturnType->currentIndex(), false));
    m_pCopy->SetDescription(m_strDescription);
    // Both comparisons must come before Assign, after which the copy and the declaration would no
    // longer differ.
    m_bChanged = !m_pCopy->IsEqual(*m_pDecl);
    m_bParamsChanged = !m_pCopy->GetParams().IsEqual(m_pDecl->GetParams());
    if (m_bChanged)
        m_pDecl->Assign(*m_pCopy);   // the declaration's fields only: a behaviour keeps its canvases

    // Assign does not cover the modes, so they are set on the behaviour here. Each is written just
    // when it differs, which keeps m_bChanged false if the user presses OK without changing
    // anything.
    if (auto* pBehavior = dynamic_cast<CBehavior*>(m_pDecl); pBehavior && m_kind == EDeclKind::Behavior) {
        const int execModes[3] = {kExecMultiTick, kExecOneTick, kExecUntilBlocked};
        for (int i = 0; i < 3; ++i) {
            if (m_pExec[i]->isChecked() && pBehavior->GetExecMode() != execModes[i]) {
                pBehavior->SetExecMode(execModes[i]);
                m_bChanged = true;
            }
        }
        for (int i = 0; i < 2; ++i) {
            // The button's index is itself the stored value, so the order of the two buttons must
            // match the values of kInterruptible and kNonInterruptible.
            if (m_pInterrupt[i]->isChecked() && pBehavior->GetInterruptMode() != i) {
                pBehavior->SetInterruptMode(i);
                m_bChanged = true;
            }
        }
    }
    StoreSize();
    QDialog::accept();
}

// The size is remembered on Cancel as well. The edited copy is simply dropped with the dialog.
void CFunctionDlg::reject() {
    StoreSize();
    QDialog::reject();
}
