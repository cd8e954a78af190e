#pragma once
// The frame's side of the command table: one QAction per row (with its keys, so
// accelerators work without a menu), the menu bar built from the menu tables,
// and the grey and check states kept in step with the frame.
#include "ui/frame/Commands.h"

#include <map>

class CMainFrame;
class QAction;
class QMenu;
class QWidget;

class CFrameCommands {
public:
    explicit CFrameCommands(CMainFrame& frame) : m_frame(frame) {}

    void CreateActions();
    // The menu bar; the Debug popup is made aside, for the debug-mode switch.
    void CreateMenus();

    QAction* GetAction(UINT nId) const;
    // Runs a command by its row, as its menu item would (nothing when it is grey).
    void Execute(UINT nId);
    CFrameCommandState GetState() const;
    // Greys and checks every command as the state says.
    void UpdateUI();

    // The popups at the "&Build" position: Build while building, Debug while debugging.
    QMenu* GetBuildMenu() const { return m_pBuildMenu; }
    QMenu* GetDebugMenu() const { return m_pDebugMenu; }
    QAction*& BuildPosition() { return m_pBuildPosition; }
    QMenu* GetBuildPositionMenu() const;
    // The View > Toolbars entries, for the bars' context menu.
    void AddToolbarToggles(QMenu& menu) const;

private:
    QMenu* BuildMenu(const CMenuDesc& desc, QWidget* pParent);

    CMainFrame& m_frame;
    std::map<UINT, QAction*> m_actions;
    QMenu* m_pBuildMenu = nullptr;
    QMenu* m_pDebugMenu = nullptr;
    QAction* m_pBuildPosition = nullptr;   // the menu bar's entry at the Build position
};
