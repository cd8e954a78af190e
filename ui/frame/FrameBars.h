#pragma once
// The frame's bars and their docking: the nine toolbars (with the embedded
// controls in their places), the Project bar with the catalog and descriptor
// trees, the Output bar, the bars' context menu and the saved layout.
#include "platform/Types.h"

#include <map>

class CMainFrame;
class COutputBar;
class CProfile;
class CTreeView;
class QByteArray;
class QDockWidget;
class QMenu;
class QTabWidget;
class QToolBar;
struct CToolbarDesc;

class CFrameBars {
public:
    explicit CFrameBars(CMainFrame& frame) : m_frame(frame) {}

    void CreateToolbars();
    void CreateProjectBar();
    void CreateOutputBar();
    // The trees listen to the project bar's stores: they go before it.
    void DestroyProjectBar();
    void DestroyOutputBar();

    QToolBar* GetToolbar(UINT nBarId) const;
    // The toolbar a View > Toolbars command shows and hides, or null.
    QToolBar* ToolbarOfToggle(UINT nToggleId) const;
    void ToggleToolbar(UINT nToggleId);
    void ToggleDock(QDockWidget* pDock);
    void ShowDebugToolbar(bool bShow);

    QDockWidget* GetProjectDock() const { return m_pProjectDock; }
    QTabWidget* GetProjectTabs() const { return m_pProjectTabs; }
    CTreeView* GetCatalogView() const { return m_pCatalogView; }
    CTreeView* GetDescriptorView() const { return m_pDescriptorView; }
    COutputBar* GetOutputBar() const { return m_pOutputBar; }
    void ShowCatalogTab();
    void ShowDescriptorsTab();

    // The popup of a right click on a bar: Project, Output, Breakpoints and the toolbars.
    QMenu* MakeBarMenu();

    // The bar layout under "BarState" in the profile; the frame gives the state to keep.
    void SaveState(CProfile& profile, const QByteArray& state);
    bool LoadState(const CProfile& profile);

private:
    QToolBar* MakeToolbar(const CToolbarDesc& desc, bool bWideScreen);

    CMainFrame& m_frame;
    std::map<UINT, QToolBar*> m_toolbars;
    std::map<UINT, UINT> m_toggleToBar;   // View > Toolbars command -> bar id
    QDockWidget* m_pProjectDock = nullptr;
    QTabWidget* m_pProjectTabs = nullptr;
    CTreeView* m_pCatalogView = nullptr;
    CTreeView* m_pDescriptorView = nullptr;
    COutputBar* m_pOutputBar = nullptr;
};
