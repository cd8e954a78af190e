/*
 * Holds an edited copy of the project settings apart from the dialog, along with the text checks
 * its controls need. RunProjectSettings drives the sequence: settings are copied into the state,
 * the dialog callback edits it, and on OK the state is compared with the project and written back
 * only if something differs. The package list is edited beside the state, not in it, and is
 * opened, applied and reset by the same command.
 */
#include "build_export/SettingsDlgState.h"

#include "build_export/Packaging.h"
#include "build_export/SimPaths.h"
#include "model/project/ProjectBar.h"
#include "platform/Path.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Reads one decimal integer as scanf's %d does: blanks, an optional sign, digits.
bool ReadInt(const char*& p, long& value) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    const char* q = p;
    // strtol reports a missing number as 0, so a digit is demanded first, after an optional sign.
    // p itself stays before the sign, which strtol has to read.
    if (*q == '+' || *q == '-')
        ++q;
    if (*q < '0' || *q > '9')
        return false;
    char* pEnd = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left from an
    // earlier call would look like an overflow here.
    errno = 0;
    value = std::strtol(p, &pEnd, 10);
    if (errno == ERANGE)
        return false;
    p = pEnd;
    return true;
}

}  // namespace

bool IpTextToFields(const CString& strText, CIpFields& fields) {
    CString strCopy = strText;
    strCopy.Replace('.', ' ');
    const char* p = strCopy.GetString();
    // Read into a local first, so the caller's fields end up either all new or all 0: for 10.0.5
    // the fourth read meets the end of the text and the three good numbers are dropped.
    CIpFields read{};
    for (int& field : read) {
        long n = 0;
        // A field past 255 would wrap to another address: refuse it instead.
        if (!ReadInt(p, n) || n < 0 || n > 255) {
            fields = {0, 0, 0, 0};
            return false;
        }
        field = int(n);
    }
    fields = read;
    return true;
}

CString IpFieldsToText(const CIpFields& fields) {
    CString strText;
    strText.Format("%d.%d.%d.%d", fields[0], fields[1], fields[2], fields[3]);
    return strText;
}

CString CheckTimeoutText(const CString& strText, int32_t& nTimeout) {
    const char* p = strText.GetString();
    long n = 0;
    if (!ReadInt(p, n))
        return "Please enter an integer.";
    // Only blanks and tabs may follow the number, so "12 " is taken while "12x" and "5.5" are
    // refused. 0 and 1001 pass here and fail the range test below; nTimeout is written only on
    // success.
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p != '\0')
        return "Please enter an integer.";
    if (n < 1 || n > 1000)
        return "Please enter an integer between 1 and 1000.";
    nTimeout = int32_t(n);
    return CString();
}

void CSettingsDlgState::FromSettings(const CProjectSettings& s) {
    m_strExecutable = s.strExecutable;
    m_strArguments = s.strArguments;
    m_strSimPath = s.strSimPath;
    m_bSuppressWarnings = s.bSuppressWarnings;
    m_nTimeout = s.nTimeout;
    m_nPackagingMode = s.nPackagingMode;
    m_bDisplayOnlyErrors = s.bDisplayOnlyErrors;
    m_bEnableModules = s.bEnableModules;
    m_bEnableClasses = s.bEnableClasses;
    m_bFullBindings = s.bFullBindings;
    m_strServerAddress = s.strServerAddress;
}

void CSettingsDlgState::ToSettings(CProjectSettings& s) const {
    s.strExecutable = m_strExecutable;
    s.strArguments = m_strArguments;
    s.strSimPath = m_strSimPath;
    s.bSuppressWarnings = m_bSuppressWarnings;
    s.nTimeout = m_nTimeout;
    s.nPackagingMode = m_nPackagingMode;
    s.bDisplayOnlyErrors = m_bDisplayOnlyErrors;
    s.bEnableModules = m_bEnableModules;
    s.bEnableClasses = m_bEnableClasses;
    s.bFullBindings = m_bFullBindings;
    s.strServerAddress = m_strServerAddress;
}

// Must name the same settings as FromSettings and ToSettings: RunProjectSettings stores no
// settings when this returns false, so one left out here would be lost when it alone was changed.
// m_bLoopback is derived from the address and takes no part.
bool CSettingsDlgState::DiffersFrom(const CProjectSettings& s) const {
    return s.strExecutable != m_strExecutable || s.strArguments != m_strArguments ||
           s.strSimPath != m_strSimPath || s.bSuppressWarnings != m_bSuppressWarnings ||
           s.nTimeout != m_nTimeout || s.nPackagingMode != m_nPackagingMode ||
           s.bDisplayOnlyErrors != m_bDisplayOnlyErrors || s.bEnableModules != m_bEnableModules ||
           s.bEnableClasses != m_bEnableClasses || s.bFullBindings != m_bFullBindings ||
           s.strServerAddress != m_strServerAddress;
}

// Reads the address, so FromSettings must have run before.
void CSettingsDlgState::OnInitDialog() { m_bLoopback = m_strServerAddress == kLoopbackAddress ? 1 : 0; }

void CSettingsDlgState::OnLoopback(bool bChecked) {
    m_bLoopback = bChecked ? 1 : 0;
    if (bChecked)
        m_strServerAddress = kLoopbackAddress;
}

bool RunProjectSettings(CProjectBar& bar, const std::function<bool(CSettingsDlgState&)>& runDialog) {
    CSettingsDlgState state;
    state.FromSettings(bar.GetSettings());
    BuildPackageList(bar);
    const bool bOk = runDialog(state);
    if (bOk) {
        if (state.DiffersFrom(bar.GetSettings())) {
            // Starts from the project's settings because ToSettings fills in only the edited ones;
            // the others pass through unchanged.
            CProjectSettings settings = bar.GetSettings();
            state.ToSettings(settings);
            bar.ApplySettings(settings);   // renames the compile command, marks modified
        }
        // Outside the comparison, because packages can change while the settings in the state stay
        // the same.
        ApplyPackageList(bar);
    }
    ResetPackages(bar);
    return bOk;
}

CString ExecutableChooserStart(const CString& strExecutable, const CString& strProjectPath) {
    return PathIsAbsolute(strExecutable) ? strExecutable : PathDirectory(strProjectPath);
}

CString SimPathChooserStart(const CString& strSimSetting, const CString& strProjectPath) {
    return MakeSimPaths(strSimSetting, strProjectPath).strSimPath;
}
