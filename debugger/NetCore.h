#pragma once

#include "debugger/NetBase.h"
#include "debugger/PacketReader.h"
#include "debugger/ReceivedMessage.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Command codes of the mailbox.
enum : int {
    KWX_CMD_LISTEN = 0,
    KWX_CMD_CONNECT = 2,
    KWX_CMD_DISCONNECT = 3,
    KWX_CMD_SHUTDOWN = 4,
    KWX_CMD_IS_CONNECTED = 5,
    KWX_CMD_COUNT = 6,
    KWX_CMD_NAMES = 7,
    KWX_CMD_CHANGES = 8,
    KWX_CMD_PORT = 9,
};

// The one-slot command mailbox between the user-interface thread and the
// worker. The request and the reply are kept apart and both carry the
// posting's serial number, so a reply that comes after its poster gave up can
// never be taken for the answer to a later command.
struct KWX_ThreadCmd {
    struct Request {
        int code = 0;
        int result = 0;  // only echoed back by an unknown command
        int number = 0;  // port (listen, connect)
        int limit = 0;   // most accepted connections (listen); connect time-out in ms (connect)
        std::string text;
        uint64_t serial = 0;
    };
    struct Reply {
        int code = 0;
        int result = 0;
        int number = 0;  // the port (command 9)
        std::string text;
        std::vector<std::string> names;                   // command 7
        std::vector<std::pair<int, std::string>> changes;  // command 8: 0 opened, 1 closed
        uint64_t serial = 0;
    };

    std::mutex lock;
    KWX_AutoResetEvent posted;
    KWX_AutoResetEvent done;
    Request request;
    Reply reply;
    uint64_t lastSerial = 0;
};

// The data packets that one read of one connection brought, their payloads
// one after another in one block, and each decoded by the worker: one
// allocation and one hand-over for many packets, and the receiving side takes
// them in the order they came, with nothing left to decode.
struct KWX_PacketBatch {
    struct Entry {
        uint32_t offset;
        uint32_t length;
    };
    std::string connection;
    std::vector<uint8_t> bytes;
    std::vector<Entry> packets;
    std::vector<QX_ReceivedMessage> decoded;   // one per packet
    size_t next = 0;   // receiving side: the first packet not yet taken

    // Empties the batch for another read, keeping the room it has.
    void Reuse(const std::string& strConnection);
};

// What the user-interface side and the worker share: the two packet queues,
// the mailbox, a queue of notices (why a connection closed or a packet was
// dropped) and a pipe that wakes the worker's poll when something is posted.
struct KWX_NetShared {
    KWX_NetShared();
    ~KWX_NetShared();
    KWX_NetShared(const KWX_NetShared&) = delete;
    KWX_NetShared& operator=(const KWX_NetShared&) = delete;

    void Wake();        // any thread
    void DrainWake();   // worker
    void Notice(std::string text);

    KWX_SafeQueue<KWX_NetBase::Packet> outgoing;
    // The worker pushes one batch per read; the receiving side takes all that
    // waits at once into `taken` (its own, never locked) and hands it out from
    // there, so neither side locks once per packet.
    KWX_SafeQueue<KWX_PacketBatch> incoming;
    std::deque<std::unique_ptr<KWX_PacketBatch>> taken;
    // Batches the receiving side has finished with, for the worker's next
    // reads: a flood then fills memory that is already there instead of
    // fresh pages (a page fault costs more than decoding a report).
    KWX_SafeQueue<KWX_PacketBatch> spare;
    static constexpr size_t kMaxSpareBatches = 4;
    // The receiving side's end of a batch: kept as a spare while few are.
    void Recycle(std::unique_ptr<KWX_PacketBatch> batch);
    KWX_SafeQueue<std::string> notices;
    // Payload bytes and packets on the incoming queue. Past kMaxIncomingBytes
    // or kMaxIncomingPackets the worker stops reading, so a peer that sends
    // faster than the editor takes its messages is held back by the connection
    // instead of filling memory.
    std::atomic<size_t> incomingBytes{0};
    std::atomic<size_t> incomingPackets{0};
    KWX_ThreadCmd mailbox;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::atomic<bool> workerRunning{false};
    // Set by the poster of a connect that should give up now (the user
    // cancelled); cleared before each posting.
    std::atomic<bool> cancelCommand{false};
};

class KWX_NetCore;

// One TCP connection, owned by the worker thread. Outgoing bytes are framed
// into a send backlog and written as the socket takes them, so a slow or
// stalled peer never blocks the worker (and with it every command).
class KWX_NetConnection : public KWX_NetBase {
public:
    explicit KWX_NetConnection(KWX_NetCore* core);
    ~KWX_NetConnection() override;

    // Takes ownership of the (non-blocking) socket. An outgoing connection keeps
    // the name its caller formed; an accepted one is named after the peer.
    void Attach(int socket, bool bOutgoing, const std::string& strName);

    // Frames a packet into the backlog and writes what the socket takes now.
    int Send(int nType, const uint8_t* pPayload, int32_t nLength);
    // Writes as much of the backlog as the socket takes without blocking.
    // 0, or kSendFailed (connection then closed, reason set).
    int Flush();
    // Tries to write the whole backlog within `limit`; false when bytes remain.
    bool FlushFor(std::chrono::milliseconds limit);
    bool HasBacklog() const { return m_outPos < m_out.size(); }
    size_t BacklogSize() const { return m_out.size() - m_outPos; }

    // Reads what has arrived. 0, or kClosed when the peer closed, the socket
    // failed or the stream broke (reason set).
    int Receive();

    // Shuts the socket down in both directions; what was queued to the kernel
    // still leaves, unread input is discarded so that the close sends no reset.
    void Shutdown();

    KWX_NetCore* core;
    int socket = -1;
    std::string peerHost;
    int peerPort = 0;
    std::string name;
    bool outgoing = false;
    bool connected = false;
    bool changed = false;
    std::string closeReason;

private:
    void Fail(const std::string& reason);

    KWX_PacketReader m_partial;
    std::vector<uint8_t> m_out;
    size_t m_outPos = 0;
};

// The worker's sockets and connections; lives on the worker thread's stack.
class KWX_NetCore : public KWX_NetBase {
public:
    explicit KWX_NetCore(KWX_NetShared& shared);
    ~KWX_NetCore() override;

    // Performs the posted command, if any, waiting at most `wait` for one.
    // Returns its code, or kNoCommand.
    int ExecuteCommand(std::chrono::milliseconds wait);
    // Sleeps until a socket is ready or the pipe is woken (at most kWaitMs
    // while a connection or a listener is open),
    // then accepts, sends, receives and flushes.
    void RunOnce();

    int Listen(int nPort, int nMax, const std::string& strAddress);
    std::string Connect(const std::string& strHost, int nPort, int nLimitMs);
    int Disconnect(const std::string& strName);
    int ShutdownAll();
    int Accept();
    int SendOne();
    void SendAll();
    void CloseByPeer(KWX_NetConnection* pConn);
    // A read of that many bytes begins: the batch gets room for its packets.
    void Expect(const std::string& strConnection, size_t nBytes);
    // Adds a received data packet to the batch of the read under way.
    void Collect(const std::string& strConnection, const std::vector<uint8_t>& payload);
    // Puts the batch of the last read on the incoming queue.
    void HandOver();

    static constexpr int kWaitMs = 10;
    static constexpr int kMaxConnectMs = 30000;
    // A peer that stops reading gets at most this much queued before it is dropped.
    static constexpr size_t kMaxBacklog = 16u << 20;
    static constexpr size_t kMaxIncomingBytes = 32u << 20;
    // A decoded message takes some hundred bytes however short its payload.
    static constexpr size_t kMaxIncomingPackets = 1u << 16;

    // One read's bytes, for every connection in turn; they make one batch. A
    // small batch reaches the session sooner, which then works on it while
    // the next is read, and hands it back for reuse sooner.
    static constexpr size_t kReadBytes = 16384;
    std::vector<uint8_t> readBuffer;
    std::unique_ptr<KWX_PacketBatch> received;   // the data packets of the read under way
    KWX_NetShared& shared;
    int listener = -1;
    int accepted = 0;
    int maxAccepted = 10;
    bool listening = false;
    int port = kDefaultPort;
    std::map<std::string, std::unique_ptr<KWX_NetConnection>> open;
    std::map<std::string, std::unique_ptr<KWX_NetConnection>> closed;
    std::string droppedFor;   // the packets of this gone connection were reported dropped

private:
    void SweepClosed();
    KWX_ThreadCmd::Reply Perform(const KWX_ThreadCmd::Request& request);

};

// Body of the worker thread; returns when it has executed the shut-down command.
void KWX_NetThreadProc(KWX_NetShared* shared);
