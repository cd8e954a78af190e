#pragma once
// The File menu's recent-file entries over the four-entry list kept in the profile.
#include "ui/frame/FrameLogic.h"

#include <vector>

class CMainFrame;
class CProfile;
class QAction;
class QMenu;

class CRecentFileMenu {
public:
    CRecentFileMenu(CMainFrame& frame, CProfile& profile) : m_frame(frame), m_profile(profile) {}

    // The entries go before the placeholder, which shows while the list is empty.
    void Attach(QMenu* pFileMenu, QAction* pPlaceholder);
    void Load();
    void Save() const;
    // An opened or saved project becomes the first entry.
    void Remember(const CString& strPath);
    // Opens entry nIndex; an entry whose file is gone leaves the list.
    void Open(int nIndex);
    void SetEnabled(bool bEnabled);

    QMenu* GetMenu() const { return m_pFileMenu; }
    const CRecentFileList& GetList() const { return m_files; }

private:
    void Rebuild();

    CMainFrame& m_frame;
    CProfile& m_profile;
    CRecentFileList m_files;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pPlaceholder = nullptr;
    std::vector<QAction*> m_actions;
};
