#pragma once
// The switch between build mode and debug mode: the Debug popup in the Build
// popup's place, the Debug toolbar, the debugger's bars (Entities, Variables,
// Execution Stack, Array/Table and the Breakpoint List window) and timer 1.
#include "platform/Types.h"

#include <memory>

class CArrayBar;
class CBreakpoint;
class CBreakpointsBar;
class CDebugBarSource;
class CDebugSession;
class CDrawable;
class CEntity;
class CEntityBar;
class CExecStackBar;
class CMainFrame;
class CNetwork;
class CVarDebugBar;
class CVariable;
class CWaitDialog;
class QByteArray;
class QTimer;
class QWidget;

class CFrameDebugMode {
public:
    explicit CFrameDebugMode(CMainFrame& frame);
    ~CFrameDebugMode();

    // The session whose bars these are. The bars themselves are built the
    // first time something needs them (debug mode, a View command), not with
    // the frame: a start that never debugs does without them.
    void PrepareBars(CDebugSession& session);
    void EnsureBars();
    // The bars read the session: they go before it.
    void DestroyBars();

    // The session switches the frame: the Debug menu and toolbar, the greying.
    void SetDebugMode(bool bOn);
    // The debugger bars come with their own windows; the Project bar makes room for them.
    void ShowDebugBars(bool bDebug);
    // The layout a start gets: the editing bars, even when the window closes in
    // debug mode (a start is never in debug mode). The bars are put back after.
    QByteArray SaveEditingState();
    // The debugger bar (or the Breakpoint List) a command shows and hides, or null.
    QWidget* DebugBarOf(UINT nId) const;
    bool IsDebugBarVisible(UINT nId) const;
    void ToggleDebugBar(UINT nId);

    // The window is asked to close while the session waits for the engine:
    // the wait ends as with Cancel and the window is closed again once the
    // session is out of it. False when no wait runs.
    bool CloseAfterWait();

    void StartTimer(int nMilliseconds);
    void StopTimer();

    // What the session reports; nothing once the bars are gone.
    void OnEntitiesChanged(CEntity* pEntity);
    void OnStackChanged();
    void ShowVariables(CNetwork* pCanvas);
    void OnVariablesChanged();
    void ShowBreakpointTarget(CBreakpoint& breakpoint);
    void RedrawVariable(CVariable* pVariable);
    // Before the model is replaced: no row may keep pointing into it.
    void ForgetProject();
    // The Breakpoint List shows a variable breakpoint's target: its row in the
    // Variables bar, and the variable in the catalog tree or the locals tree.
    // The tree that then takes the focus, or null.
    QWidget* ShowVariableTarget(CBreakpoint& breakpoint);

    // Each builds the bars first.
    CEntityBar* GetEntityBar() { return EnsureBars(), m_pEntityBar; }
    CExecStackBar* GetExecStackBar() { return EnsureBars(), m_pExecStackBar; }
    CVarDebugBar* GetVariablesBar() { return EnsureBars(), m_pVarBar; }
    CArrayBar* GetArrayBar() { return EnsureBars(), m_pArrayBar; }
    CBreakpointsBar* GetBreakpointsWindow() { return EnsureBars(), m_pBreakpointsBar; }

private:
    CMainFrame& m_frame;
    std::unique_ptr<CDebugBarSource> m_pBarSource;
    CEntityBar* m_pEntityBar = nullptr;
    CExecStackBar* m_pExecStackBar = nullptr;
    CVarDebugBar* m_pVarBar = nullptr;
    CArrayBar* m_pArrayBar = nullptr;
    CBreakpointsBar* m_pBreakpointsBar = nullptr;   // a tool window
    bool m_bBarsPlaced = false;
    QTimer* m_pTimer = nullptr;                      // timer 1 of a debugging session
    CDebugSession* m_pSession = nullptr;
    std::unique_ptr<CWaitDialog> m_pWaiter;          // the session's waits keep the window painting
};
