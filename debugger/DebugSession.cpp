/*
 * Runs the editor's side of a debugging session: it sends the user's commands to the engine, and
 * on a timer takes what the engine reports and brings the editor's state into line. A command
 * passes Enter, sends its message and changes the run state after the send. Each timer tick polls
 * the decoded packets: variable reports and most other messages are queued as pending, while
 * stops, entity changes and shutdowns are handled at once. Queries block in WaitForResponse, which
 * keeps the window alive, so a count of running waits bars commands and ticks from starting inside
 * one. The flags for paused and for stop reported decide together what may run next.
 */
#include "debugger/DebugSession.h"

#include "debugger/DebugFrame.h"
#include "debugger/DebugMessage.h"
#include "debugger/FormattedText.h"
#include "debugger/NetInterface.h"
#include "debugger/WaitScope.h"
#include "expr/AI_Exception.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/canvas/DebugMode.h"
#include "model/OutputWindow.h"
#include "model/canvas/ViewState.h"
#include "platform/FileNameText.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

CDebugSession::CDebugSession(CDebugFrame& frame, CCanvasEnvironment& environment)
    : m_frame(frame), m_environment(environment), m_netInterface(std::make_unique<KWX_NetInterface>()) {
    QX_DebugMessage::InitSchema();
    m_netInterface->Start();
    // The breakpoint list sends its changes through this session and asks the frame for the
    // catalog when it needs it. Both keep a pointer to the session, which therefore must not move
    // in memory.
    m_breakpoints.SetSender(this);
    m_breakpoints.SetCatalogSource([this] { return m_frame.GetCatalog(); });
}

CDebugSession::~CDebugSession() {
    // The mode flag and the environment live on after the session, so they are taken back here.
    // The frame is not called for its bars and menus, as LeaveDebugMode would do.
    if (m_bDebugMode) {
        SetDebugModeFlag(false);
        m_environment.bDebuggerConnected = false;
    }
    // Pending messages go before the network is shut down.
    m_pendingMessages.Clear();
    m_netInterface->Shutdown();
}

bool CDebugSession::IsDebugging() const { return m_bDebugMode; }

// ---------------------------------------------------------------- logging

void CDebugSession::LogDebug(CString strText, COLORREF crText) {
    // Without an open file a line goes to the Debug page alone, which is how OpenLog can report
    // its own failure.
    if (m_log.is_open()) {
        // A tick writes its lines at its end (the file is never looked at inside
        // one); everything else at once. Text-mode lines of the original log: CR LF.
        m_heldLog += strText.str();
        m_heldLog += "\r\n";
        // Within a tick the lines go to the stream in blocks that stay small.
        if (!m_bHoldLog)
            WriteHeldLog();
        else if (m_heldLog.size() >= kHeldLogBlock)
            WriteHeldLog(false);
    }
    COutputPage& page = GetDebugPage();
    page.SetTextColor(crText);
    page.AppendLog(std::move(strText));
    // Black is put back after each line, so that a colour set here does not run on into text added
    // by others.
    page.SetTextColor(kBlack);
}

// Empties the held text even when no file is open, so it cannot grow without end. Without bFlush
// the text is handed to the stream and the stream decides when it reaches the disk.
void CDebugSession::WriteHeldLog(bool bFlush) {
    if (m_log.is_open() && !m_heldLog.empty())
        m_log.write(m_heldLog.data(), std::streamsize(m_heldLog.size()));
    if (m_log.is_open() && bFlush)
        m_log.flush();
    m_heldLog.clear();
}

void CDebugSession::LogNotices() {
    for (const std::string& notice : m_netInterface->TakeNotices())
        LogDebug(CString(notice), kRed);
}

void CDebugSession::LogException(const std::exception& e) { LogDebug(CString(e.what()), kRed); }

void CDebugSession::OpenLog() {
    // Lines still held belong to the previous log, so they are written before that file is closed.
    WriteHeldLog();
    if (m_log.is_open())
        m_log.close();
    const CString strFolder = m_frame.GetProjectFolder();
    // A project that was never saved has no folder; the bare file name then puts the log in the
    // current directory.
    const CString strPath = strFolder.IsEmpty() ? CString(kLogFileName) : PathJoin(strFolder, kLogFileName);
    // Each connect starts the log afresh. Binary mode keeps the CR LF that LogDebug writes from
    // being changed into CR CR LF on Windows.
    m_log.open(strPath.str(), std::ios::binary | std::ios::trunc);
    if (!m_log.is_open())
        LogDebug("Cannot write " + FileNameText(strPath), kRed);
}

bool CDebugSession::LoadBreakpoints(const CString& strFolder) {
    // The old list goes first, so the breakpoints of one project do not stay on in the next.
    // Without a catalog or a folder the list stays empty, and that counts as success.
    m_breakpoints.RemoveAll();
    CCatalog* pCatalog = m_frame.GetCatalog();
    if (!pCatalog || strFolder.IsEmpty())
        return true;
    CString strReason;
    if (m_breakpoints.Load(strFolder, *pCatalog, &strReason))
        return true;
    // The reason goes to the Build page, not to the Debug page, whose text the next connect
    // clears.
    COutputPage& page = GetBuildPage();
    page.SetTextColor(COutputPage::kRed);
    page.AddLine(strReason);
    page.SetTextColor(COutputPage::kBlack);
    return false;
}

bool CDebugSession::SaveBreakpoints(const CString& strFolder) {
    CString strReason;
    if (m_breakpoints.Save(strFolder, &strReason))
        return true;
    AfxMessageBox(strReason.IsEmpty() ? CString("Cannot write ") + CBreakpointList::GetFilePath(strFolder) : strReason,
                  MB_OK);
    return false;
}

// ---------------------------------------------------------------- messages

void CDebugSession::SendDebugMessage(std::unique_ptr<QX_DebugMessage> pMessage) {
    // A nonzero result from SendMessage means failure. It is thrown, so that a command's state
    // changes, which stand after the send, are skipped.
    if (!pMessage || m_netInterface->SendMessage(std::move(pMessage), m_connectionName.str()) != 0)
        throw AI_Exception("Error while sending message.", 1);
}

// Three outcomes: a message, null when none is waiting (result 1), or an exception for anything
// else. The wait loops rely on the difference: null makes them sleep and look at the time, an
// exception costs them one message.
std::unique_ptr<QX_DebugMessage> CDebugSession::ReceiveDebugMessage() {
    std::unique_ptr<QX_DebugMessage> pMessage;
    std::string strConnection;
    const int nResult = m_netInterface->ReceiveMessage(&pMessage, &strConnection);
    if (nResult == 1)
        return nullptr;
    if (nResult != 0 || !pMessage)
        throw AI_Exception("Error while waiting for message.", 1);
    return pMessage;
}

// ---------------------------------------------------------------- waiting

bool CDebugSession::Enter() {
    // A wait pumps the window, so a key or a timer tick can arrive in the middle of a command; it
    // is turned away here.
    if (m_nWaiting > 0)
        return false;
    // A new command or tick gives a silent engine another chance, after WaitForResponse had
    // stopped waiting for it.
    m_bGaveUp = false;
    return true;
}

void CDebugSession::BeginWait(const CString& strWhat) {
    // What led to the wait is shown and in the file while it lasts.
    if (m_bHoldLog) {
        // Letting go of the view and holding it again shows the lines gathered so far, while the
        // rest of the tick stays held.
        GetDebugPage().HoldView(false);
        GetDebugPage().HoldView(true);
    }
    WriteHeldLog();
    // Raised before the waiter starts and lowered after it has ended, so commands are barred for
    // the whole time it is at work.
    ++m_nWaiting;
    m_pWaiter->BeginWait(strWhat);
}

void CDebugSession::EndWait() {
    m_pWaiter->EndWait();
    --m_nWaiting;
}

bool CDebugSession::PumpWait() { return m_pWaiter->Pump(); }

namespace {

// Whether a reply answers the query: a late reply to an earlier query (another
// entity or frame) must never be taken for it.
bool Answers(const QX_DebugMessage& m, int nType, int nEntity, int nFrame) {
    // The value -1 stands for any entity or any frame. Waiting for entity 7 and frame 2, a reply
    // of the right type for entity 7 and frame 1 is refused. A reply without the field makes
    // GetInt throw, which the caller logs before it waits on.
    if (m.type != nType)
        return false;
    if (nEntity != -1 && m.GetInt("entity") != nEntity)
        return false;
    return nFrame == -1 || m.GetInt("frame") == nFrame;
}

}  // namespace

// Returns the matching reply, or null after the time-out or a cancel. Messages that do not match
// are logged and dropped. The inbox is read before the clock is looked at, so even with nSeconds
// at 0 a reply that has already arrived is found. A negative nSeconds means the session's default
// time-out.
std::unique_ptr<QX_DebugMessage> CDebugSession::WaitForResponse(int nType, int nSeconds, int nEntity, int nFrame) {
    if (nSeconds < 0)
        nSeconds = m_nQueryTimeout;
    // Once a reply has not come, the other queries of the same command or tick
    // do not wait again: a silent engine must not hold the editor once per entity.
    if (m_bGaveUp)
        nSeconds = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(nSeconds);
    // Filled on the first round that finds nothing, so a reply that is already there shows no wait
    // at all. Once filled, it ends the wait on whichever way the method is left.
    std::optional<WaitScope> scope;
    for (;;) {
        std::unique_ptr<QX_DebugMessage> pMessage;
        try {
            pMessage = ReceiveDebugMessage();
            if (pMessage) {
                if (Answers(*pMessage, nType, nEntity, nFrame))
                    return pMessage;
                LogDebug("Received unwanted msg while waiting for response: " + DescribeDebugMessage(*pMessage), kRed);
                continue;
            }
        } catch (const AI_Exception& e) {
            LogException(e);   // that message is gone; the answer may still come
            continue;
        }
        const Clock::time_point now = Clock::now();
        bool bCancelled = false;
        if (now < deadline) {
            if (!scope) {
                BeginWait(CString("Waiting for ") + QX_DebugMessage::GetTypeName(nType) +
                          " from the debugging server...");
                scope.emplace(*this, &CDebugSession::EndWait);
            }
            bCancelled = !PumpWait();
        }
        if (now >= deadline || bCancelled) {
            // With no time to wait the line is left out; otherwise one silent engine would log it
            // again for each further query of the same command.
            if (nSeconds > 0)
                LogDebug("No answer from the debugging server!", kRed);
            m_bGaveUp = true;
            return nullptr;
        }
        // Sleeps 10 ms at most, or less near the end: with 4 ms left it sleeps 4, so the deadline
        // is not overrun by a full step.
        m_netInterface->WaitForPacket(std::min<std::chrono::milliseconds>(
            std::chrono::milliseconds(10), std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)));
    }
}

// For messages without fields, such as gui_step; a type that has fields must be filled by its
// caller first. OnTimer turns the log line off for its closing answer.
void CDebugSession::SendSimple(int nType, bool bLog) {
    SendDebugMessage(std::make_unique<QX_DebugMessage>(nType));
    if (bLog)
        LogDebug(CString("Sent ") + QX_DebugMessage::GetTypeName(nType), kBlack);
}

CString CDebugSession::FormatDebugValue(const AI_Param& value) { return QX_FormatDebugValue(value); }

// Makes one log line, such as "eng_frame_created [id = 7, frame = 2]". The id is the entity's,
// except in eng_breakpoint_hit, where it is the breakpoint's and the entity follows by name. The
// getters throw when a field is missing, so a message that was cut short may have no description.
CString CDebugSession::DescribeDebugMessage(const QX_DebugMessage& m) {
    const char* pszName = m.GetTypeName();
    CString text;
    switch (m.type) {
    case QX_DM::eng_entity_created:
    case QX_DM::eng_entity_destroyed:
    case QX_DM::eng_entity_starting:
    case QX_DM::eng_entity_ending:
        text.Format("%s [id = %d]", pszName, m.GetInt("entity"));
        break;
    case QX_DM::eng_frame_created:
    case QX_DM::eng_frame_completed:
    case QX_DM::eng_frame_discarded:
    case QX_DM::eng_frame_current:
        text.Format("%s [id = %d, frame = %d]", pszName, m.GetInt("entity"), m.GetInt("frame"));
        break;
    case QX_DM::eng_var_changed:
    case QX_DM::eng_global_changed: {
        // Variable reports share their text with the faster path in TakeMessage, and return before
        // the limit of 499 characters below is applied.
        std::string out;
        QX_AppendDescription(out, QX_ReadVariableReport(m));
        return CString(std::move(out));
    }
    case QX_DM::eng_node_changed:
        text.Format("%s [id = %d, frame = %d, node = %d]", pszName, m.GetInt("entity"), m.GetInt("frame"),
                    m.GetInt("nodeId"));
        break;
    case QX_DM::eng_condition_checked:
    case QX_DM::eng_condition_followed:
        text.Format("%s [id = %d, frame = %d, conditionId = %d]", pszName, m.GetInt("entity"), m.GetInt("frame"),
                    m.GetInt("conditionId"));
        break;
    case QX_DM::eng_breakpoint_hit:
        text.Format("%s [id = %d, entity = %d, frame = %d]", pszName, m.GetInt("breakpointId"), m.GetInt("entity"),
                    m.GetInt("frame"));
        break;
    case QX_DM::eng_frame_info:
        text.Format("%s [id = %d, frame = %d, behavior = %s]", pszName, m.GetInt("entity"), m.GetInt("frame"),
                    m.GetString("behavior").c_str());
        break;
    case QX_DM::eng_local_vars_info:
        text.Format("%s [id = %d, frame = %d, %d vars]", pszName, m.GetInt("entity"), m.GetInt("frame"),
                    int(m.GetStringArray("varNames").size()));
        break;
    case QX_DM::eng_global_vars_info:
        text.Format("%s [id = %d, %d vars]", pszName, m.GetInt("entity"), int(m.GetStringArray("varNames").size()));
        break;
    case QX_DM::eng_entity_info:
        text.Format("%s [id = %d, stackSize = %d]", pszName, m.GetInt("entity"), m.GetInt("stackSize"));
        break;
    case QX_DM::eng_msg:
        text.Format("%s [message = %s]", pszName, m.GetString("message").c_str());
        break;
    default:
        text = pszName;
        break;
    }
    // The description of the original was formatted into a 500-byte buffer.
    if (text.GetLength() > 499)
        text = text.Left(499);
    return text;
}

void CDebugSession::ShowLog() { m_frame.ShowDebugPage(); }

// ---------------------------------------------------------------- debug mode

void CDebugSession::EnterDebugMode() {
    // The frame is switched over first and the flags follow; the timer starts after m_bDebugMode
    // is set, because OnTimer ignores ticks outside debug mode.
    m_frame.SetDebugMenu(true);
    m_frame.ShowVariables(nullptr);
    m_frame.ShowDebugBars(true);
    m_frame.SetToolbarEditsReadOnly(true);
    m_frame.SetSelectTool();
    SetDebugModeFlag(true);
    m_environment.bDebuggerConnected = true;
    m_bDebugMode = true;
    m_started = 0;
    // A fresh connection counts as paused, which is what enables Start and the step commands.
    m_paused = 1;
    m_lastCommand = kCmdStep;
    m_shutdownCountdown = 0;
    m_frame.StartDebugTimer(kTimerMilliseconds);
    m_frame.ClearCanvasSelection();
    m_frame.ShowCurrentCanvasVariables();
    // Comes last, as the breakpoints go out through this session and need its connection.
    m_breakpoints.ResendAll();
}

// The way out for each ending: the engine's shutdown, its answer to ours, or the countdown running
// out. It can run in the middle of a poll, which is why PollDebugMessage looks at m_bDebugMode
// after each message.
void CDebugSession::LeaveDebugMode() {
    m_frame.StopDebugTimer();
    // Disconnecting needs the name, which is emptied right after, so that a later call does not
    // disconnect twice.
    if (!m_connectionName.IsEmpty())
        m_netInterface->Disconnect(m_connectionName.str());
    m_connectionName.Empty();
    m_frame.SetDebugMenu(false);
    RemoveAllEntities();
    m_frame.ShowDebugBars(false);
    if (CCatalog* pCatalog = m_frame.GetCatalog()) {
        pCatalog->GetGlobals().ClearValues();
        pCatalog->GetPolymorphicGlobals().ClearValues();
        GetBehaviorComposite(*pCatalog).ClearDebugValues();
    }
    m_frame.SetToolbarEditsReadOnly(false);
    // Reports still waiting speak of entities that were removed above, so they are dropped instead
    // of applied.
    m_pendingMessages.Clear();
    UpdateDebugState(-1);
    SetDebugModeFlag(false);
    m_environment.bDebuggerConnected = false;
    m_bDebugMode = false;
    m_shutdownCountdown = 0;
    // OnStart wants a reported stop. If a run command had left this at 0, Start would be refused
    // in the next session, since EnterDebugMode does not set it.
    m_stopReported = 1;
    m_deferredEntity = m_deferredFrame = -1;
    m_currentEntity = m_currentFrame = -1;
    m_frame.ClearCanvasSelection();
    // The last chance to show what the network had to say, including on the disconnect: no tick
    // polls for notices after this.
    LogNotices();
}

// ---------------------------------------------------------------- commands

bool CDebugSession::IsCommandEnabled(int nId) const {
    // Nothing starts inside a wait for the engine.
    if (m_nWaiting > 0)
        return false;
    if (nId == ID_DEBUG_CONNECT)
        return true;
    // Accelerators reach these outside debug mode too: they must not send on a
    // closed connection.
    if (!m_bDebugMode)
        return false;
    switch (nId) {
    case ID_DEBUG_STOP:
        return true;
    case ID_DEBUG_START:
    case ID_DEBUG_STEP:
    case ID_DEBUG_STEP_INTO:
    case ID_DEBUG_SHOW_CURRENT:
        return m_paused != 0;
    case ID_DEBUG_PAUSE:
        return m_paused == 0;
    case ID_DEBUG_STEP_ONE_TICK:
    case ID_DEBUG_RUN_TO_FINAL:
        // Both commands name the selected entity in their message, so they need one.
        return m_paused != 0 && m_nSelectedEntity != -1;
    default:
        return false;
    }
}

// Called after the send has succeeded, so a failed send leaves the state as it was. Until the
// engine reports its next stop, m_stopReported stays 0 and keeps OnStart out; m_paused is not
// touched.
void CDebugSession::BeginRunOrStep(int nCommand) {
    m_stopReported = 0;
    ++m_stepCount;
    m_lastCommand = nCommand;
}

void CDebugSession::OnStart() {
    // Paused alone is not enough: after a step the session still counts as paused while the engine
    // is at work, and m_stopReported tells the two apart.
    if (!m_bDebugMode || !m_paused || !m_stopReported || !Enter())
        return;
    try {
        // The send comes first, so that an exception skips the changes below and the session stays
        // paused.
        SendSimple(QX_DM::gui_start);
        m_paused = 0;
        m_started = 1;
        m_stopReported = 0;   // a run command: picks wait for the engine's next stop
        ResetEntities();
        ClearChangedMarks();
        ++m_stepCount;
        UpdateDebugState(-1);
        m_lastCommand = kCmdStart;
        // The places remembered from the last stop mean nothing once the engine runs, so neither a
        // deferred selection nor Show Current may use them.
        m_deferredEntity = m_deferredFrame = -1;
        m_currentEntity = m_currentFrame = -1;
    } catch (const std::exception& e) {
        LogException(e);
    }
}

// Asks the engine to shut down and returns at once. Debug mode ends later, in a tick: on
// eng_shutdown_ok, or when the countdown runs out.
void CDebugSession::OnStop() {
    if (!m_bDebugMode || !Enter())
        return;
    // However the sends go, debug mode ends within the countdown.
    m_shutdownCountdown = kShutdownTicks;
    try {
        // An engine that was not started with Start has nothing to stop, so it gets gui_shutdown
        // alone.
        if (m_started)
            SendSimple(QX_DM::gui_stop);
        SendSimple(QX_DM::gui_shutdown);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void CDebugSession::OnPause() {
    if (!m_bDebugMode || m_paused || !Enter())
        return;
    try {
        SendSimple(QX_DM::gui_pause);
        // m_paused stays 0 here: it changes when the engine reports the stop, not when the pause
        // is asked for.
        BeginRunOrStep(kCmdPause);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void CDebugSession::OnStep() {
    if (!m_bDebugMode || !m_paused || !Enter())
        return;
    try {
        SendSimple(QX_DM::gui_step);
        BeginRunOrStep(kCmdStep);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void CDebugSession::OnStepInto() {
    if (!m_bDebugMode || !m_paused || !Enter())
        return;
    try {
        SendSimple(QX_DM::gui_step_into);
        BeginRunOrStep(kCmdStepInto);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void CDebugSession::OnStepOneTick() {
    // Without an entity nothing is sent, and nothing changes: a cleared stop
    // report would block Start until the engine reports a stop that never comes.
    if (!m_bDebugMode || !m_paused || m_nSelectedEntity == -1 || !Enter())
        return;
    try {
        auto pMessage = std::make_unique<QX_DebugMessage>(QX_DM::gui_step_one_tick);
        pMessage->SetInt("stepEntity", m_nSelectedEntity);
        SendDebugMessage(std::move(pMessage));
        LogDebug("Sent gui_step_one_tick", kBlack);
        BeginRunOrStep(kCmdStepOneTick);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void CDebugSession::OnRunToFinal() {
    // The message names a frame as well as an entity, so a selected level of 0 or below sends
    // nothing.
    if (!m_bDebugMode || !m_paused || m_nSelectedEntity == -1 || m_nSelectedLevel <= 0 || !Enter())
        return;
    try {
        auto pMessage = std::make_unique<QX_DebugMessage>(QX_DM::gui_run_to_final);
        pMessage->SetInt("stepEntity", m_nSelectedEntity);
        pMessage->SetInt("frame", m_nSelectedLevel);
        SendDebugMessage(std::move(pMessage));
        LogDebug("Sent gui_run_to_final", kBlack);
        BeginRunOrStep(kCmdRunToFinal);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

// Goes back to the entity and frame of the last reported stop, after the user has looked at
// others. A stop without a frame, stored as 0, has nothing to show.
void CDebugSession::OnShowCurrent() {
    if (!m_bDebugMode || !m_paused || m_currentEntity == -1 || m_currentFrame <= 0 || !Enter())
        return;
    try {
        SelectEntityFrame(m_currentEntity, m_currentFrame);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

// ---------------------------------------------------------------- the timer

void CDebugSession::OnTimer() {
    // A tick that comes while a wait lets the window paint is not for now.
    if (!m_bDebugMode || !Enter())
        return;
    try {
        // False means that the engine itself is shutting down; it gets its answer before the
        // connection closes.
        if (!PollDebugMessage()) {
            // Has its own try, because a failed answer, likely when the engine is already gone,
            // must not keep the session from leaving debug mode.
            try {
                SendSimple(QX_DM::gui_shutdown_ok, false);
            } catch (const std::exception& e) {
                LogException(e);
            }
            LeaveDebugMode();
        }
    } catch (const std::exception& e) {
        // A broken message is gone; the session goes on.
        LogException(e);
    }
}

bool CDebugSession::PollDebugMessage() {
    if (m_shutdownCountdown > 0) {
        // The old value is compared and then lowered: from 3, the ticks see 3, 2 and 1, and the
        // third one leaves debug mode.
        if (m_shutdownCountdown-- == 1) {
            LeaveDebugMode();
            // True, although the session is over: false would make OnTimer send an answer and
            // leave a second time.
            return true;
        }
    }
    LogNotices();
    // Every waiting message, in order, until the budget is spent; the rest
    // waits for the next tick, so that the window keeps its turns.
    const Clock::time_point until = Clock::now() + m_tickBudget;
    // The Debug page and the file take the tick's lines in one go at its end.
    struct HeldLog {
        // The destructor undoes this on every way out of the poll: lines go straight to the file
        // again, the page shows the tick's text, and the held rest is written and flushed.
        explicit HeldLog(CDebugSession& s) : session(s) {
            session.m_bHoldLog = true;
            GetDebugPage().HoldView(true);
        }
        ~HeldLog() {
            session.m_bHoldLog = false;
            GetDebugPage().HoldView(false);
            session.WriteHeldLog();
        }
        CDebugSession& session;
    } held(*this);
    unsigned nTaken = 0;
    for (;;) {
        bool bContinue = true;
        try {
            QX_ReceivedMessage* pReceived = m_netInterface->PeekDecoded();
            if (!pReceived) {
                // A selection put off while the engine ran is made up for here, once the inbox is
                // empty and the engine has reported its stop, so that its queries meet an engine
                // that stands still.
                if (m_deferredEntity != -1 && m_paused && m_stopReported) {
                    const int nEntity = m_deferredEntity;
                    const int nFrame = m_deferredFrame;
                    // Cleared before the selection is made: if that throws, the loop comes round
                    // again and must not repeat it forever.
                    m_deferredEntity = m_deferredFrame = -1;
                    SelectEntityFrame(nEntity, nFrame);
                }
                return true;
            }
            TakeMessage(*pReceived, bContinue);
        } catch (const std::exception& e) {
            // A broken message is gone; the ones after it are handled.
            LogException(e);
        }
        if (!bContinue)
            return false;
        // Handling the message may have left debug mode; the packets after it are then no longer
        // for this session.
        if (!m_bDebugMode)
            return true;
        // The clock is read after the first message and then after every 16th:
        // reading it costs more than handling a report.
        if (nTaken++ % 16 == 0 && Clock::now() >= until)
            return true;
    }
}

// Takes one decoded packet, logs it and passes it on. Variable reports go straight to the pending
// queue; any other message is moved out, its packet dropped, and then handled.
void CDebugSession::TakeMessage(QX_ReceivedMessage& received, bool& bContinue) {
    // The packet goes whatever becomes of it, so that a bad one never blocks
    // the rest; it goes before a message is handled, since handling may
    // receive the next ones (the queries of a stop).
    struct DropOnExit {
        KWX_NetInterface& net;
        bool bDropped = false;
        void Now() {
            if (!bDropped)
                net.DropDecoded();
            bDropped = true;
        }
        ~DropOnExit() { Now(); }
    } drop{*m_netInterface};
    // On this path the packet is dropped when the method returns, since the report is used in
    // place until then.
    if (received.IsReport()) {
        // Logged and queued where the worker left it: no copy of the message.
        const QX_VariableReport& report = received.report;
        CString strLine;
        strLine.str().reserve(80 + size_t(report.strName.GetLength() + report.strValue.GetLength()));
        strLine.str() = "Received ";
        // The line must be built before AddReport, which moves the report's strings away.
        QX_AppendDescription(strLine.str(), report);
        LogDebug(std::move(strLine), kGreen);
        m_pendingMessages.AddReport(std::move(received.report));
        return;
    }
    // Message and error text are moved out before the drop, after which the received packet must
    // not be touched.
    std::unique_ptr<QX_DebugMessage> pMessage = std::move(received.message);
    const std::string strError = std::move(received.error);
    drop.Now();
    // No message means that decoding failed; its reason is thrown and PollDebugMessage logs it.
    if (!pMessage)
        throw AI_Exception(strError, 1);
    // Describing comes before handling, so a message whose described fields are missing throws
    // here and changes nothing.
    LogDebug("Received " + DescribeDebugMessage(*pMessage), kGreen);
    HandleMessage(std::move(pMessage), bContinue);
}

// Acts at once on messages that change the run state or the list of entities, and queues the rest
// as pending. It sets bContinue to false for eng_shutdown alone.
void CDebugSession::HandleMessage(std::unique_ptr<QX_DebugMessage> pMessage, bool& bContinue) {
    // This reference stays good until the message is moved, which happens in the default case as
    // its last step.
    const QX_DebugMessage& m = *pMessage;
    switch (m.type) {
    case QX_DM::eng_entity_created:
        AddEntity(std::make_unique<CEntity>(m.GetInt("entity"), CString(m.GetString("name"))));
        break;
    case QX_DM::eng_entity_destroyed:
        RemoveEntity(m.GetInt("entity"));
        break;
    case QX_DM::eng_breakpoint_hit: {
        // The fields are read before any state changes, so a message that lacks one leaves the
        // session as it was.
        const int nEntity = m.GetInt("entity");
        const int nFrame = m.GetInt("frame");
        const int nBreakpoint = m.GetInt("breakpointId");
        m_paused = 1;
        m_stopReported = 1;
        // After a step into, the full refresh is skipped. The test needs the command that led to
        // this stop, so m_lastCommand is overwritten at the end of the case.
        if (m_lastCommand != kCmdStepInto)
            RefreshAll();
        UpdateDebugState(nEntity);
        // Kept for Show Current, which returns to this place after the user has selected something
        // else.
        m_currentEntity = nEntity;
        m_currentFrame = nFrame;
        SelectEntityFrame(nEntity, nFrame);
        if (CBreakpoint* pBreakpoint = m_breakpoints.FindById(nBreakpoint))
            m_frame.ShowBreakpointTarget(*pBreakpoint);
        m_lastCommand = kCmdBreakpointHit;
        break;
    }
    case QX_DM::eng_step_finished: {
        const int nEntity = m.GetInt("entity");
        const int nAlive = m.GetInt("alive");
        m_paused = 1;
        m_stopReported = 1;
        // A step into skips the refresh here too, unless the engine asks for it with a nonzero
        // query.
        if (m.GetInt("query") != 0 || m_lastCommand != kCmdStepInto)
            RefreshAll();
        const int nFrame = UpdateDebugState(nEntity);
        // An entity that is not in the list still ends the step, as the flags above are set, but
        // nothing is selected and the current place stays as it was.
        if (CEntity* pEntity = FindEntity(nEntity)) {
            // With its frames marked stale, the entity keeps its old alive value and its row is
            // not redrawn.
            if (!pEntity->m_bFramesStale) {
                pEntity->m_nAlive = nAlive;
                m_frame.OnEntitiesChanged(pEntity);
            }
            m_currentEntity = nEntity;
            m_currentFrame = nFrame;
            SelectEntityFrame(nEntity, nFrame);
            // Frame 0 means that no frame is current, so the canvas is repainted on its own
            // account.
            if (nFrame == 0)
                m_frame.RepaintCanvasView();
        }
        break;
    }
    case QX_DM::eng_frame_info:
    case QX_DM::eng_local_vars_info:
    case QX_DM::eng_global_vars_info:
    case QX_DM::eng_entity_info:
        break;   // replies that came too late
    case QX_DM::eng_shutdown:
        // The answer and the leaving are left to OnTimer, which sees the false that
        // PollDebugMessage returns.
        bContinue = false;
        break;
    case QX_DM::eng_shutdown_ok:
        LeaveDebugMode();
        break;
    case QX_DM::eng_global_changed:
    case QX_DM::eng_var_changed:
        // Reports that arrive as whole messages join the same queue, in order, as those that
        // TakeMessage adds directly.
        m_pendingMessages.AddReport(QX_ReadVariableReport(m));
        break;
    default:
        m_pendingMessages.AddMessage(std::move(pMessage));
        break;
    }
}
