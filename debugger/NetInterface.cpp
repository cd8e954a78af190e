#include "debugger/NetInterface.h"

#include "debugger/NetCore.h"

#include <algorithm>

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
// Beyond its own time limit a command gets this long; the worker's every wait
// is bounded, so running into it means the worker is stuck.
constexpr milliseconds kReplyGrace{10000};
// A waiting caller looks this long without sleeping: an engine on this
// machine usually answers within it.
}  // namespace

struct KWX_NetInterface::Reply {
    bool answered = false;
    KWX_ThreadCmd::Reply record;
};

KWX_NetInterface::KWX_NetInterface() : m_shared(std::make_unique<KWX_NetShared>()) {}

KWX_NetInterface::~KWX_NetInterface() {
    Shutdown();
}

int KWX_NetInterface::Start() {
    if (m_thread.joinable())
        return 0;
    m_shared->workerRunning = true;
    m_thread = std::thread(KWX_NetThreadProc, m_shared.get());
    return 0;
}

bool KWX_NetInterface::IsRunning() const {
    return m_shared->workerRunning;
}

KWX_NetInterface::Reply KWX_NetInterface::Post(int nCode, int nNumber, int nLimit, const std::string& strText,
                                               milliseconds bound, const std::function<bool()>* pIdle) {
    Reply reply;
    KWX_ThreadCmd& box = m_shared->mailbox;
    if (!m_shared->workerRunning)
        return reply;
    uint64_t serial;
    {
        std::lock_guard<std::mutex> lock(box.lock);
        serial = ++box.lastSerial;
        box.request = KWX_ThreadCmd::Request{nCode, 0, nNumber, nLimit, strText, serial};
    }
    m_shared->cancelCommand = false;
    box.posted.Set();
    m_shared->Wake();
    const Clock::time_point deadline = Clock::now() + bound + kReplyGrace;
    for (;;) {
        if (box.done.Wait(milliseconds(pIdle ? 10 : 50))) {
            std::lock_guard<std::mutex> lock(box.lock);
            if (box.reply.serial == serial) {
                reply.answered = true;
                reply.record = std::move(box.reply);
                return reply;
            }
            // An answer to an earlier posting whose caller gave up: not ours.
        }
        if (pIdle && !(*pIdle)()) {
            // The worker ends the command at its next look; its answer follows.
            m_shared->cancelCommand = true;
            m_shared->Wake();
            pIdle = nullptr;
        }
        if (!m_shared->workerRunning || Clock::now() >= deadline) {
            if (m_shared->workerRunning)
                m_shared->Notice("The network worker did not answer command " + std::to_string(nCode));
            return reply;
        }
    }
}

int KWX_NetInterface::Shutdown() {
    int result = 0;
    if (m_thread.joinable()) {
        Reply reply = Post(KWX_CMD_SHUTDOWN, 0, 0, std::string(), milliseconds(2000));
        result = reply.answered ? reply.record.result : kClosed;
        // The worker leaves its loop right after the reply; every wait of its
        // own is bounded, so this join is too.
        m_thread.join();
    }
    m_shared->outgoing.Clear();
    m_shared->incoming.Clear();
    m_shared->taken.clear();
    m_shared->spare.Clear();
    m_shared->incomingBytes = 0;
    m_shared->incomingPackets = 0;
    return result;
}

std::string KWX_NetInterface::Connect(const std::string& strHost, int nPort, int timeoutMs) {
    timeoutMs = std::clamp(timeoutMs, 1, KWX_NetCore::kMaxConnectMs);
    Reply reply = Post(KWX_CMD_CONNECT, nPort, timeoutMs, strHost, milliseconds(timeoutMs));
    return reply.answered ? reply.record.text : std::string();
}

std::string KWX_NetInterface::Connect(const std::string& strHost, int nPort, int timeoutMs,
                                      const std::function<bool()>& idle) {
    timeoutMs = std::clamp(timeoutMs, 1, KWX_NetCore::kMaxConnectMs);
    Reply reply = Post(KWX_CMD_CONNECT, nPort, timeoutMs, strHost, milliseconds(timeoutMs), &idle);
    // A connect that succeeded just as it was cancelled still names its
    // connection: the caller decides what to do with it.
    return reply.answered ? reply.record.text : std::string();
}

int KWX_NetInterface::Disconnect(const std::string& strName) {
    Reply reply = Post(KWX_CMD_DISCONNECT, 0, 0, strName, milliseconds(1000));
    return reply.answered ? reply.record.result : kNoSuchConnection;
}

int KWX_NetInterface::SendPacket(int nType, std::vector<uint8_t> payload, const std::string& strConnection) {
    if (payload.size() > size_t(kMaxPayload))
        return kSendFailed;
    if (!m_shared->workerRunning)
        return kClosed;  // nobody would ever send it
    auto packet = std::make_unique<Packet>();
    packet->payload = std::move(payload);
    packet->type = nType;
    packet->connection = strConnection;
    m_shared->outgoing.Push(std::move(packet));
    m_shared->Wake();
    return kDone;
}

bool KWX_NetInterface::PeekPacket(ReceivedView* view) {
    std::deque<std::unique_ptr<KWX_PacketBatch>>& taken = m_shared->taken;
    if (taken.empty())
        m_shared->incoming.TakeAll(taken);
    if (taken.empty())
        return false;
    const KWX_PacketBatch& batch = *taken.front();
    const KWX_PacketBatch::Entry& entry = batch.packets[batch.next];
    view->data = batch.bytes.data() + entry.offset;
    view->length = int(entry.length);
    view->connection = &batch.connection;
    view->decoded = &taken.front()->decoded[batch.next];
    return true;
}

void KWX_NetInterface::PopPacket() {
    std::deque<std::unique_ptr<KWX_PacketBatch>>& taken = m_shared->taken;
    KWX_PacketBatch& batch = *taken.front();
    if (++batch.next < batch.packets.size())
        return;
    // The counts shared with the worker go down once per batch, not per packet:
    // a flood's packets are taken faster than the worker's and this thread's
    // caches pass that counter back and forth. Below the limit again, the
    // worker's next turn (at most 10 ms) reads on.
    m_shared->incomingBytes -= batch.bytes.size();
    m_shared->incomingPackets -= batch.packets.size();
    m_shared->Recycle(std::move(taken.front()));
    taken.pop_front();
}

std::unique_ptr<KWX_NetBase::Packet> KWX_NetInterface::ReceivePacket() {
    ReceivedView view;
    if (!PeekPacket(&view))
        return nullptr;
    auto packet = std::make_unique<Packet>();
    packet->payload.assign(view.data, view.data + view.length);
    packet->type = kPacketData;
    packet->connection = *view.connection;
    PopPacket();
    return packet;
}

size_t KWX_NetInterface::GetIncomingBytes() const {
    // Less what was taken of the batch under way: its payloads lie one after another.
    const std::deque<std::unique_ptr<KWX_PacketBatch>>& taken = m_shared->taken;
    const KWX_PacketBatch* pFront = taken.empty() ? nullptr : taken.front().get();
    return m_shared->incomingBytes - (pFront ? pFront->packets[pFront->next].offset : 0);
}

bool KWX_NetInterface::WaitForPacket(milliseconds timeout) const {
    return !m_shared->taken.empty() || m_shared->incoming.WaitNotEmpty(timeout, kAnswerSpin);
}

std::vector<std::string> KWX_NetInterface::TakeNotices() {
    std::vector<std::string> lines;
    while (std::unique_ptr<std::string> line = m_shared->notices.Pop())
        lines.push_back(std::move(*line));
    return lines;
}

int KWX_NetInterface::Listen(int nPort, int nMaxAccepted, const std::string& strAddress) {
    Reply reply = Post(KWX_CMD_LISTEN, nPort, nMaxAccepted, strAddress, milliseconds(0));
    return reply.answered ? reply.record.result : kListenFailed;
}

int KWX_NetInterface::IsConnected(const std::string& strName) {
    Reply reply = Post(KWX_CMD_IS_CONNECTED, 0, 0, strName, milliseconds(0));
    return reply.answered ? reply.record.result : kClosed;
}

int KWX_NetInterface::GetConnectionCount() {
    Reply reply = Post(KWX_CMD_COUNT, 0, 0, std::string(), milliseconds(0));
    return reply.answered ? reply.record.result : 0;
}

std::vector<std::string> KWX_NetInterface::GetConnectionNames() {
    return Post(KWX_CMD_NAMES, 0, 0, std::string(), milliseconds(0)).record.names;
}

std::vector<std::pair<int, std::string>> KWX_NetInterface::GetChanges() {
    return Post(KWX_CMD_CHANGES, 0, 0, std::string(), milliseconds(0)).record.changes;
}

int KWX_NetInterface::GetListenPort(int* pPort) {
    Reply reply = Post(KWX_CMD_PORT, 0, 0, std::string(), milliseconds(0));
    if (!reply.answered)
        return kNotListening;
    if (pPort)
        *pPort = reply.record.number;
    return reply.record.result;
}
