#pragma once
// The "Project Settings" dialog: a thin view of CSettingsDlgState on two pages,
// "Build" and "Debug". The state holds the values before exec() and the results
// after OK; the rules are the state's.
#include "build_export/SettingsDlgState.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class CProjectBar;

class CSettingsDlg : public QDialog {
public:
    explicit CSettingsDlg(CSettingsDlgState& state, QWidget* pParent = nullptr);

    // "Packaging...": runs the packaging dialog on the open packaging edit.
    std::function<void()> m_onPackaging;
    // The project file (empty for a new project): the browse buttons start beside it.
    CString m_strProjectPath;
    // The project file cannot be written: the title says so and nothing can be changed.
    void SetReadOnly(bool bReadOnly);

    void accept() override;

    // The controls, for the frame's tests and ours.
    QTabWidget* m_pTabs;
    QLineEdit* m_pSimPath;
    QPushButton* m_pBrowseSimPath;
    QComboBox* m_pPackagingMode;
    QPushButton* m_pPackaging;
    QCheckBox* m_pDisplayOnlyErrors;
    QCheckBox* m_pSuppressWarnings;
    QCheckBox* m_pEnableModules;
    QCheckBox* m_pEnableClasses;
    QCheckBox* m_pFullBindings;
    QLineEdit* m_pExecutable;
    QPushButton* m_pBrowseExecutable;
    QLineEdit* m_pArguments;
    QLineEdit* m_pIpAddress;
    QCheckBox* m_pLoopback;
    QLineEdit* m_pTimeout;
    QPushButton* m_pOk;

private:
    void ShowValues();
    void TakeValues();
    void OnLoopback();
    void OnBrowseExecutable();
    void OnBrowseSimPath();
    void UpdatePackagingButton();

    CSettingsDlgState& m_state;
    bool m_bReadOnly = false;
};

// The "&Project Settings..." command: the settings dialog over the project bar,
// with "Packaging..." running the "Behavior Packaging" dialog. True for OK; the
// caller then lays out and repaints the canvas.
bool RunProjectSettingsDialog(CProjectBar& bar, QWidget* pParent, bool bReadOnly = false);
