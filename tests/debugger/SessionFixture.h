/*
 * Wires a CDebugSession to a ScriptedEngine and lets tests drive both from one thread. A test
 * scripts the engine, usually connects through ConnectOk, then calls TickUntil, which stands in
 * for the frame's timer and feeds arriving messages to the session. Results are read from three
 * sides: the packets the engine received, the calls recorded by RecordingFrame, and the lines,
 * boxes and log file the session leaves behind.
 */
#pragma once
// A debugging session against the scripted engine on loopback, with a frame that
// records what the session asks of it and a project folder of its own.
#include "DebugTestProject.h"
#include "ScriptedEngine.h"

#include "debugger/DebugFrame.h"
#include "debugger/DebugMessage.h"
#include "debugger/DebugSession.h"
#include "debugger/NetInterface.h"
#include "model/OutputWindow.h"
#include "model/canvas/ViewState.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Turns requests into short strings in one list, so a test can check their order as well as their
// content. StartDebugTimer(50) becomes "timer 50"; no real timer runs.
class RecordingFrame : public CDebugFrame {
public:
    CCatalog* GetCatalog() override { return pCatalog; }
    CString GetProjectFolder() override { return strFolder; }
    int32_t GetConnectTimeout() override { return nTimeout; }
    CString GetSimPath() override { return "/projects/Demo.sim"; }
    int32_t GetSimFileVersion() override { return 7; }
    void SetDebugMenu(bool bDebug) override { calls.push_back(bDebug ? "menu debug" : "menu build"); }
    void ShowDebugBars(bool bDebug) override { calls.push_back(bDebug ? "bars debug" : "bars edit"); }
    void SetToolbarEditsReadOnly(bool b) override { calls.push_back(b ? "edits read-only" : "edits writable"); }
    void StartDebugTimer(int nMs) override { calls.push_back("timer " + std::to_string(nMs)); }
    void StopDebugTimer() override { calls.push_back("timer off"); }
    // Counted apart from calls, so that repaints do not disturb comparisons of that list.
    void RepaintCanvasView() override { ++nRepaints; }
    void ShowBreakpointTarget(CBreakpoint& breakpoint) override {
        calls.push_back("show breakpoint " + std::to_string(breakpoint.m_nId));
    }

    CCatalog* pCatalog = nullptr;
    CString strFolder;
    int32_t nTimeout = 2;
    int nRepaints = 0;
    std::vector<std::string> calls;
};

// The session holds on to the frame and environment it is built with, so those members are
// declared before it and outlive it.
class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        // The process id separates test programs running at once, the counter separates fixtures
        // within one process.
        folder = std::filesystem::temp_directory_path() /
                 ("orvalent-session-" + std::to_string(getpid()) + "-" + std::to_string(++s_count));
        std::filesystem::create_directories(folder);
        frame.pCatalog = &project.catalog;
        frame.strFolder = CString(folder.string());
        session = std::make_unique<CDebugSession>(frame, environment);
        session->SetPort(engine.Port());
        session->SetQueryTimeout(2);
        // Keeps the text and answers OK at once, so no box waits for a user. The handler captures
        // this and must be taken out again before the fixture dies.
        m_oldHandler = SetMessageBoxHandler([this](const CString& text, const CString&, UINT) {
            boxes.push_back(text.str());
            return IDOK;
        });
        // The debug page is shared between tests; lines left by an earlier one would satisfy
        // HasLine or HasRedLine.
        GetDebugPage().Clear();
    }
    ~SessionTest() override {
        // The session goes first, while the box handler and the folder it may still use are in
        // place.
        session.reset();
        SetMessageBoxHandler(m_oldHandler);
        // With an error code remove_all does not throw on a failed removal, which in a destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    static QX_DebugMessage Message(int nType) { return QX_DebugMessage(nType); }
    static QX_DebugMessage Entity(int nType, int nEntity) {
        QX_DebugMessage m(nType);
        m.SetInt("entity", nEntity);
        return m;
    }
    static QX_DebugMessage InitOk() {
        QX_DebugMessage m(QX_DM::eng_init_ok);
        m.SetString("engineVersion", "4.2");
        return m;
    }
    static QX_DebugMessage EntityCreated(int nEntity, const char* pszName) {
        QX_DebugMessage m = Entity(QX_DM::eng_entity_created, nEntity);
        m.SetString("name", pszName);
        return m;
    }

    // Connects with an engine that accepts the handshake.
    void ConnectOk() {
        // May be a local: Answer serializes it before returning.
        const QX_DebugMessage ok = InitOk();
        engine.Answer(QX_DM::gui_init, {&ok});
        // A failed ASSERT leaves only this helper, and the calling test runs on unless it checks
        // for a fatal failure.
        ASSERT_TRUE(session->OnConnect());
        ASSERT_TRUE(session->IsDebugging());
    }

    // Ticks until the predicate holds; false after nMaxTicks. Between ticks it
    // waits for the next message from the engine (at most 5 ms).
    bool TickUntil(const std::function<bool()>& done, int nMaxTicks = 400) {
        // The condition is tested before each tick, so one that already holds costs no tick. With
        // 400 ticks of at most 5 ms waiting each, the waits add up to about 2 seconds.
        for (int i = 0; i < nMaxTicks; ++i) {
            if (done())
                return true;
            session->OnTimer();
            session->GetNetInterface().WaitForPacket(std::chrono::milliseconds(5));
        }
        // Looks once more, since the last tick may have made it true.
        return done();
    }

    // Messages the engine received, decoded; a payload that is no message is skipped.
    std::vector<std::unique_ptr<QX_DebugMessage>> Received() const { return Decode(engine); }
    // Takes the engine as a parameter so that a test with a second one can decode its packets too.
    static std::vector<std::unique_ptr<QX_DebugMessage>> Decode(const ScriptedEngine& peer) {
        std::vector<std::unique_ptr<QX_DebugMessage>> out;
        for (const ScriptedEngine::Packet& packet : peer.Packets()) {
            if (packet.type != 0)
                continue;
            try {
                out.push_back(QX_DebugMessage::CreateFromBytes(packet.payload.data(), int(packet.payload.size())));
            } catch (...) {
            }
        }
        return out;
    }
    // Counts packets of every type, including those Decode skips, so Received() can hold fewer
    // than n.
    bool WaitForMessageCount(size_t n) { return engine.WaitForPackets(n, std::chrono::seconds(5)); }

    std::vector<std::string> DebugLines() const {
        std::vector<std::string> lines;
        const COutputPage& page = GetDebugPage();
        for (int i = 0; i < page.GetLineCount(); ++i)
            lines.push_back(page.GetLine(i).strText.str());
        return lines;
    }
    // Text and colour must match on the same line, and the text in full.
    bool HasLine(const std::string& text, COLORREF crText) const {
        const COutputPage& page = GetDebugPage();
        for (int i = 0; i < page.GetLineCount(); ++i)
            if (page.GetLine(i).strText.str() == text && page.GetLine(i).crText == crText)
                return true;
        return false;
    }
    bool HasRedLine() const {
        const COutputPage& page = GetDebugPage();
        for (int i = 0; i < page.GetLineCount(); ++i)
            if (page.GetLine(i).crText == CDebugSession::kRed)
                return true;
        return false;
    }
    // Gives an empty string when the file does not exist, so a missing log and an empty one look
    // alike.
    std::string LogFile() const {
        std::ifstream in(folder / "debug_log.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    DebugTestProject project;
    ScriptedEngine engine;
    RecordingFrame frame;
    CCanvasEnvironment environment;   // what the canvases would draw from
    std::filesystem::path folder;
    std::unique_ptr<CDebugSession> session;
    std::vector<std::string> boxes;

private:
    MessageBoxHandler m_oldHandler;
    static inline int s_count = 0;
};
