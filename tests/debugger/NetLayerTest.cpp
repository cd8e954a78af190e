#include "debugger/NetInterface.h"

#include "ScriptedEngine.h"
#include "WaitUntil.h"
#include "debugger/DebugMessage.h"
#include "debugger/NetCore.h"
#include "expr/AI_Exception.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

QX_DebugMessage EntityCreated(int id, const std::string& name) {
    QX_DebugMessage m(QX_DM::eng_entity_created);
    m.SetInt("entity", id);
    m.SetString("name", name);
    return m;
}

QX_DebugMessage InitOk() {
    QX_DebugMessage m(QX_DM::eng_init_ok);
    m.SetString("engineVersion", "4.2");
    return m;
}

QX_DebugMessage Init() {
    QX_DebugMessage m(QX_DM::gui_init);
    m.SetString("simfileName", "Patrol.sim");
    m.SetInt("simfileVersion", 3);
    m.SetInt("simFormatVersion", 13);
    return m;
}

// The next message, waiting at most `limit`; null when none came.
std::unique_ptr<QX_DebugMessage> NextMessage(KWX_NetInterface& net, std::string* from = nullptr,
                                             std::chrono::milliseconds limit = 5s) {
    const auto deadline = Clock::now() + limit;
    std::unique_ptr<QX_DebugMessage> message;
    std::string name;
    while (net.ReceiveMessage(&message, &name) != 0) {
        if (Clock::now() >= deadline)
            return nullptr;
        net.WaitForPacket(50ms);
    }
    if (from)
        *from = name;
    return message;
}

// Collects notices until one contains `text`; all of them are returned through `seen`.
bool WaitForNotice(KWX_NetInterface& net, const std::string& text, std::vector<std::string>* seen = nullptr,
                   std::chrono::milliseconds limit = 5s) {
    std::vector<std::string> all;
    const bool found = WaitUntil(
        [&] {
            for (std::string& line : net.TakeNotices())
                all.push_back(std::move(line));
            for (const std::string& line : all)
                if (line.find(text) != std::string::npos)
                    return true;
            return false;
        },
        limit);
    if (seen)
        *seen = all;
    return found;
}

// A loopback port that nobody listens on.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    close(s);
    return ntohs(a.sin_port);
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class NetLayer : public ::testing::Test {
protected:
    void SetUp() override {
        net.Start();
        name = net.Connect("127.0.0.1", engine.Port(), 2000);
        ASSERT_EQ(name, "127.0.0.1:" + std::to_string(engine.Port()));
        ASSERT_TRUE(engine.WaitForConnections(1));
    }

    ScriptedEngine engine;
    KWX_NetInterface net;
    std::string name;
};

TEST_F(NetLayer, ASessionOverLoopback) {
    // A second connect to the same host and port is the same connection.
    EXPECT_EQ(net.Connect("127.0.0.1", engine.Port(), 2000), name);
    EXPECT_EQ(net.GetConnectionCount(), 1);

    const QX_DebugMessage ok = InitOk();
    engine.Answer(QX_DM::gui_init, {&ok});
    const QX_DebugMessage init = Init();
    ASSERT_EQ(net.SendMessage(init, name), 0);
    ASSERT_TRUE(engine.WaitForPackets(1));
    EXPECT_EQ(engine.Packets()[0].type, 0);
    EXPECT_EQ(engine.Packets()[0].payload, init.Serialize());

    std::string from;
    auto answer = NextMessage(net, &from);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, QX_DM::eng_init_ok);
    EXPECT_EQ(answer->GetString("engineVersion"), "4.2");
    EXPECT_EQ(from, name);

    // The layer answers a ping itself, on the same connection, with its payload.
    engine.SendPacket(1, {1, 2, 3});
    ASSERT_TRUE(engine.WaitForPackets(2));
    EXPECT_EQ(engine.Packets()[1].type, 2);
    EXPECT_EQ(engine.Packets()[1].payload, (Bytes{1, 2, 3}));

    // Pongs and unknown types are dropped; what follows still arrives.
    engine.SendPacket(2, {9});
    engine.SendPacket(3, {9, 9});
    engine.SendMessage(EntityCreated(4, "Guard"));
    auto created = NextMessage(net);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->GetString("name"), "Guard");
    EXPECT_TRUE(WaitForNotice(net, "Dropped a packet of unknown type 3 from " + name));
    EXPECT_EQ(engine.Packets().size(), 2u);  // no answer to either

    EXPECT_EQ(net.Disconnect(name), 0);
    EXPECT_TRUE(engine.WaitForPeerClose());
    EXPECT_EQ(net.Disconnect(name), KWX_NetBase::kNoSuchConnection);
    EXPECT_EQ(net.GetConnectionCount(), 0);

    EXPECT_EQ(net.Shutdown(), 0);
    EXPECT_FALSE(net.IsRunning());
    // With the worker gone, commands fail at once instead of waiting for it.
    EXPECT_EQ(net.Connect("127.0.0.1", engine.Port(), 2000), "");
}

TEST_F(NetLayer, SplitAndJoinedReadsDeliverEachPacketOnce) {
    const Bytes a = EntityCreated(1, "first").Serialize();
    const Bytes b = EntityCreated(2, "second").Serialize();
    Bytes stream = ScriptedEngine::Frame(0, a);
    const Bytes framedB = ScriptedEngine::Frame(0, b);
    stream.insert(stream.end(), framedB.begin(), framedB.end());
    const size_t endA = 5 + a.size();

    struct Case {
        const char* what;
        std::vector<size_t> cuts;
    } cases[] = {
        {"header whole, payload over three reads", {5, 8, 12, endA}},
        {"cut inside the header", {3, endA + 2}},
        {"cut right after a header", {5, endA + 5}},
        {"two packets in one read", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Bytes> chunks;
        size_t from = 0;
        std::vector<size_t> ends = c.cuts;
        ends.push_back(stream.size());
        for (size_t end : ends) {
            chunks.emplace_back(stream.begin() + std::ptrdiff_t(from), stream.begin() + std::ptrdiff_t(end));
            from = end;
        }
        // The gap makes the worker see each chunk in a read of its own.
        engine.SendRaw(chunks, 15ms);
        auto first = NextMessage(net);
        auto second = NextMessage(net);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->GetString("name"), "first");
        EXPECT_EQ(second->GetString("name"), "second");
        EXPECT_FALSE(NextMessage(net, nullptr, 50ms));
    }
}

TEST_F(NetLayer, PayloadsThatAreNoMessageAreReportedAndConsumed) {
    engine.SendPacket(0, {});
    engine.SendPacket(0, {53, 1, 2});
    engine.SendMessage(EntityCreated(5, "after"));

    ASSERT_TRUE(net.WaitForPacket(5s));
    std::unique_ptr<QX_DebugMessage> message;
    std::string from;
    for (const char* error : {"Received an empty debugging message", "Received a debugging message of unknown type 53"}) {
        try {
            while (net.ReceiveMessage(&message, &from) != 0)
                net.WaitForPacket(50ms);
            ADD_FAILURE() << "no exception for: " << error;
        } catch (const AI_Exception& e) {
            EXPECT_EQ(e.message, error);
        }
    }
    auto after = NextMessage(net);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->GetInt("entity"), 5);
}

TEST_F(NetLayer, AZeroLengthDataPacketArrivesEmpty) {
    engine.SendPacket(0, {});
    ASSERT_TRUE(net.WaitForPacket(5s));
    auto packet = net.ReceivePacket();
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->type, 0);
    EXPECT_TRUE(packet->payload.empty());
    EXPECT_EQ(packet->connection, name);
}

TEST_F(NetLayer, ABadLengthClosesTheConnectionAndKeepsWhatCameBefore) {
    for (int32_t length : {-1, 49996, INT32_MAX}) {
        SCOPED_TRACE(length);
        const std::string conn = net.Connect("127.0.0.1", engine.Port(), 2000);
        ASSERT_EQ(conn, name);
        ASSERT_TRUE(engine.WaitForConnections(1));
        engine.SendMessage(EntityCreated(6, "before"));
        Bytes bad = ScriptedEngine::Header(0, length);
        bad.resize(bad.size() + 100, 0);
        engine.SendRaw({bad});

        auto before = NextMessage(net);
        ASSERT_TRUE(before);
        EXPECT_EQ(before->GetString("name"), "before");
        EXPECT_TRUE(WaitForNotice(net, "Connection " + name + " closed: the peer announced a packet of " +
                                           std::to_string(length) + " bytes (at most 49995 are allowed)"));
        EXPECT_EQ(net.IsConnected(name), KWX_NetBase::kClosed);
        EXPECT_TRUE(engine.WaitForPeerClose());
        EXPECT_FALSE(NextMessage(net, nullptr, 50ms));
    }
}

TEST_F(NetLayer, APeerThatGoesAwayIsClosedWithoutSpinning) {
    struct Case {
        const char* what;
        bool reset;
        const char* reason;
    } cases[] = {
        {"half-closed", false, "the peer closed the connection"},
        {"reset", true, "Connection reset by peer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(net.Connect("127.0.0.1", engine.Port(), 2000), name);
        if (c.reset) {
            // Once our bytes have reached the engine, it closes without lingering:
            // a reset, whatever is still on the way.
            const size_t nBefore = engine.Packets().size();
            net.SendMessage(Init(), name);
            ASSERT_TRUE(engine.WaitForPackets(nBefore + 1));
            engine.Reset();
        } else {
            engine.SendMessage(EntityCreated(7, "last words"));
            engine.ShutdownWrite();
            auto last = NextMessage(net);
            ASSERT_TRUE(last);
            EXPECT_EQ(last->GetString("name"), "last words");
        }
        std::vector<std::string> seen;
        EXPECT_TRUE(WaitForNotice(net, "Connection " + name + " closed: ", &seen));
        ASSERT_FALSE(seen.empty());
        EXPECT_NE(seen.back().find(c.reason), std::string::npos) << seen.back();
        EXPECT_EQ(net.IsConnected(name), KWX_NetBase::kClosed);

        // A dead socket that stayed in the poll would burn a core from here on:
        // the CPU used over a fixed window tells (nothing to wait for here).
        const double cpu = CpuSeconds();
        std::this_thread::sleep_for(300ms);
        EXPECT_LT(CpuSeconds() - cpu, 0.15);
        engine.SetReading(true);
    }
}

TEST_F(NetLayer, APeerThatNeverReadsCannotFreezeTheCaller) {
    engine.SetReading(false);
    QX_DebugMessage big(QX_DM::eng_msg);
    big.SetString("message", std::string(40000, 'x'));
    const auto start = Clock::now();
    // 40 MB: more than the socket buffers and the backlog limit. On a busy machine
    // the worker may already have closed the connection before the loop ends, and
    // the remaining sends are then refused; either way no send may block.
    int nSent = 0;
    for (int i = 0; i < 1000 && net.SendMessage(big, name) == 0; ++i)
        ++nSent;
    EXPECT_GT(nSent, 0);
    std::vector<std::string> seen;
    EXPECT_TRUE(WaitForNotice(net, "closed: the peer does not read what is sent", &seen, 20s));
    EXPECT_LT(Clock::now() - start, 20s);
    EXPECT_EQ(net.IsConnected(name), KWX_NetBase::kClosed);
    // What is sent to it afterwards is dropped with one notice at most, so the
    // reason stays among the latest notices. A packet for no connection at all,
    // sent last, shows that the worker got through the queue.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(net.SendMessage(big, name), 0);
    std::vector<std::string> rest;
    ASSERT_EQ(net.SendMessage(big, "127.0.0.1:1"), 0);
    ASSERT_TRUE(WaitForNotice(net, "Dropped a packet for 127.0.0.1:1: no such connection", &rest));
    seen.insert(seen.end(), rest.begin(), rest.end());
    const std::string dropped = "Dropped a packet for " + name + ": no such connection";
    EXPECT_LE(std::count(seen.begin(), seen.end(), dropped), 1);
}

TEST_F(NetLayer, DisconnectGivesUpOnAPeerThatStoppedReading) {
    engine.SetReading(false);
    QX_DebugMessage big(QX_DM::eng_msg);
    big.SetString("message", std::string(40000, 'x'));
    for (int i = 0; i < 200; ++i)  // 8 MB: stays queued, under the backlog limit
        ASSERT_EQ(net.SendMessage(big, name), 0);
    EXPECT_EQ(net.GetConnectionCount(), 1);
    const auto start = Clock::now();
    EXPECT_EQ(net.Disconnect(name), 0);
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_TRUE(WaitForNotice(net, "Connection " + name + " closed with "));
}

TEST_F(NetLayer, ShutdownSendsWhatIsStillQueued) {
    for (int i = 0; i < 200; ++i)
        net.SendMessage(EntityCreated(i, "n"), name);
    EXPECT_EQ(net.Shutdown(), 0);
    ASSERT_TRUE(engine.WaitForPackets(200));
    std::vector<ScriptedEngine::Packet> packets = engine.Packets();
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(packets[size_t(i)].payload, EntityCreated(i, "n").Serialize()) << i;
    EXPECT_TRUE(engine.WaitForPeerClose());
}

TEST_F(NetLayer, OutgoingLimitsAndUnknownConnections) {
    QX_DebugMessage msg(QX_DM::eng_msg);
    msg.SetString("message", std::string(49991, 'x'));  // 49996 bytes encoded
    EXPECT_EQ(net.SendMessage(msg, name), KWX_NetBase::kSendFailed);
    msg.SetString("message", std::string(49990, 'x'));  // 49995
    EXPECT_EQ(net.SendMessage(msg, name), 0);
    ASSERT_TRUE(engine.WaitForPackets(1));
    EXPECT_EQ(engine.Packets()[0].payload.size(), 49995u);

    EXPECT_EQ(net.SendMessage(Init(), "127.0.0.1:1"), 0);
    EXPECT_TRUE(WaitForNotice(net, "Dropped a packet for 127.0.0.1:1: no such connection"));
}

TEST(NetConnect, NoServerGivesAnEmptyName) {
    KWX_NetInterface net;
    net.Start();
    const int port = FreePort();
    EXPECT_EQ(net.Connect("127.0.0.1", port, 2000), "");
    EXPECT_TRUE(WaitForNotice(net, "Cannot connect to 127.0.0.1:" + std::to_string(port) + ": Connection refused"));
    EXPECT_EQ(net.Connect("127.0.0.1", 0, 2000), "");
    EXPECT_EQ(net.Connect("no such host.invalid", 7242, 2000), "");
}

TEST(NetConnect, AServerThatNeverAcceptsCostsOnlyTheTimeOut) {
    // A listener whose queue is full drops further handshakes: a connect to it
    // waits like one to a host that never answers.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(s, 0), 0);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(f);
    }
    // The first filler is in once it can be written to.
    pollfd in{fillers[0], POLLOUT, 0};
    poll(&in, 1, 5000);

    KWX_NetInterface net;
    net.Start();
    const auto start = Clock::now();
    const std::string got = net.Connect("127.0.0.1", ntohs(a.sin_port), 300);
    const auto took = Clock::now() - start;
    EXPECT_LT(took, 3s);
    std::vector<std::string> seen;
    if (got.empty()) {
        EXPECT_TRUE(WaitForNotice(net, "Connection timed out", &seen));
    }
    for (int f : fillers)
        close(f);
    close(s);
}

TEST(NetListen, AcceptedConnectionsAreCountedAndLimited) {
    ScriptedEngine engine;
    KWX_NetInterface net;
    net.Start();
    ASSERT_EQ(net.Listen(0, 1), 0);
    int port = 0;
    ASSERT_EQ(net.GetListenPort(&port), 0);
    ASSERT_GT(port, 0);

    // An outgoing connection never counts against the accepted limit.
    const std::string out = net.Connect("127.0.0.1", engine.Port(), 2000);
    ASSERT_FALSE(out.empty());

    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    auto dial = [&] {
        const int c = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        return c;
    };
    auto countIs = [&](int n) { return WaitUntil([&] { return net.GetConnectionCount() == n; }); };
    const int first = dial();
    EXPECT_TRUE(countIs(2));
    const int second = dial();  // waits in the backlog
    // The count is a command: the worker has gone round its loop since the dial.
    net.GetConnectionCount();
    EXPECT_EQ(net.GetConnectionCount(), 2);

    // A framed message from an accepted peer arrives under the peer's name.
    const Bytes payload = EntityCreated(1, "x").Serialize();
    const Bytes framed = ScriptedEngine::Frame(0, payload);
    ASSERT_EQ(send(first, framed.data(), framed.size(), 0), ssize_t(framed.size()));
    std::string from;
    ASSERT_TRUE(NextMessage(net, &from));
    EXPECT_EQ(from.rfind("127.0.0.1:", 0), 0u);
    EXPECT_NE(from, out);

    auto changes = net.GetChanges();
    EXPECT_EQ(changes.size(), 2u);
    close(first);  // frees the slot for the one waiting
    EXPECT_TRUE(WaitForNotice(net, "Connection " + from + " closed: the peer closed the connection"));
    EXPECT_TRUE(countIs(2));
    changes = net.GetChanges();
    EXPECT_NE(std::find(changes.begin(), changes.end(), std::make_pair(1, from)), changes.end());
    close(second);
}

}  // namespace

namespace {

TEST(ScriptedEngineScript, GreetsAndHoldsActionsUntilTheEditorDials) {
    ScriptedEngine engine;
    const QX_DebugMessage hello = EntityCreated(1, "hello");
    engine.Greet({&hello});
    engine.SendMessage(EntityCreated(2, "queued before the connect"));

    KWX_NetInterface net;
    net.Start();
    ASSERT_FALSE(net.Connect("127.0.0.1", engine.Port(), 2000).empty());
    auto first = NextMessage(net);
    auto second = NextMessage(net);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetString("name"), "hello");
    EXPECT_EQ(second->GetString("name"), "queued before the connect");
}

}  // namespace

namespace {

TEST_F(NetLayer, AFloodingPeerIsHeldBackWithoutLosingAnything) {
    constexpr int kPackets = 1400;  // 70 MB, twice what the editor keeps waiting
    QX_DebugMessage big(QX_DM::eng_msg);
    for (int i = 0; i < kPackets; ++i) {
        big.SetString("message", std::to_string(i) + std::string(49990 - 8, 'x'));
        engine.SendMessage(big);
    }
    // Nobody takes messages for a while: the worker must stop reading.
    WaitUntil([&] { return net.GetIncomingBytes() >= KWX_NetCore::kMaxIncomingBytes; });
    // Each command is answered between two turns of the worker's loop: after
    // these it has had turns to read on, had it not stopped.
    for (int i = 0; i < 3; ++i)
        net.GetConnectionCount();
    EXPECT_GE(net.GetIncomingBytes(), KWX_NetCore::kMaxIncomingBytes);
    EXPECT_LT(net.GetIncomingBytes(), KWX_NetCore::kMaxIncomingBytes + (1u << 20));

    for (int i = 0; i < kPackets; ++i) {
        auto message = NextMessage(net);
        ASSERT_TRUE(message) << i;
        const std::string text = message->GetString("message");
        ASSERT_EQ(text.substr(0, text.find('x')), std::to_string(i));
    }
    EXPECT_EQ(net.GetIncomingBytes(), 0u);
    EXPECT_EQ(net.IsConnected(name), 0);
}

}  // namespace
