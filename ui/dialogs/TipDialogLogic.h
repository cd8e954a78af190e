#pragma once
// What the "Tip of the Day" dialog does without a display: reading tips.txt one
// tip at a time, and remembering in the profile's "Tip" section where it stopped
// and whether tips are shown at start-up.
#include "platform/String.h"

#include <cstdio>

class CProfile;

extern const char* const kTipSection;          // "Tip"
extern const char* const kTipStartUpEntry;     // "StartUp": 0 shows tips at start-up
extern const char* const kTipFilePosEntry;     // "FilePos": byte offset of the next tip
extern const char* const kTipTimeStampEntry;   // "TimeStamp": ctime of tips.txt
extern const char* const kTipsFileName;        // "tips.txt"
extern const char* const kTipsMissingText;     // "Tips file does not exist in the prescribed directory"
extern const char* const kTipsTroubleText;     // "Trouble reading the tips file"
extern const char* const kTipHeadingText;      // "Did you know..."

// Whether the dialog is shown when the editor starts.
bool ShowTipsAtStartup(const CProfile& profile);

class CTipState {
public:
    // Reads the profile, opens tips.txt in the folder and loads the first tip.
    CTipState(CProfile& profile, const CString& strProgramDir);
    // Stores where the next tip starts.
    ~CTipState();
    CTipState(const CTipState&) = delete;
    CTipState& operator=(const CTipState&) = delete;

    bool IsFileOpen() const { return m_pStream != nullptr; }
    // "&Next Tip" works only with a file that holds a tip.
    bool CanShowNext() const { return m_pStream != nullptr && m_bHasTips; }
    void NextTip() { GetNextTipString(m_strTip); }
    // "&Close": the check box's state becomes the stored option.
    void StoreStartup(bool bStartup);

    // The next tip line, without its line end; the file wraps around to its
    // first tip. False (and empty) when the file holds no tip at all.
    bool GetNextTipString(CString& strNext);

    bool m_bStartup = true;
    CString m_strTip;

private:
    void ReportTrouble();

    CProfile& m_profile;
    std::FILE* m_pStream = nullptr;
    bool m_bHasTips = true;
    bool m_bTroubleShown = false;
};
