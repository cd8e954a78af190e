#pragma once
// CDebugSession: the editor's side of one debugging session at a time. It
// connects to the engine, does the handshake, switches the editor into debug
// mode, turns the Debug menu's commands into messages, polls the engine's
// messages on the frame's 50 ms timer (each tick takes every waiting message in
// order, within a small time budget, so that a flood of reports never holds
// back the stop that follows it), applies the engine's
// reports when it stops, sends breakpoints, and logs every message on the Debug
// page and in debug_log.txt.
//
// Everything here runs on the user-interface thread; the network worker runs
// beside it behind KWX_NetInterface. Nothing an engine sends can throw out of the
// entry points (commands, OnTimer, OnConnect): failures are logged in red.
//
// The waits for the engine (connecting, the handshake, each query) go through
// a CDebugWaiter, which keeps the window painting and lets the user cancel.
// While one runs, every entry point is refused: no second command ever starts
// inside a wait.
#include "debugger/DebugState.h"
#include "debugger/DebugWaiter.h"
#include "debugger/PendingReports.h"
#include "debugger/ReceivedMessage.h"
#include "model/canvas/Breakpoint.h"
#include "model/canvas/BreakpointList.h"
#include "platform/Color.h"
#include "platform/String.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AI_Param;
class CCondition;
class CDebugFrame;
struct CCanvasEnvironment;
class KWX_NetInterface;
class QX_DebugMessage;

class CDebugSession : public CBreakpointSender {
public:
    // Command ids of the Debug and Build menus.
    enum : int {
        ID_DEBUG_CONNECT = 32911,
        ID_DEBUG_START = 32872,
        ID_DEBUG_STOP = 32901,
        ID_DEBUG_PAUSE = 32916,
        ID_DEBUG_STEP = 32799,
        ID_DEBUG_STEP_INTO = 32798,
        ID_DEBUG_STEP_ONE_TICK = 32913,
        ID_DEBUG_RUN_TO_FINAL = 32912,
        ID_DEBUG_SHOW_CURRENT = 32893,
    };
    // Last commands.
    enum : int {
        kCmdStart = 0, kCmdBreakpointHit = 1, kCmdPause = 2, kCmdStep = 3,
        kCmdStepInto = 4, kCmdStepOneTick = 5, kCmdRunToFinal = 6,
    };
    static constexpr int kPort = 7242;
    static constexpr int kSimFormatVersion = 13;
    static constexpr int kTimerMilliseconds = 50;
    static constexpr int kShutdownTicks = 60;
    static constexpr const char* kLogFileName = "debug_log.txt";
    static constexpr COLORREF kBlack = 0;
    static constexpr COLORREF kGreen = 0xC000;
    static constexpr COLORREF kRed = 255;

    // Starts the network worker; the destructor shuts it down. The canvas
    // environment is what the canvases draw from (whether a debugger is
    // connected, the colour of a highlighted condition).
    CDebugSession(CDebugFrame& frame, CCanvasEnvironment& environment);
    ~CDebugSession() override;
    CDebugSession(const CDebugSession&) = delete;
    CDebugSession& operator=(const CDebugSession&) = delete;

    // For tests: another port than 7242, the wait for query replies, the
    // interval of the "Waiting..." lines.
    void SetPort(int nPort) { m_nPort = nPort; }
    void SetQueryTimeout(int nSeconds) { m_nQueryTimeout = nSeconds; }
    void SetWaitingInterval(std::chrono::milliseconds interval) { m_waitingInterval = interval; }
    // How long one tick may spend on the waiting messages.
    void SetTickBudget(std::chrono::microseconds budget) { m_tickBudget = budget; }
    static constexpr std::chrono::milliseconds kTickBudget{8};

    // The waiter of the engine waits (null: a plain one without a window).
    void SetWaiter(CDebugWaiter* pWaiter) { m_pWaiter = pWaiter ? pWaiter : &m_plainWaiter; }
    // A wait for the engine is running.
    bool IsWaiting() const { return m_nWaiting > 0; }

    // ---- commands ----
    // Connect (and Quick-Run once it started the engine). True when debug mode began.
    bool OnConnect();
    void OnStart();
    void OnStop();
    void OnPause();
    void OnStep();
    void OnStepInto();
    void OnStepOneTick();
    void OnRunToFinal();
    void OnShowCurrent();
    // Whether the Debug menu command is enabled now (only in debug mode).
    bool IsCommandEnabled(int nId) const;
    // Timer 1.
    void OnTimer();

    // ---- used by the bars and the breakpoints ----
    // Throws AI_Exception "Error while sending message." when it cannot be queued.
    void SendDebugMessage(std::unique_ptr<QX_DebugMessage> pMessage);
    // Null when nothing waits; throws AI_Exception for a payload that is no message.
    std::unique_ptr<QX_DebugMessage> ReceiveDebugMessage();
    // The first message of that type (and, unless -1, naming that entity and
    // frame); others are logged red and dropped. Null when nSeconds (-1: the
    // query bound) pass first or the user cancels; the later queries of the same
    // command or tick then only take what has already arrived.
    std::unique_ptr<QX_DebugMessage> WaitForResponse(int nType, int nSeconds, int nEntity = -1, int nFrame = -1);
    void LogDebug(CString strText, COLORREF crText);
    static CString DescribeDebugMessage(const QX_DebugMessage& message);
    static CString FormatDebugValue(const AI_Param& value);

    // The entity that stopped (-1 none): applies the pending reports; the frame to
    // show for it, or INT_MAX when they name none.
    int UpdateDebugState(int nEntity);
    struct UpdatePass;
    using ReportHandler = void (CDebugSession::*)(const QX_DebugMessage& m, UpdatePass& pass);
    CCondition* HighlightCondition(int nEntity, int nFrame, int nConditionId, COLORREF crColour);

    // Queries (round trips while paused). Without an answer nothing changes
    // and the result is false; QueryFrame then gives null.
    bool QueryInfo(CEntity& entity);
    std::unique_ptr<CExecStackEntry> QueryFrame(CEntity& entity, int nFrame);
    bool QueryGlobals(CEntity& entity);
    bool QueryLocals(CExecStackEntry& entry, int nLevel);

    // ---- the Entities and Execution Stack bars' selection ----
    CEntity* FindEntity(int nId) const;
    const std::vector<std::unique_ptr<CEntity>>& GetEntities() const { return m_entities; }
    int GetSelectedEntityId() const { return m_nSelectedEntity; }
    CEntity* GetSelectedEntity() const { return FindEntity(m_nSelectedEntity); }
    // Level of the Execution Stack bar's selected row, 1-based; 0 none.
    int GetSelectedLevel() const { return m_nSelectedLevel; }
    CExecStackEntry* GetSelectedFrame() const;
    // Selects the entity and, unless nFrame is -1, the level (INT_MAX: the top).
    void SelectEntityFrame(int nEntity, int nFrame);
    // A row picked by the user in the Entities or Execution Stack bar.
    void OnUserSelect(int nEntity, int nLevel);
    // The Variables bar shows another canvas: the stack's frame of that canvas
    // becomes the selected level (the one selected already when it runs that
    // canvas, else the topmost), without showing the canvas again; none
    // without such a frame. Its locals are fetched while paused.
    CExecStackEntry* SelectFrameOfCanvas(CNetwork* pCanvas);
    // The Watch check box.
    void SetWatched(CEntity& entity, bool bWatched);

    CBreakpointList& GetBreakpoints() { return m_breakpoints; }
    // The project's brkpts.dat: read after a project opens (the list is emptied
    // first; a damaged file keeps what was read and says so in red on the Build
    // page), written after a save (a failure is shown in a message box and the
    // list stays marked). False on such a failure.
    bool LoadBreakpoints(const CString& strFolder);
    bool SaveBreakpoints(const CString& strFolder);

    // CBreakpointSender
    void SendAdd(CBreakpoint& breakpoint) override;
    void SendEnable(CBreakpoint& breakpoint) override;
    void SendDisable(CBreakpoint& breakpoint) override;
    void SendRemove(CBreakpoint& breakpoint) override;
    void OnEnabledChanged(CBreakpoint& breakpoint) override;
    void LogLine(const CString& strText, COLORREF crText) override { LogDebug(strText, crText); }
    void ShowLog() override;

    // ---- state ----
    bool IsDebugging() const;
    bool IsStarted() const { return m_started != 0; }
    bool IsPaused() const { return m_paused != 0; }
    bool IsStopReported() const { return m_stopReported != 0; }
    int GetLastCommand() const { return m_lastCommand; }
    int GetStepCount() const { return m_stepCount; }
    int GetShutdownCountdown() const { return m_shutdownCountdown; }
    int GetCurrentEntity() const { return m_currentEntity; }
    int GetCurrentFrame() const { return m_currentFrame; }
    // The reports waiting for the stop (a variable's latest report only).
    size_t GetPendingCount() const { return m_pendingMessages.Size(); }
    const CString& GetConnectionName() const { return m_connectionName; }
    KWX_NetInterface& GetNetInterface() { return *m_netInterface; }

private:
    bool ConnectSession();
    bool Handshake();
    void EnterDebugMode();
    void LeaveDebugMode();
    bool PollDebugMessage();
    // Starts an entry point; false while a wait runs (the call is refused).
    bool Enter();
    void BeginWait(const CString& strWhat);
    void EndWait();
    // One look at the window during a wait; false when the user cancelled.
    bool PumpWait();
    // Logs a received message and handles it.
    // A variable report comes as its fields, and is taken where it lies.
    void TakeMessage(QX_ReceivedMessage& received, bool& bContinue);
    void HandleMessage(std::unique_ptr<QX_DebugMessage> pMessage, bool& bContinue);
    // Sends a message without a payload and logs "Sent <name>".
    void SendSimple(int nType, bool bLog = true);
    void BeginRunOrStep(int nCommand);
    void LogNotices();
    void LogException(const std::exception& e);
    void OpenLog();
    // The Entities bar's operations.
    void AddEntity(std::unique_ptr<CEntity> pEntity);
    void IndexEntities();
    void RemoveEntity(int nId);
    void RemoveAllEntities();
    void ResetEntities();
    void RefreshAll();
    void RefreshEntity(CEntity& entity);
    void ShowEntityDetails(CEntity& entity);
    // The current rectangle of each of the entity's frames gets its mark.
    void MarkCurrentRectangles(const CEntity& entity);
    void ClearStack();
    void TruncateStack(int nLevel);
    void SelectLevel(int nLevel);
    void ClearChangedMarks();
    CNetwork* FindCanvas(const CString& strBehavior, const std::vector<std::string>& indices) const;
    // A frame as the engine describes it (eng_frame_info, eng_frame_created).
    std::unique_ptr<CExecStackEntry> MakeFrame(const QX_DebugMessage& m) const;

    // Applying the pending reports: one handler per kind of report.
    static const ReportHandler* FindReportHandler(int nType);
    void ClearOldMarks();
    void ApplyFrameCreated(const QX_DebugMessage& m, UpdatePass& pass);
    void ApplyFrameEnded(const QX_DebugMessage& m, UpdatePass& pass);
    void ApplyFrameCurrent(const QX_DebugMessage& m, UpdatePass& pass);
    void ApplyVarChanged(const QX_VariableReport& report, UpdatePass& pass);
    void ApplyNodeChanged(const QX_DebugMessage& m, UpdatePass& pass);
    void ApplyGlobalChanged(const QX_VariableReport& report, UpdatePass& pass);
    void ApplyConditionReport(const QX_DebugMessage& m, UpdatePass& pass);

    CDebugFrame& m_frame;
    CCanvasEnvironment& m_environment;
    std::unique_ptr<KWX_NetInterface> m_netInterface;
    CString m_connectionName;
    CPendingReports m_pendingMessages;
    int m_started = 0;
    int m_paused = 0;
    int m_lastCommand = 0;
    int m_stepCount = 0;
    int m_stopReported = 1;
    int m_deferredEntity = -1;
    int m_deferredFrame = -1;
    int m_currentEntity = -1;
    int m_currentFrame = -1;
    int m_shutdownCountdown = 0;
    bool m_bDebugMode = false;
    std::ofstream m_log;
    bool m_bHoldLog = false;   // inside a tick: the lines go to the file at its end
    std::string m_heldLog;     // those lines not yet written, CR LF after each
    static constexpr size_t kHeldLogBlock = 32768;
    // Hands the held lines to the stream and, unless told not to, the stream to the file.
    void WriteHeldLog(bool bFlush = true);

    std::vector<std::unique_ptr<CEntity>> m_entities;
    std::unordered_map<int, CEntity*> m_entityIndex;   // by id
    int m_nSelectedEntity = -1;
    int m_nSelectedLevel = 0;
    // While a stop applies the reports: the globals of the entities the reports
    // select in passing are fetched once, for the one selected at the end.
    bool m_bApplyingReports = false;
    bool m_bGlobalsAfterPass = false;
    // The highlighted condition (canvas and id) and the step it was set in.
    CCanvasRef m_highlightCanvas;
    CElemRef m_highlight;
    int m_nHighlightStep = 0;
    bool m_bChangedMarksShown = false;
    int m_nChangedMarksStep = 0;

    CBreakpointList m_breakpoints;

    int m_nPort = kPort;
    int m_nQueryTimeout = 10;
    std::chrono::milliseconds m_waitingInterval{5000};
    std::chrono::microseconds m_tickBudget{kTickBudget};
    CPlainWaiter m_plainWaiter;
    CDebugWaiter* m_pWaiter = &m_plainWaiter;
    int m_nWaiting = 0;
    // A wait of this command or tick went unanswered: the others do not wait.
    bool m_bGaveUp = false;
};
