#pragma once
// What the debugging session needs of the main frame: the project's settings and
// files, switching the menus, bars and edits between editing and debugging, the
// 50 ms timer, and showing what the engine reports. The Qt main frame implements
// it; tests implement it with a recorder. Every call has a harmless default.
#include "platform/String.h"

#include <cstdint>

class CBreakpoint;
class CCatalog;
class CDrawable;
class CEntity;
class CNetwork;

class CDebugFrame {
public:
    virtual ~CDebugFrame() = default;

    // ---- the project ----
    virtual CCatalog* GetCatalog() { return nullptr; }
    // The project's folder (debug_log.txt and brkpts.dat live there); empty for
    // a project never saved.
    virtual CString GetProjectFolder() { return CString(); }
    virtual CString GetServerAddress() { return "127.0.0.1"; }
    virtual int32_t GetConnectTimeout() { return 30; }   // seconds
    // The compiled file the engine must run, and its File-Version (0 unreadable).
    virtual CString GetSimPath() { return CString(); }
    virtual int32_t GetSimFileVersion() { return 0; }

    // ---- entering and leaving debug mode ----
    // Debug menu at position 4 (else the Build menu, compile items refreshed).
    virtual void SetDebugMenu(bool bDebug) { (void)bDebug; }
    // Debugging: Project bar hidden; Entities, Variables, Execution Stack bars and
    // the Debug toolbar shown (the stack bar docked beside the Variables bar the
    // first time). Editing: those hidden, the Array/Table bar and the Breakpoint
    // List window too, the Project bar shown.
    virtual void ShowDebugBars(bool bDebug) { (void)bDebug; }
    // The expression and binding edits of the toolbars.
    virtual void SetToolbarEditsReadOnly(bool bReadOnly) { (void)bReadOnly; }
    // The canvas tool goes back to selecting.
    virtual void SetSelectTool() {}
    // Timer 1: OnTimer of the session every nMilliseconds; Stop kills it.
    virtual void StartDebugTimer(int nMilliseconds) { (void)nMilliseconds; }
    virtual void StopDebugTimer() {}
    // Clears the canvas view's selection information and updates its selection.
    virtual void ClearCanvasSelection() {}
    virtual void RepaintCanvasView() {}
    // The Output bar shows the Debug page (the session's log).
    virtual void ShowDebugPage() {}

    // ---- what the engine reports ----
    // The Entities bar's rows changed (added, removed, redrawn); pEntity null: all.
    virtual void OnEntitiesChanged(CEntity* pEntity) { (void)pEntity; }
    // The Execution Stack bar shows other rows or another selected level.
    virtual void OnStackChanged() {}
    // The Variables bar shows the variables of this canvas (null: none) with the
    // values of the selected entity and level.
    virtual void ShowVariables(CNetwork* pCanvas) { (void)pCanvas; }
    // The Variables bar shows the variables of the current canvas.
    virtual void ShowCurrentCanvasVariables() {}
    // The Variables bar's values changed (a report, the changed marks cleared).
    virtual void OnVariablesChanged() {}
    // Makes the canvas's behaviour and polymorphism current and brings the
    // element (may be null) into view.
    virtual void ShowInCanvas(CNetwork* pCanvas, CDrawable* pElement) { (void)pCanvas; (void)pElement; }
    // The breakpoint the engine stopped at: its target is brought into view.
    virtual void ShowBreakpointTarget(CBreakpoint& breakpoint) { (void)breakpoint; }
};
