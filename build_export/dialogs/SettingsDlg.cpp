/*
 * Shows the project settings on a Build and a Debug tab and moves them between the widgets and a
 * state object owned by the caller. The constructor initialises the state and copies it into the
 * widgets; the handlers copy the widgets back before they ask the state for a decision or a start
 * path. OK does the final transfer and checks the time-out, and stays open if that check fails.
 * RunProjectSettingsDialog supplies the project path and the packaging callback, then sets the
 * read-only mode before the dialog runs.
 */
#include "build_export/dialogs/SettingsDlg.h"

#include "build_export/dialogs/PackagingDlg.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The label names its field for screen readers, also where a button shares the
// field's row.
QLabel* BuddyLabel(const char* pszText, QWidget* pField) {
    auto* pLabel = new QLabel(QString::fromLatin1(pszText));
    pLabel->setBuddy(pField);
    // Drops the mnemonic sign and the colon, so "Connection timeout:" is announced as "Connection
    // timeout".
    pField->setAccessibleName(pLabel->text().remove('&').remove(':').trimmed());
    return pLabel;
}

// Puts the field and its button into one widget, so that they fill a single grid cell; the stretch
// of 1 gives the spare width to the field.
QWidget* WithButton(QLineEdit* pEdit, QPushButton* pButton) {
    auto* pRow = new QWidget;
    auto* pLayout = new QHBoxLayout(pRow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(pEdit, 1);
    pLayout->addWidget(pButton);
    return pRow;
}

}  // namespace

CSettingsDlg::CSettingsDlg(CSettingsDlgState& state, QWidget* pParent) : QDialog(pParent), m_state(state) {
    setWindowTitle("Project Settings");
    m_pTabs = new QTabWidget(this);

    auto* pBuild = new QWidget;
    auto* pBuildGrid = new QGridLayout(pBuild);
    m_pSimPath = new QLineEdit;
    m_pBrowseSimPath = new QPushButton("...");
    m_pBrowseSimPath->setObjectName("browseSimPath");
    m_pBrowseSimPath->setAccessibleName("Browse for the SIM file");
    m_pPackagingMode = new QComboBox;
    m_pPackagingMode->setObjectName("packagingMode");
    // The position in this list is the packaging mode number kept in the state, so reordering or
    // inserting an entry changes what an existing number means.
    m_pPackagingMode->addItems({"All behaviors in sim file", "All behaviors in individual bim files",
                                "User-specified behavior packaging"});
    m_pPackaging = new QPushButton("Packaging...");
    m_pDisplayOnlyErrors = new QCheckBox("Display only build errors");
    m_pSuppressWarnings = new QCheckBox("Suppress compile warnings");
    m_pEnableModules = new QCheckBox("Enable action/predicate modules");
    m_pEnableClasses = new QCheckBox("Enable classes");
    m_pFullBindings = new QCheckBox("Display full variable bindings");
    pBuildGrid->addWidget(BuddyLabel("Path for compiled project (SIM) file:", m_pSimPath), 0, 0, 1, 2);
    pBuildGrid->addWidget(WithButton(m_pSimPath, m_pBrowseSimPath), 1, 0, 1, 2);
    pBuildGrid->addWidget(BuddyLabel("Behavior packaging mode:", m_pPackagingMode), 2, 0, 1, 2);
    pBuildGrid->addWidget(m_pPackagingMode, 3, 0);
    pBuildGrid->addWidget(m_pPackaging, 3, 1);
    pBuildGrid->addWidget(new QLabel("Build output:"), 4, 0, 1, 2);
    pBuildGrid->addWidget(m_pDisplayOnlyErrors, 5, 0, 1, 2);
    pBuildGrid->addWidget(m_pSuppressWarnings, 6, 0, 1, 2);
    pBuildGrid->addWidget(new QLabel("Project options:"), 7, 0, 1, 2);
    pBuildGrid->addWidget(m_pEnableModules, 8, 0, 1, 2);
    pBuildGrid->addWidget(m_pEnableClasses, 9, 0, 1, 2);
    pBuildGrid->addWidget(m_pFullBindings, 10, 0, 1, 2);
    pBuildGrid->setRowStretch(11, 1);

    auto* pDebug = new QWidget;
    auto* pDebugGrid = new QGridLayout(pDebug);
    m_pExecutable = new QLineEdit;
    m_pBrowseExecutable = new QPushButton("...");
    m_pBrowseExecutable->setObjectName("browseExecutable");
    m_pBrowseExecutable->setAccessibleName("Browse for the simulation executable");
    m_pArguments = new QLineEdit;
    m_pIpAddress = new QLineEdit;
    m_pLoopback = new QCheckBox("Loopback");
    m_pTimeout = new QLineEdit;
    pDebugGrid->addWidget(BuddyLabel("Simulation executable:", m_pExecutable), 0, 0, 1, 2);
    pDebugGrid->addWidget(WithButton(m_pExecutable, m_pBrowseExecutable), 1, 0, 1, 2);
    pDebugGrid->addWidget(BuddyLabel("Command line arguments:", m_pArguments), 2, 0, 1, 2);
    pDebugGrid->addWidget(m_pArguments, 3, 0, 1, 2);
    pDebugGrid->addWidget(BuddyLabel("Server IP address:", m_pIpAddress), 4, 0, 1, 2);
    pDebugGrid->addWidget(m_pIpAddress, 5, 0);
    pDebugGrid->addWidget(m_pLoopback, 5, 1);
    pDebugGrid->addWidget(BuddyLabel("Connection timeout:", m_pTimeout), 6, 0, 1, 2);
    pDebugGrid->addWidget(m_pTimeout, 7, 0);
    pDebugGrid->setRowStretch(8, 1);

    m_pTabs->addTab(pBuild, "Build");
    m_pTabs->addTab(pDebug, "Debug");

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_pOk = pButtons->button(QDialogButtonBox::Ok);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pTabs);
    pLayout->addWidget(pButtons);

    connect(pButtons, &QDialogButtonBox::accepted, this, &CSettingsDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CSettingsDlg::reject);
    // clicked is used instead of toggled so that setChecked() in ShowValues does not run
    // OnLoopback and replace the address.
    connect(m_pLoopback, &QCheckBox::clicked, this, [this] { OnLoopback(); });
    // Connected after the items were added: the first item makes the index go from -1 to 0, and
    // the handler would write that 0 into the state.
    connect(m_pPackagingMode, &QComboBox::currentIndexChanged, this, [this] { UpdatePackagingButton(); });
    connect(m_pPackaging, &QPushButton::clicked, this, [this] {
        // The callback is optional, and calling an empty std::function throws.
        if (m_onPackaging)
            m_onPackaging();
    });
    connect(m_pBrowseExecutable, &QPushButton::clicked, this, [this] { OnBrowseExecutable(); });
    connect(m_pBrowseSimPath, &QPushButton::clicked, this, [this] { OnBrowseSimPath(); });

    // Must run before ShowValues, so that the widgets show whatever the initialisation leaves in
    // the state.
    m_state.OnInitDialog();
    ShowValues();
}

void CSettingsDlg::SetReadOnly(bool bReadOnly) {
    // Kept as a member because later updates of the address field and the packaging button enable
    // them again and must respect it.
    m_bReadOnly = bReadOnly;
    if (bReadOnly)
        setWindowTitle("Project Settings (Read-Only)");
    // The address field and the packaging button are missing from this list because each also
    // depends on the state; they are set separately below. Cancel and the tabs stay usable, so the
    // settings can still be looked through.
    for (QWidget* pWidget : std::initializer_list<QWidget*>{
             m_pSimPath, m_pBrowseSimPath, m_pPackagingMode, m_pDisplayOnlyErrors, m_pSuppressWarnings,
             m_pEnableModules, m_pEnableClasses, m_pFullBindings, m_pExecutable, m_pBrowseExecutable,
             m_pArguments, m_pLoopback, m_pTimeout, m_pOk})
        pWidget->setEnabled(!bReadOnly);
    m_pIpAddress->setEnabled(!bReadOnly && m_state.IsIpControlEnabled());
    UpdatePackagingButton();
}

// Overwrites whatever was typed. Setting the packaging mode may trigger UpdatePackagingButton,
// which just writes the same index back to the state.
void CSettingsDlg::ShowValues() {
    m_pSimPath->setText(ToDisplay(m_state.m_strSimPath));
    m_pPackagingMode->setCurrentIndex(m_state.m_nPackagingMode);
    m_pDisplayOnlyErrors->setChecked(m_state.m_bDisplayOnlyErrors != 0);
    m_pSuppressWarnings->setChecked(m_state.m_bSuppressWarnings != 0);
    m_pEnableModules->setChecked(m_state.m_bEnableModules != 0);
    m_pEnableClasses->setChecked(m_state.m_bEnableClasses != 0);
    m_pFullBindings->setChecked(m_state.m_bFullBindings != 0);
    m_pExecutable->setText(ToDisplay(m_state.m_strExecutable));
    m_pArguments->setText(ToDisplay(m_state.m_strArguments));
    m_pLoopback->setChecked(m_state.m_bLoopback != 0);
    m_pTimeout->setText(QString::number(m_state.m_nTimeout));
    // The address control holds only addresses: a text that is none shows as zeros.
    CIpFields fields;
    IpTextToFields(m_state.m_strServerAddress, fields);
    m_pIpAddress->setText(ToDisplay(IpFieldsToText(fields)));
    m_pIpAddress->setEnabled(!m_bReadOnly && m_state.IsIpControlEnabled());
    UpdatePackagingButton();
}

// Everything but the time-out, which is checked at OK only.
void CSettingsDlg::TakeValues() {
    // The server address is not taken here either: accept() reads it from its field and passes it
    // through CIpFields first.
    m_state.m_strSimPath = FromDisplay(m_pSimPath->text());
    m_state.m_nPackagingMode = m_pPackagingMode->currentIndex();
    m_state.m_bDisplayOnlyErrors = m_pDisplayOnlyErrors->isChecked();
    m_state.m_bSuppressWarnings = m_pSuppressWarnings->isChecked();
    m_state.m_bEnableModules = m_pEnableModules->isChecked();
    m_state.m_bEnableClasses = m_pEnableClasses->isChecked();
    m_state.m_bFullBindings = m_pFullBindings->isChecked();
    m_state.m_strExecutable = FromDisplay(m_pExecutable->text());
    m_state.m_strArguments = FromDisplay(m_pArguments->text());
    m_state.m_bLoopback = m_pLoopback->isChecked();
}

void CSettingsDlg::OnLoopback() {
    // Brings the state up to date with the other widgets before it reacts to the click.
    TakeValues();
    m_state.OnLoopback(m_pLoopback->isChecked());
    // Ticking the box replaces the address shown, and accept() later reads it from the field.
    // Unticking leaves the text in place as a starting point for editing.
    if (m_pLoopback->isChecked())
        m_pIpAddress->setText(CSettingsDlgState::kLoopbackAddress);
    m_pIpAddress->setEnabled(!m_bReadOnly && m_state.IsIpControlEnabled());
}

void CSettingsDlg::UpdatePackagingButton() {
    // The mode is stored first because IsPackagingEnabled() is answered by the state, not by the
    // combo box.
    m_state.m_nPackagingMode = m_pPackagingMode->currentIndex();
    m_pPackaging->setEnabled(!m_bReadOnly && m_state.IsPackagingEnabled());
}

void CSettingsDlg::OnBrowseExecutable() {
    // Makes the chooser start from the path as typed, not from the one last stored.
    TakeValues();
    // Programs here have no extension to filter on: every file is offered.
    const QString strPath = QFileDialog::getOpenFileName(
        this, "Simulation Executable", ToDisplay(ExecutableChooserStart(m_state.m_strExecutable, m_strProjectPath)),
        "All Files (*)");
    // An empty path means the chooser was cancelled; the field and the state keep the typed text.
    if (strPath.isEmpty())
        return;
    m_state.m_strExecutable = FromDisplay(strPath);
    m_pExecutable->setText(strPath);
}

void CSettingsDlg::OnBrowseSimPath() {
    TakeValues();
    const CString strStart = SimPathChooserStart(m_state.m_strSimPath, m_strProjectPath);
    QFileDialog dialog(this, "SIM File Pathname", ToDisplay(strStart), "SIM File (*.sim)");
    // Save mode lets the user name a file that does not exist yet. With the default suffix, "demo"
    // becomes "demo.sim".
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("sim");
    // Only a path is chosen here and nothing is written, so a question about overwriting would
    // mislead.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_state.m_strSimPath = FromDisplay(dialog.selectedFiles().first());
    m_pSimPath->setText(ToDisplay(m_state.m_strSimPath));
}

void CSettingsDlg::accept() {
    // The OK button is disabled when read-only; this also stops any other route to accept() from
    // changing the state.
    if (m_bReadOnly)
        return;
    TakeValues();
    CIpFields fields;
    // The address goes through the numeric fields and back, so the stored text has the form
    // IpFieldsToText() produces, whatever was typed.
    IpTextToFields(FromDisplay(m_pIpAddress->text()), fields);
    m_state.m_strServerAddress = IpFieldsToText(fields);
    // The check works on a copy, so a refused text leaves the stored time-out as it was. The other
    // settings are already in the state by then, but the dialog stays open and has not been
    // accepted.
    int32_t nTimeout = m_state.m_nTimeout;
    if (const CString strProblem = CheckTimeoutText(FromDisplay(m_pTimeout->text()), nTimeout);
        !strProblem.IsEmpty()) {
        AfxMessageBox(strProblem, MB_ICONEXCLAMATION);
        // Index 1 is the Debug tab, by the order of the addTab() calls. It is brought to the front
        // first so that the field given the focus is visible.
        m_pTabs->setCurrentIndex(1);
        m_pTimeout->setFocus();
        m_pTimeout->selectAll();
        return;
    }
    m_state.m_nTimeout = nTimeout;
    QDialog::accept();
}

// Runs the dialog inside a callback given to RunProjectSettings, which receives true only for OK.
bool RunProjectSettingsDialog(CProjectBar& bar, QWidget* pParent, bool bReadOnly) {
    return RunProjectSettings(bar, [&](CSettingsDlgState& state) {
        CSettingsDlg dialog(state, pParent);
        dialog.m_strProjectPath = bar.GetProjectPath();
        // Captures the dialog by reference, which holds because the callback is called only while
        // that dialog runs. The packaging dialog neither opens nor commits the packaging edit
        // here, unlike in RunPackagingDialog, and its result is not needed: its accept() has
        // already passed the choices on.
        dialog.m_onPackaging = [&] {
            CPackagingDlg packaging(bar, &dialog);
            packaging.exec();
        };
        dialog.SetReadOnly(bReadOnly);
        return dialog.exec() == QDialog::Accepted;
    });
}
