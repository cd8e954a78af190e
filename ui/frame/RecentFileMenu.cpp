/*
 * Keeps the File menu's actions in step with a recent-file list stored in the profile. Loading,
 * remembering a path or dropping a dead one changes the list, then rebuilds the actions from
 * scratch. Attach has to come first, since without a menu the list still changes but no actions
 * are made.
 */
#include "ui/frame/RecentFileMenu.h"

#include "model/canvas/DebugMode.h"
#include "platform/File.h"
#include "ui/frame/FrameDialogs.h"
#include "ui/frame/MainFrame.h"

#include <QAction>
#include <QMenu>

void CRecentFileMenu::Attach(QMenu* pFileMenu, QAction* pPlaceholder) {
    m_pFileMenu = pFileMenu;
    m_pPlaceholder = pPlaceholder;
}

void CRecentFileMenu::Load() {
    m_files.Load(m_profile);
    Rebuild();
}

void CRecentFileMenu::Save() const { m_files.Save(m_profile); }

void CRecentFileMenu::Remember(const CString& strPath) {
    m_files.Add(strPath);
    m_files.Save(m_profile);
    Rebuild();
}

void CRecentFileMenu::Rebuild() {
    if (!m_pFileMenu)
        return;
    for (QAction* pAction : m_actions)
        delete pAction;
    m_actions.clear();
    const std::vector<CString>& files = m_files.GetFiles();
    // Inserting each action before the placeholder keeps list order: index 0 shows "&1 " and
    // carries ID_FILE_MRU_FILE1.
    for (int i = 0; i < int(files.size()); ++i) {
        auto* pAction = new QAction(QString("&%1 ").arg(i + 1) + DisplayPath(files[size_t(i)]), m_pFileMenu);
        pAction->setData(ID_FILE_MRU_FILE1 + UINT(i));
        QObject::connect(pAction, &QAction::triggered, &m_frame, [this, i] { Open(i); });
        m_pFileMenu->insertAction(m_pPlaceholder, pAction);
        m_actions.push_back(pAction);
    }
    m_pPlaceholder->setVisible(files.empty());
}

void CRecentFileMenu::Open(int nIndex) {
    if (IsDebugMode() || nIndex < 0 || nIndex >= int(m_files.GetFiles().size()))
        return;
    const CString strPath = m_files.GetFiles()[size_t(nIndex)];
    // A file that fails to open but still exists keeps its entry.
    if (!m_frame.FileOpen(strPath) && !FileExists(strPath.GetString())) {
        m_files.Remove(nIndex);
        m_files.Save(m_profile);
        Rebuild();
    }
}

// Touches the present actions only; those Rebuild makes later start enabled.
void CRecentFileMenu::SetEnabled(bool bEnabled) {
    for (QAction* pAction : m_actions)
        pAction->setEnabled(bEnabled);
}
