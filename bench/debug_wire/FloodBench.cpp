// A flood of state reports followed by a breakpoint hit: how long until the
// debugging session has handled the hit, through the real network worker and
// the session's timer tick, beside a plain loop that receives and decodes the
// same bytes from the same peer.
#include "FloodBench.h"

#include "LoopbackPeer.h"

#include "debugger/DebugFrame.h"
#include "debugger/DebugMessage.h"
#include "debugger/DebugSession.h"
#include "debugger/NetInterface.h"
#include "expr/AI_Param.h"
#include "model/OutputWindow.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr int kReports = 10000;
constexpr int kEntity = 5;

void AppendFramed(Bytes& out, const QX_DebugMessage& m) {
    const Bytes payload = m.Serialize();
    const int32_t length = int32_t(payload.size());
    out.push_back(0);
    const size_t at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &length, 4);
    out.insert(out.end(), payload.begin(), payload.end());
}

QX_DebugMessage WithEntity(int nType) {
    QX_DebugMessage m(nType);
    m.SetInt("entity", kEntity);
    return m;
}

// The engine's side: answers the handshake and the queries, and sends the
// flood and the hit when it is told to start. Every byte is made on the
// benchmark's thread before the peer runs.
class FloodPeer {
public:
    FloodPeer() {
        QX_DebugMessage ok(QX_DM::eng_init_ok);
        ok.SetString("engineVersion", "bench");
        AppendFramed(m_answers[QX_DM::gui_init], ok);
        QX_DebugMessage created = WithEntity(QX_DM::eng_entity_created);
        created.SetString("name", "Guard");
        AppendFramed(m_answers[QX_DM::gui_init], created);

        for (int i = 0; i < kReports; ++i) {
            QX_DebugMessage m = WithEntity(QX_DM::eng_global_changed);
            m.SetInt("frame", 1);
            m.SetString("varName", "speed");
            AI_Param value;
            value.SetInteger(i);
            m.SetParam("value", value);
            AppendFramed(m_answers[QX_DM::gui_start], m);
        }
        QX_DebugMessage hit(QX_DM::eng_breakpoint_hit);
        hit.SetInt("breakpointId", 1);
        hit.SetInt("entity", kEntity);
        hit.SetInt("frame", 0);
        hit.SetInt("iteration", 1);
        AppendFramed(m_answers[QX_DM::gui_start], hit);
        floodBytes = m_answers[QX_DM::gui_start].size();

        QX_DebugMessage info = WithEntity(QX_DM::eng_entity_info);
        info.SetInt("stackSize", 0);
        info.SetString("behavior", "");
        info.SetStringArray("polyIndices", {});
        info.SetInt("alive", 1);
        info.SetInt("updates", 0);
        AppendFramed(m_answers[QX_DM::gui_get_entity], info);
        QX_DebugMessage globals = WithEntity(QX_DM::eng_global_vars_info);
        globals.SetStringArray("varNames", {});
        globals.SetParamArray("varValues", AI_ParamVec());
        AppendFramed(m_answers[QX_DM::gui_get_global_vars], globals);

        m_pPeer = std::make_unique<CLoopbackPeer>([this](int sock, const Bytes& packet, size_t size) {
            if (packet[0] != 0 || size == 5)
                return;
            if (auto it = m_answers.find(packet[5]); it != m_answers.end())
                CLoopbackPeer::WriteAll(sock, it->second.data(), it->second.size());
        });
        port = m_pPeer->Port();
    }

    int port = 0;
    size_t floodBytes = 0;

private:
    std::map<int, Bytes> m_answers;
    std::unique_ptr<CLoopbackPeer> m_pPeer;   // last: it answers from m_answers
};

// The limit: a blocking socket that asks for the flood, reads it and decodes
// every message until the hit.
double PlainSeconds(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    Bytes start;
    AppendFramed(start, QX_DebugMessage(QX_DM::gui_start));
    const Clock::time_point begin = Clock::now();
    send(s, start.data(), start.size(), MSG_NOSIGNAL);
    Bytes buffer;
    size_t used = 0;
    bool bHit = false;
    size_t fields = 0;
    uint8_t chunk[65536];
    while (!bHit) {
        const ssize_t n = recv(s, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        buffer.insert(buffer.end(), chunk, chunk + n);
        while (buffer.size() - used >= 5) {
            int32_t length;
            std::memcpy(&length, buffer.data() + used + 1, 4);
            if (buffer.size() - used < 5 + size_t(length))
                break;
            auto m = QX_DebugMessage::CreateFromBytes(buffer.data() + used + 5, length);
            fields += m ? m->GetFieldCount() : 0;
            bHit = bHit || (m && m->type == QX_DM::eng_breakpoint_hit);
            used += 5 + size_t(length);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    close(s);
    return fields > 0 && bHit ? seconds : -1;
}

class BenchFrame : public CDebugFrame {
public:
    explicit BenchFrame(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    CString GetProjectFolder() override { return CString(m_folder.string()); }
    int32_t GetConnectTimeout() override { return 5; }

private:
    std::filesystem::path m_folder;
};

struct SessionRun {
    double seconds = -1;
    int ticks = 0;
    double busySeconds = 0;   // time spent inside the ticks
};

// The session: Start sends gui_start, then ticks run until the hit has been
// handled. With a tick interval the ticks come as the frame's timer gives them,
// else back to back (waiting only for bytes that have not arrived yet).
SessionRun SessionSeconds(int port, std::chrono::milliseconds interval) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orvalent-flood-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    SessionRun run;
    {
        BenchFrame frame(folder);
        CCanvasEnvironment environment;
        CDebugSession session(frame, environment);
        session.SetPort(port);
        if (!session.OnConnect()) {
            std::printf("cannot connect to the flood peer\n");
            return run;
        }
        while (!session.FindEntity(kEntity)) {
            session.OnTimer();
            session.GetNetInterface().WaitForPacket(std::chrono::milliseconds(10));
        }
        const Clock::time_point begin = Clock::now();
        session.OnStart();
        Clock::time_point nextTick = begin;
        while (!session.IsStopReported()) {
            if (interval.count() > 0) {
                std::this_thread::sleep_until(nextTick);
                nextTick += interval;
            } else if (session.GetNetInterface().GetIncomingBytes() == 0) {
                session.GetNetInterface().WaitForPacket(std::chrono::milliseconds(1));
            }
            const Clock::time_point tick = Clock::now();
            session.OnTimer();
            run.busySeconds += std::chrono::duration<double>(Clock::now() - tick).count();
            ++run.ticks;
            if (Clock::now() - begin > std::chrono::seconds(60))
                break;
        }
        if (session.IsStopReported())
            run.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        session.OnStop();
        GetDebugPage().Clear();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return run;
}

}  // namespace

void RunFloodBench() {
    QX_DebugMessage::InitSchema();
    FloodPeer peer;
    PlainSeconds(peer.port);  // warm up
    double plain = 1e9;
    for (int i = 0; i < 3; ++i)
        plain = std::min(plain, PlainSeconds(peer.port));
    SessionRun best;
    for (int i = 0; i < 3; ++i) {
        const SessionRun run = SessionSeconds(peer.port, std::chrono::milliseconds(0));
        if (best.seconds < 0 || (run.seconds >= 0 && run.seconds < best.seconds))
            best = run;
    }
    const SessionRun timed = SessionSeconds(peer.port, std::chrono::milliseconds(CDebugSession::kTimerMilliseconds));
    std::printf("flood: %d state updates then a hit (%zu bytes)\n", kReports, peer.floodBytes);
    std::printf("flood, plain receive-and-decode loop: hit after %.1f ms, %.0f updates/s\n", plain * 1e3,
                kReports / plain);
    std::printf("flood, worker and tick handler:       hit after %.1f ms, %.0f updates/s (%d ticks, %.1f ms in them)\n",
                best.seconds * 1e3, kReports / best.seconds, best.ticks, best.busySeconds * 1e3);
    std::printf("ratio session/plain: %.2f (target at most 2)\n", best.seconds > 0 ? best.seconds / plain : 0.0);
    std::printf("flood, with the %d ms timer:            hit after %.1f ms (%d ticks)\n",
                CDebugSession::kTimerMilliseconds, timed.seconds * 1e3, timed.ticks);
}
