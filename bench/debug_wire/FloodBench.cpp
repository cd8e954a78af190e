// Floods of state reports followed by a breakpoint hit: how long until the
// debugging session has handled the hit, through the real network worker and
// the session's timer tick, beside the limit: a plain loop that decodes the
// same bytes from memory (no sockets, no threads).
//
// Two floods: one whose 10,000 reports name 10,000 distinct variables, the
// locals and globals of 1,000 entities (no report replaces another, so nothing
// folds), and one whose reports all name one variable of one entity. The
// session knows the 1,000 entities; the flood answers a Step Into, so that the
// stop does not ask the engine about every entity again.
#include "FloodBench.h"

#include "LoopbackPeer.h"

#include "debugger/DebugFrame.h"
#include "debugger/DebugMessage.h"
#include "debugger/DebugSession.h"
#include "debugger/NetInterface.h"
#include "expr/AI_Param.h"
#include "model/OutputWindow.h"
#include "model/canvas/ViewState.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr int kReports = 10000;
constexpr int kEntities = 1000;
constexpr int kHitEntity = 5;

enum class EFlood { kDistinct, kOneVariable };

void AppendFramed(Bytes& out, const QX_DebugMessage& m) {
    const Bytes payload = m.Serialize();
    const int32_t length = int32_t(payload.size());
    out.push_back(0);
    const size_t at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &length, 4);
    out.insert(out.end(), payload.begin(), payload.end());
}

QX_DebugMessage WithEntity(int nType, int nEntity) {
    QX_DebugMessage m(nType);
    m.SetInt("entity", nEntity);
    return m;
}

// The reports and the hit, framed as the engine sends them.
Bytes MakeFlood(EFlood kind) {
    Bytes flood;
    for (int i = 0; i < kReports; ++i) {
        const bool bDistinct = kind == EFlood::kDistinct;
        // Entities 1 to 1,000 in turn, each reporting ten variables of its
        // own, locals and globals by turns: no two reports name one variable.
        const int nEntity = bDistinct ? 1 + i % kEntities : kHitEntity;
        const bool bLocal = bDistinct && (i / kEntities) % 2 == 1;
        const std::string strVariable =
            bDistinct ? (bLocal ? "local" : "global") + std::to_string(i / kEntities) : "speed";
        QX_DebugMessage m = WithEntity(bLocal ? QX_DM::eng_var_changed : QX_DM::eng_global_changed, nEntity);
        m.SetInt("frame", 1);
        m.SetString("varName", strVariable);
        AI_Param value;
        value.SetInteger(i);
        m.SetParam("value", value);
        AppendFramed(flood, m);
    }
    QX_DebugMessage hit(QX_DM::eng_breakpoint_hit);
    hit.SetInt("breakpointId", 1);
    hit.SetInt("entity", kHitEntity);
    hit.SetInt("frame", 0);
    hit.SetInt("iteration", 1);
    AppendFramed(flood, hit);
    return flood;
}

// The engine's side: answers the handshake (with the entities), Step Into
// with the flood, and the queries of the stop. Every byte is made on the
// benchmark's thread before the peer runs.
class FloodPeer {
public:
    explicit FloodPeer(EFlood kind) {
        QX_DebugMessage ok(QX_DM::eng_init_ok);
        ok.SetString("engineVersion", "bench");
        AppendFramed(m_answers[QX_DM::gui_init], ok);
        for (int nEntity = 1; nEntity <= kEntities; ++nEntity) {
            QX_DebugMessage created = WithEntity(QX_DM::eng_entity_created, nEntity);
            created.SetString("name", "Guard" + std::to_string(nEntity));
            AppendFramed(m_answers[QX_DM::gui_init], created);
        }
        flood = MakeFlood(kind);
        m_answers[QX_DM::gui_step_into] = flood;

        // The queries of a stop, answered for the entity they name.
        for (int nEntity = 1; nEntity <= kEntities; ++nEntity) {
            QX_DebugMessage info = WithEntity(QX_DM::eng_entity_info, nEntity);
            info.SetInt("stackSize", 0);
            info.SetString("behavior", "");
            info.SetStringArray("polyIndices", {});
            info.SetInt("alive", 1);
            info.SetInt("updates", 0);
            AppendFramed(m_entityAnswers[{QX_DM::gui_get_entity, nEntity}], info);
            QX_DebugMessage globals = WithEntity(QX_DM::eng_global_vars_info, nEntity);
            globals.SetStringArray("varNames", {});
            globals.SetParamArray("varValues", AI_ParamVec());
            AppendFramed(m_entityAnswers[{QX_DM::gui_get_global_vars, nEntity}], globals);
        }

        m_pPeer = std::make_unique<CLoopbackPeer>([this](int sock, const Bytes& packet, size_t size) {
            if (packet[0] != 0 || size == 5)
                return;
            const Bytes* pAnswer = nullptr;
            if (auto it = m_answers.find(packet[5]); it != m_answers.end()) {
                pAnswer = &it->second;
            } else if (auto pRequest = QX_DebugMessage::CreateFromBytes(packet.data() + 5, int(size - 5));
                       pRequest && pRequest->HasField("entity")) {
                if (auto at = m_entityAnswers.find({pRequest->type, pRequest->GetInt("entity")});
                    at != m_entityAnswers.end())
                    pAnswer = &at->second;
            }
            if (pAnswer)
                CLoopbackPeer::WriteAll(sock, pAnswer->data(), pAnswer->size());
        });
        port = m_pPeer->Port();
    }

    int port = 0;
    Bytes flood;

private:
    std::map<int, Bytes> m_answers;
    std::map<std::pair<int, int>, Bytes> m_entityAnswers;   // (request type, entity)
    std::unique_ptr<CLoopbackPeer> m_pPeer;   // last: it answers from m_answers
};

// The limit: every message of the flood decoded from memory, until the hit.
double DecodeSeconds(const Bytes& flood) {
    const Clock::time_point begin = Clock::now();
    size_t used = 0;
    size_t fields = 0;
    bool bHit = false;
    while (!bHit && flood.size() - used >= 5) {
        int32_t length;
        std::memcpy(&length, flood.data() + used + 1, 4);
        auto m = QX_DebugMessage::CreateFromBytes(flood.data() + used + 5, length);
        fields += m ? m->GetFieldCount() : 0;
        bHit = m && m->type == QX_DM::eng_breakpoint_hit;
        used += 5 + size_t(length);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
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
        while (!session.FindEntity(kEntities)) {
            session.OnTimer();
            session.GetNetInterface().WaitForPacket(std::chrono::milliseconds(10));
        }
        const Clock::time_point begin = Clock::now();
        session.OnStepInto();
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

void RunOne(EFlood kind, const char* pszName, bool bTarget) {
    FloodPeer peer(kind);
    DecodeSeconds(peer.flood);  // warm up
    double plain = 1e9;
    for (int i = 0; i < 5; ++i)
        plain = std::min(plain, DecodeSeconds(peer.flood));
    SessionRun best;
    for (int i = 0; i < 3; ++i) {
        const SessionRun run = SessionSeconds(peer.port, std::chrono::milliseconds(0));
        if (best.seconds < 0 || (run.seconds >= 0 && run.seconds < best.seconds))
            best = run;
    }
    const SessionRun timed = SessionSeconds(peer.port, std::chrono::milliseconds(CDebugSession::kTimerMilliseconds));
    std::printf("flood %s: %d state updates then a hit (%zu bytes)\n", pszName, kReports, peer.flood.size());
    std::printf("  limit, plain decode from memory:  hit after %.1f ms, %.0f updates/s\n", plain * 1e3,
                kReports / plain);
    std::printf("  worker and tick handler:          hit after %.1f ms, %.0f updates/s (%d ticks, %.1f ms in them)\n",
                best.seconds * 1e3, kReports / best.seconds, best.ticks, best.busySeconds * 1e3);
    if (bTarget)
        std::printf("  ratio session/limit: %.2f (target at most 2)\n", best.seconds > 0 ? best.seconds / plain : 0.0);
    else
        std::printf("  ratio session/limit: %.2f\n", best.seconds > 0 ? best.seconds / plain : 0.0);
    std::printf("  with the %d ms timer:              hit after %.1f ms (%d ticks)\n", CDebugSession::kTimerMilliseconds,
                timed.seconds * 1e3, timed.ticks);
}

}  // namespace

void RunFloodBench() {
    QX_DebugMessage::InitSchema();
    RunOne(EFlood::kDistinct, "of 10,000 variables, locals and globals of 1,000 entities", true);
    RunOne(EFlood::kOneVariable, "of one variable", false);
}
