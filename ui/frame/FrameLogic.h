#pragma once
// What the main frame decides, without a display: its size on a screen, the
// texts of its title, the back and forward history, the behaviour combo's
// prefix search, the close prompt, the recent-file list and the help file.
#include "platform/Geometry.h"
#include "platform/String.h"

#include <vector>

class CBindings;
class CProfile;

// The window's first placement on a screen of that size.
CRect MainWindowRect(int nScreenWidth, int nScreenHeight);
// That placement (the client area) kept within the screen's free area, with
// nCaption pixels above it for the title bar: a screen too small for it (a
// large scale factor) gets a smaller window, never one reaching past an edge.
CRect FitOnScreen(const CRect& rect, const CRect& available, int nCaption);

// "Orvalent - [Main]", with " (Read-Only)" after the name; "Orvalent" without a behaviour.
CString MakeFrameTitle(const CString& strBehavior, bool bReadOnly);
// The project name, with ".dqx" once the project has a path.
CString MakeDocumentTitle(const CString& strProjectName, bool bHasPath);
// The window caption: the document title, " - ", the frame title.
CString MakeWindowCaption(const CString& strDocumentTitle, const CString& strFrameTitle);

// The name the close prompt shows: the bare file title of the path, else the
// document title's, else "Untitled".
CString SavePromptName(const CString& strPath, const CString& strTitle);
CString SavePromptText(const CString& strName);   // "Save changes to project 'Demo'?"

// Behaviour names to go back and forward to, oldest first, at most ten each.
class CNavigationHistory {
public:
    static constexpr int kMaxEntries = 10;

    const std::vector<CString>& GetBack() const { return m_back; }
    const std::vector<CString>& GetForward() const { return m_forward; }
    bool HasBack() const { return !m_back.empty(); }
    bool HasForward() const { return !m_forward.empty(); }
    void Clear();

    // Leaving strCurrent for another behaviour; with bRecord it joins Back and
    // Forward is emptied. Both lists keep their newest ten.
    void Leave(const CString& strCurrent, bool bRecord);
    // Back (32821) and Forward (32822): the name to show; empty when there is none.
    CString GoBack(const CString& strCurrent);
    CString GoForward(const CString& strCurrent);
    // The drop-down menus list most recent first, numbered from 1: entry k.
    CString PickBack(const CString& strCurrent, int k);
    CString PickForward(const CString& strCurrent, int k);

    // Every occurrence follows a deleted or renamed behaviour.
    void Remove(const CString& strName);
    void Rename(const CString& strOld, const CString& strNew);

private:
    static void Trim(std::vector<CString>& list);
    static CString Pick(std::vector<CString>& from, std::vector<CString>& to, const CString& strCurrent, int k);

    std::vector<CString> m_back;
    std::vector<CString> m_forward;
};

// The first of the sorted names that begins with strTyped in any case (at most
// 249 characters of it count); -1 when none. An empty text finds the first name.
int FindBehaviorByPrefix(const std::vector<CString>& sortedNames, const CString& strTyped);
// The names sorted as the behaviour combo shows them: case-insensitively.
void SortBehaviorNames(std::vector<CString>& names);

// The four-entry recent-file list, kept in the profile's "Recent File List"
// section as "File1" to "File4", newest first.
class CRecentFileList {
public:
    static constexpr int kSize = 4;

    void Load(const CProfile& profile);
    void Save(CProfile& profile) const;
    // The path becomes the first entry; an earlier entry of it goes.
    void Add(const CString& strPath);
    void Remove(int nIndex);
    const std::vector<CString>& GetFiles() const { return m_files; }

private:
    std::vector<CString> m_files;
};

// The bindings combo for the selected canvas object's bindings (null: nothing
// selected): its items, and the text the binding edit starts with.
struct CBindingsComboState {
    std::vector<CString> items;
    CString strEdit;
    bool bEnabled = false;
};
CBindingsComboState MakeBindingsComboState(const CBindings* pBindings, bool bDebugMode, bool bReadOnly);
// What the toolbar edits hand out: the first line, at most 2499 characters.
CString FirstEditLine(const CString& strText);

// The help file in the program's folder, and the message when it cannot be shown.
CString HelpFilePath(const CString& strProgramDir);
CString HelpMissingText(const CString& strPath);     // "Cannot find " + path + five blanks

// The warnings of the activation check for a modified file that became read-only.
extern const char* const kDqxNowReadOnly;
extern const char* const kTpdNowReadOnly;
