// The session's way to the engine: contacting the debugging server until it
// answers or the connect time-out passes, and the gui_init handshake on the
// connection.
#include "debugger/DebugFrame.h"
#include "debugger/DebugMessage.h"
#include "debugger/DebugSession.h"
#include "debugger/FormattedText.h"
#include "debugger/NetInterface.h"
#include "debugger/WaitScope.h"
#include "expr/AI_Exception.h"
#include "model/OutputWindow.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kSessionFailedText =
    "Failed to open interactive debugging session.  See debug output window for details.";

}  // namespace

// Refuses with false, and no message box, when a session is already in debug mode or when a wait
// for the engine is running, since Enter fails then. Exceptions from the steps below are logged
// and shown here, so the caller sees a plain false.
bool CDebugSession::OnConnect() {
    if (m_bDebugMode || !Enter())
        return false;
    try {
        return ConnectSession();
    } catch (const std::exception& e) {
        LogException(e);
        AfxMessageBox(kSessionFailedText, MB_OK);
        return false;
    }
}

// Runs in three stages: open the log, try the server until it answers, the time passes or the user
// cancels, then shake hands. Debug mode is entered after the last stage, so a failure before that
// leaves the menus and bars as they were.
bool CDebugSession::ConnectSession() {
    m_frame.ShowDebugPage();
    GetDebugPage().Clear();
    // The log opens after Clear, because OpenLog may itself write a line to the page when the file
    // cannot be created.
    OpenLog();

    const Clock::time_point start = Clock::now();
    // A negative setting counts as 0. Even then one try is made, since the loop below looks at the
    // deadline after Connect.
    const int nTimeout = std::max(0, int(m_frame.GetConnectTimeout()));
    const Clock::time_point deadline = start + std::chrono::seconds(nTimeout);
    LogDebug("Attempting to contact the debugging server.", kBlack);

    const std::string strHost = m_frame.GetServerAddress().str();
    Clock::time_point lastWaiting = start;
    std::string strName;
    std::string strLastNotice;
    bool bCancelled = false;
    {
        BeginWait(Formatted("Contacting the debugging server at %s:%d...", strHost.c_str(), m_nPort));
        WaitScope scope(*this, &CDebugSession::EndWait);
        // Serves both Connect, during a try, and the pause between two tries. Once the user has
        // cancelled it keeps answering false without pumping again.
        const std::function<bool()> idle = [&] {
            if (!bCancelled && !PumpWait())
                bCancelled = true;
            return !bCancelled;
        };
        for (;;) {
            const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // One try gets between 100 and 5000 ms: with 30 s left it gets 5000, with 1200 ms left
            // 1200, and with 40 ms left, or the deadline already past, still 100.
            const int nTryMs = int(std::clamp<int64_t>(remaining.count(), 100, 5000));
            strName = m_netInterface->Connect(strHost, m_nPort, nTryMs, idle);
            // Refused connections come back at once: keep only the latest reason.
            for (std::string& notice : m_netInterface->TakeNotices())
                strLastNotice = std::move(notice);
            Clock::time_point now = Clock::now();
            if (now - lastWaiting > m_waitingInterval) {
                LogDebug("Waiting...", kBlack);
                lastWaiting = now;
            }
            if (!strName.empty() || now >= deadline || bCancelled)
                break;
            // A refused connect returns at once: the next try comes a little later.
            const Clock::time_point next = std::min(now + std::chrono::milliseconds(200), deadline);
            // The pause is slept in steps of 10 ms, so that the window stays alive and a cancel is
            // noticed quickly.
            while (Clock::now() < next && idle())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (bCancelled)
                break;
        }
    }
    if (bCancelled && !strName.empty()) {
        // It connected just as the user gave up: the user's word counts.
        m_netInterface->Disconnect(strName);
        strName.clear();
    }
    if (strName.empty()) {
        if (!strLastNotice.empty())
            LogDebug(CString(strLastNotice), kRed);
        LogDebug("Unable to connect to the debugging server!", kRed);
        AfxMessageBox(kSessionFailedText, MB_OK);
        return false;
    }
    // The name must be stored before the handshake, because SendDebugMessage addresses its
    // messages by it.
    m_connectionName = CString(strName);
    LogDebug("Opened connection to server.", kBlack);
    if (!Handshake()) {
        // The connection stays open; the next Connect repeats the handshake on it.
        AfxMessageBox(kSessionFailedText, MB_OK);
        return false;
    }
    EnterDebugMode();
    return true;
}

// Sends gui_init, then reads messages until the engine accepts or refuses, the time passes, the
// user cancels or the connection is lost. Other messages that arrive meanwhile are logged and
// dropped.
bool CDebugSession::Handshake() {
    CString strTitle = PathFileTitle(m_frame.GetSimPath());
    // The engine is given a bare file name: a project without a compiled file reports
    // "Untitled.sim".
    if (strTitle.IsEmpty())
        strTitle = "Untitled";
    const int32_t nVersion = m_frame.GetSimFileVersion();
    auto pInit = std::make_unique<QX_DebugMessage>(QX_DM::gui_init);
    pInit->SetString("simfileName", (strTitle + ".sim").str());
    pInit->SetInt("simfileVersion", nVersion);
    pInit->SetInt("simFormatVersion", kSimFormatVersion);
    SendDebugMessage(std::move(pInit));
    LogDebug(Formatted("Sent gui_init [simfile = %d, simformat = %d]", nVersion, kSimFormatVersion), kBlack);

    // The wait is bounded by the connect time-out: an engine that never answers
    // must not hang the editor.
    const int nTimeout = std::max(1, int(m_frame.GetConnectTimeout()));
    // A time-out of 0 becomes one second here, so the engine gets some time to answer.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(nTimeout);
    BeginWait("Waiting for the debugging server to answer gui_init...");
    WaitScope scope(*this, &CDebugSession::EndWait);
    Clock::time_point nextConnectionCheck = Clock::now();
    for (;;) {
        std::unique_ptr<QX_DebugMessage> pMessage;
        try {
            pMessage = ReceiveDebugMessage();
        } catch (const AI_Exception& e) {
            LogException(e);   // the bytes are gone; wait on for the answer
        }
        LogNotices();
        if (!pMessage) {
            // Cancel takes the way of an engine that never answers.
            bool bGone = Clock::now() >= deadline || !PumpWait();
            // A nonzero result from IsConnected is taken as a lost connection. The loop comes
            // round about every 10 ms while idle, so the question is asked at most every 50 ms.
            if (!bGone && Clock::now() >= nextConnectionCheck) {
                bGone = m_netInterface->IsConnected(m_connectionName.str()) != 0;
                nextConnectionCheck = Clock::now() + std::chrono::milliseconds(50);
            }
            if (bGone) {
                LogDebug("No answer from the debugging server!", kRed);
                return false;
            }
            // Sleeps until a packet comes or 10 ms pass, which keeps the loop from spinning and
            // still lets PumpWait run often.
            m_netInterface->WaitForPacket(std::chrono::milliseconds(10));
            continue;
        }
        if (pMessage->type == QX_DM::eng_init_ok) {
            LogDebug("Handshake with server complete.", kBlack);
            return true;
        }
        if (pMessage->type == QX_DM::eng_init_failed) {
            LogDebug(Formatted("Received eng_init_failed: mismatched sim-files (%s v%d)!",
                               pMessage->GetString("simfileName").c_str(), pMessage->GetInt("simfileVersion")),
                     kRed);
            return false;
        }
        LogDebug("Received unwanted msg while waiting for response: " + DescribeDebugMessage(*pMessage), kRed);
    }
}
