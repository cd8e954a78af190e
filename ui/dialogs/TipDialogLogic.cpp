#include "ui/dialogs/TipDialogLogic.h"

#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/Profile.h"

#include <ctime>
#include <sys/stat.h>

const char* const kTipSection = "Tip";
const char* const kTipStartUpEntry = "StartUp";
const char* const kTipFilePosEntry = "FilePos";
const char* const kTipTimeStampEntry = "TimeStamp";
const char* const kTipsFileName = "tips.txt";
const char* const kTipsMissingText = "Tips file does not exist in the prescribed directory";
const char* const kTipsTroubleText = "Trouble reading the tips file";
const char* const kTipHeadingText = "Did you know...";

namespace {

// The read buffer of a line: a longer line comes out in pieces of 999.
constexpr int kTipBufferSize = 1000;

// Lines that start like this are comments or empty; "\r" is the empty line of a
// file written with CR LF.
bool IsSkippedLine(const char* pszLine) {
    const char c = pszLine[0];
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';' || c == '\0';
}

CString ModificationStamp(std::FILE* pStream) {
    struct stat st {};
    if (fstat(fileno(pStream), &st) != 0)
        return CString();
    const std::time_t t = st.st_mtime;
    CString stamp(std::ctime(&t));
    stamp.TrimRight();
    return stamp;
}

}  // namespace

bool ShowTipsAtStartup(const CProfile& profile) { return profile.GetProfileInt(kTipSection, kTipStartUpEntry, 0) == 0; }

CTipState::CTipState(CProfile& profile, const CString& strProgramDir) : m_profile(profile) {
    m_bStartup = ShowTipsAtStartup(profile);
    long nOffset = profile.GetProfileInt(kTipSection, kTipFilePosEntry, 0);

    m_pStream = std::fopen(PathJoin(strProgramDir, kTipsFileName).GetString(), "rb");
    if (!m_pStream) {
        m_strTip = kTipsMissingText;
        return;
    }
    // A changed file starts again from its first tip.
    const CString stamp = ModificationStamp(m_pStream);
    if (stamp != profile.GetProfileString(kTipSection, kTipTimeStampEntry)) {
        nOffset = 0;
        profile.WriteProfileString(kTipSection, kTipTimeStampEntry, stamp);
    }
    if (nOffset < 0 || std::fseek(m_pStream, nOffset, SEEK_SET) != 0) {
        ReportTrouble();
        std::rewind(m_pStream);
        return;
    }
    GetNextTipString(m_strTip);
}

CTipState::~CTipState() {
    if (!m_pStream)
        return;
    const long nOffset = std::ftell(m_pStream);
    if (nOffset >= 0 && nOffset <= 0x7FFFFFFF)
        m_profile.WriteProfileInt(kTipSection, kTipFilePosEntry, int(nOffset));
    std::fclose(m_pStream);
}

void CTipState::StoreStartup(bool bStartup) {
    m_bStartup = bStartup;
    m_profile.WriteProfileInt(kTipSection, kTipStartUpEntry, bStartup ? 0 : 1);
}

void CTipState::ReportTrouble() {
    // Once per dialog: a file that keeps failing must not bury the user in boxes.
    if (m_bTroubleShown)
        return;
    m_bTroubleShown = true;
    AfxMessageBox(kTipsTroubleText);
}

bool CTipState::GetNextTipString(CString& strNext) {
    strNext.Empty();
    if (!m_pStream)
        return false;
    char buffer[kTipBufferSize];
    // One wrap at most: a file without any tip line must not keep us reading.
    bool bWrapped = false;
    for (;;) {
        if (!std::fgets(buffer, kTipBufferSize, m_pStream)) {
            if (bWrapped) {
                m_bHasTips = false;
                return false;
            }
            bWrapped = true;
            std::clearerr(m_pStream);
            if (std::fseek(m_pStream, 0, SEEK_SET) != 0) {
                ReportTrouble();
                return false;
            }
            continue;
        }
        if (IsSkippedLine(buffer))
            continue;
        strNext = buffer;
        // The line end would show as a stray character.
        strNext.TrimRight("\r\n");
        m_bHasTips = true;
        return true;
    }
}
