#pragma once
// The editor's model of the engine's state while debugging: per entity its name,
// running behaviour, call stack and global values, per stack frame its canvas,
// current rectangle and local values. The Entities, Execution Stack and
// Variables bars show these; the session keeps them current from the engine's
// reports and fetches what is missing with queries while the engine is paused.
#include "model/canvas/CanvasRef.h"
#include "model/canvas/Command.h"
#include "platform/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDebugSession;
class CNetwork;
class CNode;

// A value as the engine reported it, and the step in which it last changed.
struct CDebugValue {
    CString strText;
    int32_t nStep = 0;
};
using CDebugValues = std::map<std::string, CDebugValue>;

class CExecStackEntry {
public:
    // The canvas while it is in the project (a reloaded behaviour file replaces
    // its canvases), else null. It is named by behaviour and indices and found
    // in the catalog of the source at each use.
    CNetwork* GetCanvas() const;
    void SetCanvas(const CNetwork* pCanvas, CCatalogSource catalog);
    // The current rectangle on the canvas now, or null.
    CNode* GetElement() const;
    void SetElement(CNode* pNode);
    // The locals, fetched for that level when stale (only while paused).
    const CDebugValues& GetLocals(CDebugSession& session, int nLevel);
    void SetLocal(const CString& strName, const CString& strText, int32_t nStep);

    CCanvasRef m_canvas;             // none when the project has no such polymorphism
    CCatalogSource m_catalog;
    CElemRef m_element;              // the current rectangle, or none
    int32_t m_nInvokingFrame = -1;   // the frame an interrupt started this one from
    CDebugValues m_locals;
    bool m_bLocalsStale = true;
};

class CEntity {
public:
    CEntity(int32_t nId, const CString& strName) : m_nId(nId), m_strName(strName) {}

    // The frames, fetched when stale (only while paused).
    const std::vector<std::unique_ptr<CExecStackEntry>>& GetFrames(CDebugSession& session);
    const CDebugValues& GetGlobals(CDebugSession& session);
    void SetGlobalValue(const CString& strName, const CString& strText, int32_t nStep);
    int AddFrame(std::unique_ptr<CExecStackEntry> pEntry);
    // Drops the frames above n (n <= 0: all).
    void SetStackSize(int n);
    // Frame n (1-based), or null.
    CExecStackEntry* GetFrame(int n) const;
    int GetFrameCount() const { return int(m_frames.size()); }

    int32_t m_nId = -1;
    CString m_strName;
    CString m_strBehaviorName;
    int32_t m_nStackSize = 0;
    std::vector<std::unique_ptr<CExecStackEntry>> m_frames;   // index i holds frame i + 1
    int32_t m_nAlive = 0;
    bool m_bWatched = false;
    CDebugValues m_globals;
    bool m_bFramesStale = true;
    bool m_bGlobalsStale = true;
};

// "%d:" hours modulo 24, then minutes and seconds with two digits each.
CString FormatEntityTime(int32_t nSeconds);
