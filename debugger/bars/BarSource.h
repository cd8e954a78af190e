#pragma once
// What the debugger bars read and ask of the debugging session. The bars keep
// no state of their own beyond their rows: the entities, the selection, the
// step count and the pause state live in the session. CSessionBarSource passes
// everything to a CDebugSession; tests fake it.
#include "platform/Color.h"
#include "platform/String.h"

#include <memory>
#include <vector>

class CBreakpointList;
class CCatalog;
class CDebugSession;
class CEntity;
class CExecStackEntry;
class CNetwork;
class QX_DebugMessage;

class CDebugBarSource {
public:
    virtual ~CDebugBarSource() = default;
    virtual const std::vector<std::unique_ptr<CEntity>>& GetEntities() const = 0;
    virtual int GetSelectedEntityId() const = 0;
    // Level of the selected stack frame, 1-based; 0 none.
    virtual int GetSelectedLevel() const = 0;
    virtual int GetStepCount() const = 0;
    virtual bool IsPaused() const = 0;
    // The entity the engine stopped at (-1 none) and its frame (INT_MAX: the top).
    virtual int GetCurrentEntity() const = 0;
    virtual int GetCurrentFrame() const = 0;
    // A row picked by the user: the entity and the level to show (INT_MAX: the top).
    virtual void OnUserSelect(int nEntity, int nLevel) = 0;
    virtual void SetWatched(CEntity& entity, bool bWatched) = 0;
    // The stack's frame of the canvas the Variables bar now shows becomes the
    // selected level; null without one.
    virtual CExecStackEntry* SelectFrameOfCanvas(CNetwork* pCanvas) { (void)pCanvas; return nullptr; }
    virtual CBreakpointList& GetBreakpoints() = 0;
    // Throws AI_Exception when the message cannot be queued.
    virtual void SendDebugMessage(std::unique_ptr<QX_DebugMessage> pMessage) = 0;
    virtual void LogDebug(const CString& strText, COLORREF crText) = 0;

    // The catalog the session's breakpoints resolve in: the open project's.
    CCatalog* GetCatalog();
    CEntity* FindEntity(int nId) const;
    CEntity* GetSelectedEntity() const { return FindEntity(GetSelectedEntityId()); }
    CExecStackEntry* GetSelectedFrame() const;
};

class CSessionBarSource : public CDebugBarSource {
public:
    explicit CSessionBarSource(CDebugSession& session) : m_session(session) {}

    const std::vector<std::unique_ptr<CEntity>>& GetEntities() const override;
    int GetSelectedEntityId() const override;
    int GetSelectedLevel() const override;
    int GetStepCount() const override;
    bool IsPaused() const override;
    int GetCurrentEntity() const override;
    int GetCurrentFrame() const override;
    void OnUserSelect(int nEntity, int nLevel) override;
    void SetWatched(CEntity& entity, bool bWatched) override;
    CExecStackEntry* SelectFrameOfCanvas(CNetwork* pCanvas) override;
    CBreakpointList& GetBreakpoints() override;
    void SendDebugMessage(std::unique_ptr<QX_DebugMessage> pMessage) override;
    void LogDebug(const CString& strText, COLORREF crText) override;

private:
    CDebugSession& m_session;
};
