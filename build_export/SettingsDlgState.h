#pragma once
// What the "Project Settings" dialog edits, without the dialog: copies of the
// eleven project settings, the rules of its controls, the checks at OK, and the
// whole command (copy in, packaging edit, run, apply).
#include "platform/String.h"

#include <array>
#include <cstdint>
#include <functional>

class CProjectBar;
struct CProjectSettings;

// The four fields of a dotted IPv4 address, first field highest.
using CIpFields = std::array<int, 4>;
// Dots read as blanks, then four decimal numbers. False (and all fields 0) unless
// four numbers each from 0 to 255 are read.
bool IpTextToFields(const CString& strText, CIpFields& fields);
CString IpFieldsToText(const CIpFields& fields);   // "%d.%d.%d.%d"

// The connection time-out as typed: empty when it is an integer from 1 to 1000
// (then in nTimeout), else the message to show; the dialog stays open.
CString CheckTimeoutText(const CString& strText, int32_t& nTimeout);

// Where the browse buttons' file dialogs start (strProjectPath: the project
// file, empty for a new project). An executable given with its whole path is
// offered as it stands, else the project's folder; the compiled file as the
// compile derives it, so an empty or relative setting lies in the project's folder.
CString ExecutableChooserStart(const CString& strExecutable, const CString& strProjectPath);
CString SimPathChooserStart(const CString& strSimSetting, const CString& strProjectPath);

class CSettingsDlgState {
public:
    static constexpr const char* kLoopbackAddress = "127.0.0.1";

    // The eleven settings the project file stores.
    void FromSettings(const CProjectSettings& settings);
    void ToSettings(CProjectSettings& settings) const;
    // Any of the eleven differs (texts exactly).
    bool DiffersFrom(const CProjectSettings& settings) const;

    // Opening: "Loopback" is ticked exactly when the address is the loopback one.
    void OnInitDialog();
    // Ticking "Loopback" puts in the loopback address; unticking keeps the address.
    void OnLoopback(bool bChecked);
    bool IsIpControlEnabled() const { return !m_bLoopback; }
    // "Packaging..." only for "User-specified behavior packaging".
    bool IsPackagingEnabled() const { return m_nPackagingMode == 2; }

    CString m_strExecutable;
    CString m_strArguments;
    CString m_strSimPath;
    int32_t m_bLoopback = 0;
    int32_t m_bSuppressWarnings = 0;
    int32_t m_nTimeout = 0;
    int32_t m_nPackagingMode = -1;
    int32_t m_bDisplayOnlyErrors = 0;
    int32_t m_bEnableModules = 0;
    int32_t m_bEnableClasses = 0;
    int32_t m_bFullBindings = 0;
    CString m_strServerAddress;
};

// The "Project Settings" command. runDialog shows the dialog on the state (the
// packaging edit is open meanwhile) and returns true for OK. On OK changed
// settings are stored (the compile command is renamed, the project marked
// modified) and the packaging edits committed; Cancel keeps everything. The edit
// is always closed. Returns the dialog's answer; the caller lays out and repaints
// the canvas afterwards (element labels follow "Display full variable bindings").
bool RunProjectSettings(CProjectBar& bar, const std::function<bool(CSettingsDlgState&)>& runDialog);
