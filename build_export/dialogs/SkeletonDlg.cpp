/*
 * Shows a tree of exportable items beside a column of options and runs the export when the user
 * confirms. The choices live in m_state; TakeOptions copies the option widgets into it and
 * ShowOptions copies it back, so each handler takes, lets the state react, then shows. Tree ticks
 * go through the state too: ToggleItem changes it and ShowTicks redraws from it. m_handles links
 * each widget item to the state's tree handle, and m_bShowing keeps programmatic redraws from
 * being taken for user clicks.
 */
#include "build_export/dialogs/SkeletonDlg.h"

#include "platform/MessageBox.h"
#include "platform/qt/DesktopOpener.h"
#include "platform/qt/QtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CSkeletonDlg::CSkeletonDlg(const CCodeProject& project, const CString& strProjectPath, QWidget* pParent)
    : QDialog(pParent), m_state(project, strProjectPath) {
    setWindowTitle("Export Skeleton Code");
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    m_pTree->setAccessibleName("Actions and predicates to export");   // the tree has no label
    m_pTree->setExpandsOnDoubleClick(false);   // a double click does nothing
    m_pCpp = new QRadioButton("C++ code");
    m_pJava = new QRadioButton("Java code");
    m_pSeparateConstants = new QCheckBox("Export constants to separate file");
    m_pUserConstants = new QCheckBox("Export user-defined constants");
    m_pOpenFiles = new QCheckBox("Open files after export");
    m_pUserClasses = new QCheckBox("Export user-defined classes");

    auto* pOptions = new QVBoxLayout;
    pOptions->addWidget(m_pCpp);
    pOptions->addWidget(m_pJava);
    pOptions->addWidget(m_pSeparateConstants);
    pOptions->addWidget(m_pUserConstants);
    pOptions->addWidget(m_pOpenFiles);
    pOptions->addWidget(m_pUserClasses);
    pOptions->addStretch(1);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    pButtons->button(QDialogButtonBox::Ok)->setText("Export");
    pOptions->addWidget(pButtons);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->addWidget(m_pTree, 1);
    pLayout->addLayout(pOptions);
    resize(560, 400);

    // The default save dialog, which a caller may replace after construction. It returns an empty
    // string on cancel; paths pass through the local 8-bit encoding in both directions.
    m_chooseFile = [this](const CString& strDefault, const CString& strExtension, const CString& strFilter,
                          const CString& strTitle) {
        // "C/C++ Header File (*.h)|*.h||": the part before the first bar names the filter.
        const int nBar = strFilter.Find('|');
        // For the filter above, Left(nBar) leaves "C/C++ Header File (*.h)", and Qt takes the
        // pattern from the parentheses. Without a bar the whole text is used.
        QFileDialog dialog(this, ToDisplay(strTitle), QString::fromLocal8Bit(strDefault.GetString()),
                           ToDisplay(nBar < 0 ? strFilter : strFilter.Left(nBar)));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(ToDisplay(strExtension));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return CString();
        return CString(dialog.selectedFiles().first().toLocal8Bit().toStdString());
    };

    connect(pButtons, &QDialogButtonBox::accepted, this, &CSkeletonDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CSkeletonDlg::reject);
    // The pending ticks are taken first, because ShowOptions rewrites every option widget from the
    // state and would otherwise lose them. The signal is clicked, which setChecked does not emit,
    // so ShowOptions cannot start this handler again.
    connect(m_pCpp, &QRadioButton::clicked, this, [this] {
        TakeOptions();
        m_state.OnCppCode();
        ShowOptions();
    });
    connect(m_pJava, &QRadioButton::clicked, this, [this] {
        TakeOptions();
        m_state.OnJavaCode();
        ShowOptions();
    });
    // Qt emits itemChanged for changes made by code as well as by the user, hence the test of
    // m_bShowing.
    connect(m_pTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* pItem, int) {
        if (!m_bShowing)
            ToggleItem(pItem);
    });

    // The state must be initialised before its language flag and tree are read. The handler for
    // the chosen language then runs just as a click on its radio button would run it.
    m_state.OnInitDialog();
    if (m_state.m_bCpp)
        m_state.OnCppCode();
    else
        m_state.OnJavaCode();
    // A null parent item makes the children of TVI_ROOT the top-level items of the widget.
    FillTree(TVI_ROOT, nullptr);
    m_pTree->expandAll();
    if (QTreeWidgetItem* pActions = ItemOf(m_state.GetActionsRoot()))
        m_pTree->scrollToItem(pActions);
    ShowTicks();
    ShowOptions();
}

// Copies one level of the state's tree in sibling order and recurses into each item before going
// on to the next.
void CSkeletonDlg::FillTree(HTREEITEM hParent, QTreeWidgetItem* pParentItem) {
    const CTreeCtrl& tree = m_state.GetTree();
    for (HTREEITEM h = tree.GetChildItem(hParent); h; h = tree.GetNextSiblingItem(h)) {
        auto* pItem = pParentItem ? new QTreeWidgetItem(pParentItem) : new QTreeWidgetItem(m_pTree);
        pItem->setText(0, ToDisplay(tree.GetItemText(h)));
        pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Registered only after the text and flags are set: those calls already emit itemChanged,
        // and ToggleItem ignores an item it cannot find here. Registering earlier would toggle
        // items while the tree is being filled.
        m_handles[pItem] = h;
        FillTree(h, pItem);
    }
}

// Searches linearly, since the map is keyed the other way round; null when the handle has no item.
QTreeWidgetItem* CSkeletonDlg::ItemOf(HTREEITEM hItem) const {
    for (const auto& [pItem, h] : m_handles)
        if (h == hItem)
            return pItem;
    return nullptr;
}

void CSkeletonDlg::ToggleItem(QTreeWidgetItem* pItem) {
    const auto it = m_handles.find(pItem);
    if (it == m_handles.end())
        return;
    // Qt has already changed the pressed item's own tick, but the state decides the result. All
    // ticks are redrawn because one toggle can change other items as well.
    m_state.ToggleItem(it->second);
    ShowTicks();
    m_pTree->setFocus();
}

void CSkeletonDlg::ShowTicks() {
    // Without the flag, each setCheckState that changes a tick would come back through itemChanged
    // and toggle the state again.
    m_bShowing = true;
    for (const auto& [pItem, h] : m_handles)
        pItem->setCheckState(0, m_state.IsItemChecked(h) ? Qt::Checked : Qt::Unchecked);
    m_bShowing = false;
}

void CSkeletonDlg::ShowOptions() {
    m_pCpp->setChecked(m_state.m_bCpp);
    m_pJava->setChecked(!m_state.m_bCpp);
    m_pSeparateConstants->setChecked(m_state.m_bSeparateConstants != 0);
    m_pUserConstants->setChecked(m_state.m_bUserConstants != 0);
    m_pOpenFiles->setChecked(m_state.m_bOpenFiles != 0);
    m_pUserClasses->setChecked(m_state.m_bUserClasses != 0);
    m_pUserClasses->setEnabled(m_state.IsUserClassesEnabled());
}

// The Java button needs no reading: m_bCpp being false stands for Java.
void CSkeletonDlg::TakeOptions() {
    m_state.m_bCpp = m_pCpp->isChecked();
    m_state.m_bSeparateConstants = m_pSeparateConstants->isChecked();
    m_state.m_bUserConstants = m_pUserConstants->isChecked();
    m_state.m_bOpenFiles = m_pOpenFiles->isChecked();
    m_state.m_bUserClasses = m_pUserClasses->isChecked();
}

// Closes the dialog only when OnOK returns true. A reason given along with true is shown as a
// message, and the dialog still closes.
void CSkeletonDlg::accept() {
    TakeOptions();
    CString strReason;
    if (!m_state.OnOK(m_chooseFile, &strReason))
        return;   // the file dialog was cancelled: choices stay for another try
    if (!strReason.IsEmpty())
        AfxMessageBox(strReason, MB_ICONEXCLAMATION);
    QDialog::accept();
}

void RunSkeletonDialog(CProjectBar& bar, const CString& strProjectPath, QWidget* pParent) {
    CCodeProject project = MakeCodeProject(bar);
    // The opener runs on after the dialog: the parent hears how it ended.
    project.openFile = [pParent](const CString& strPath) { OpenWithDesktopOrSay(strPath, pParent); };
    // The opener is set before this point because the constructor hands project on to the state.
    CSkeletonDlg dialog(project, strProjectPath, pParent);
    dialog.exec();
}
