// Throughput of the message codec and round-trip rate through the network
// worker, beside a plain socket loop over the same echo peer that waits for
// each answer as the session does (briefly without sleeping, then blocked).
#include "FloodBench.h"
#include "LoopbackPeer.h"

#include "debugger/DebugMessage.h"
#include "debugger/NetInterface.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Five messages, from one with no fields set to one carrying an array of typed values, so the
// codec is timed on different kinds of field. The order matters: main takes element 2, the
// eng_frame_created message, as its round-trip payload, and a message inserted ahead of it would
// change what those figures measure.
std::vector<QX_DebugMessage> MixedMessages() {
    std::vector<QX_DebugMessage> mix;
    QX_DebugMessage init(QX_DM::gui_init);
    init.SetString("simfileName", "Patrol.sim");
    init.SetInt("simfileVersion", 3);
    init.SetInt("simFormatVersion", 13);
    mix.push_back(init);
    mix.emplace_back(QX_DM::gui_step);

    QX_DebugMessage frame(QX_DM::eng_frame_created);
    frame.SetInt("entity", 17);
    frame.SetInt("frame", 3);
    frame.SetInt("parent", 2);
    frame.SetString("behavior", "GuardTheGate");
    frame.SetStringArray("polyIndices", {"0", "2", "1"});
    frame.SetInt("currentNode", 4);
    frame.SetInt("interrupt", 0);
    mix.push_back(frame);

    AI_Param speed;
    speed.SetFloat(2.5f);
    QX_DebugMessage var(QX_DM::eng_var_changed);
    var.SetInt("entity", 17);
    var.SetInt("frame", 3);
    var.SetString("varName", "speed");
    var.SetParam("value", speed);
    mix.push_back(var);

    AI_Param name, where, count;
    name.SetString("north gate");
    where.SetVector(1.0f, 2.0f, 3.0f);
    count.SetInteger(12);
    QX_DebugMessage locals(QX_DM::eng_local_vars_info);
    locals.SetInt("entity", 17);
    locals.SetInt("frame", 3);
    locals.SetStringArray("varNames", {"target", "position", "count"});
    locals.SetParamArray("varValues", AI_ParamVec{name, where, count});
    mix.push_back(locals);
    return mix;
}

// Both loops take the messages in turn, i % 5, so a million iterations pass over each of the five
// 200,000 times. The byte and field totals are printed so that the results of the timed calls are
// used.
void Codec() {
    const std::vector<QX_DebugMessage> mix = MixedMessages();
    constexpr int kCount = 1000000;
    // Encoded before either clock starts, so the decode loop does no encoding.
    std::vector<std::vector<uint8_t>> encoded;
    for (const QX_DebugMessage& m : mix)
        encoded.push_back(m.Serialize());

    size_t bytes = 0;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kCount; ++i) {
        int length = 0;
        mix[size_t(i) % mix.size()].Serialize(&length, false);
        bytes += size_t(length);
    }
    const double encodeSeconds = Seconds(start);

    size_t fields = 0;
    start = Clock::now();
    for (int i = 0; i < kCount; ++i) {
        const std::vector<uint8_t>& b = encoded[size_t(i) % encoded.size()];
        fields += QX_DebugMessage::CreateFromBytes(b.data(), int(b.size()))->GetFieldCount();
    }
    const double decodeSeconds = Seconds(start);
    std::printf("encode: %d mixed messages in %.3f s: %.0f messages/s (%zu bytes)\n", kCount, encodeSeconds,
                kCount / encodeSeconds, bytes);
    std::printf("decode: %d mixed messages in %.3f s: %.0f messages/s (%zu fields)\n", kCount, decodeSeconds,
                kCount / decodeSeconds, fields);
}


// Reads what has come, waiting as the session waits for an answer: looking
// without sleeping for its spin time after the send, then blocked in recv.
ssize_t ReceiveAsTheSessionWaits(int s, uint8_t* p, size_t n, Clock::time_point spinUntil) {
    // errno means something only after a failed call, so it is read only when got is negative.
    // Zero (the peer has closed) and errors other than "no data yet" go straight back to the
    // caller. If spinUntil has already passed, the loop is skipped and the blocking recv does the
    // whole wait.
    while (Clock::now() < spinUntil) {
        const ssize_t got = recv(s, p, n, MSG_DONTWAIT);
        if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return got;
    }
    return recv(s, p, n, 0);
}

double PlainLoop(int port, const std::vector<uint8_t>& payload, int rounds) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Without this, Nagle's algorithm could hold a small write back until earlier data is
    // acknowledged, and the loop would measure that delay.
    const int on = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The five extra bytes are the header: a zero type byte, then the length in host byte order at
    // offset 1, copied with memcpy because that offset is not aligned for an int32_t. The echo
    // returns the same bytes, so a 40-byte payload makes both buffers 45.
    std::vector<uint8_t> frame(5 + payload.size()), back(frame.size());
    frame[0] = 0;
    const int32_t length = int32_t(payload.size());
    std::memcpy(frame.data() + 1, &length, 4);
    std::memcpy(frame.data() + 5, payload.data(), payload.size());
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        send(s, frame.data(), frame.size(), MSG_NOSIGNAL);
        // Set once per round, after the send, and shared by the reads of that round: an answer
        // that comes in pieces gets no fresh spin for each piece.
        const Clock::time_point spinUntil = Clock::now() + KWX_NetInterface::kAnswerSpin;
        size_t got = 0;
        // TCP may deliver the echo in pieces; bytes left unread here would be taken for the start
        // of the next round's answer.
        while (got < back.size()) {
            const ssize_t n = ReceiveAsTheSessionWaits(s, back.data() + got, back.size() - got, spinUntil);
            if (n <= 0)
                break;
            got += size_t(n);
        }
    }
    const double seconds = Seconds(start);
    close(s);
    return rounds / seconds;
}

// Returns answered rounds per second, or 0 if the connection fails, which main tests before it
// divides.
double WorkerLoop(int port, const QX_DebugMessage& message, int rounds) {
    KWX_NetInterface net;
    net.Start();
    const std::string name = net.Connect("127.0.0.1", port, 2000);
    if (name.empty()) {
        std::printf("cannot connect to the echo peer\n");
        return 0;
    }
    const Clock::time_point start = Clock::now();
    int done = 0;
    for (int i = 0; i < rounds; ++i) {
        net.SendMessage(message, name);
        std::unique_ptr<QX_DebugMessage> reply;
        std::string from;
        // Looks for a message before waiting, so an answer already queued costs no wait. If the
        // wait fails, reply stays null and the round is not added to done, though its time still
        // counts.
        while (net.ReceiveMessage(&reply, &from) != 0)
            if (!net.WaitForPacket(std::chrono::seconds(2)))
                break;
        done += reply ? 1 : 0;
    }
    const double seconds = Seconds(start);
    net.Shutdown();
    return done / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    // "flood": only the flood figures.
    if (argc > 1 && std::strcmp(argv[1], "flood") == 0) {
        RunFloodBench();
        return 0;
    }
    Codec();

    QX_DebugMessage frame = MixedMessages()[2];
    const std::vector<uint8_t> payload = frame.Serialize();
    constexpr int kRounds = 20000;
    // A plain blocking echo peer: every framed packet goes straight back.
    CLoopbackPeer peer([](int s, const std::vector<uint8_t>& packet, size_t size) {
        CLoopbackPeer::WriteAll(s, packet.data(), size);
    });
    // The figure is dropped. PlainLoop closes its socket before it returns, which lets the peer,
    // serving one connection at a time, accept the next loop's.
    PlainLoop(peer.Port(), payload, 1000);  // warm up
    const double plain = PlainLoop(peer.Port(), payload, kRounds);
    const double worker = WorkerLoop(peer.Port(), frame, kRounds);
    std::printf("round trip, plain socket:          %.0f round trips/s\n", plain);
    std::printf("round trip, through the worker:    %.0f round trips/s\n", worker);
    // Above 1 the worker is the slower: 60,000 plain against 30,000 gives 2.00. A printed 0.00
    // means the worker loop completed no rounds.
    std::printf("ratio plain/worker: %.2f (target at most 3)\n", worker > 0 ? plain / worker : 0.0);
    RunFloodBench();
    return 0;
}
