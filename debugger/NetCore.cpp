#include "debugger/NetCore.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr size_t kMaxNotices = 256;
// Shut-down and disconnect give the peer this long to take what is still queued.
constexpr milliseconds kShutdownFlush{2000};
constexpr milliseconds kDisconnectFlush{1000};
// Reads per connection and pass, so that one busy peer cannot starve the mailbox.
constexpr int kReadsPerPass = 8;

std::string ErrorText(int error) {
    char buffer[256];
    // The GNU strerror_r returns its text, which may not be the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return text ? text : "unknown error";
}

void SetNoDelay(int socket) {
    // Messages are small and answered one by one: Nagle's delay would add up
    // to 40 ms to every round trip.
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int PollOne(int socket, short events, milliseconds limit) {
    pollfd fd{socket, events, 0};
    const int timeout = int(std::max<int64_t>(0, limit.count()));
    const int n = poll(&fd, 1, timeout);
    return n > 0 ? fd.revents : (n < 0 && errno == EINTR ? 0 : n);
}

milliseconds Remaining(Clock::time_point deadline) {
    return std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
}

}  // namespace

// ---------------------------------------------------------------- KWX_NetShared

KWX_NetShared::KWX_NetShared() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead = fds[0];
        wakeWrite = fds[1];
    }
    // Without the pipe the worker still sees everything within its 10 ms wait.
}

KWX_NetShared::~KWX_NetShared() {
    if (wakeRead >= 0)
        close(wakeRead);
    if (wakeWrite >= 0)
        close(wakeWrite);
}

void KWX_NetShared::Wake() {
    if (wakeWrite < 0)
        return;
    const char byte = 1;
    // A full pipe already means "wake up"; nothing else can go wrong that matters.
    [[maybe_unused]] ssize_t n = write(wakeWrite, &byte, 1);
}

void KWX_NetShared::DrainWake() {
    if (wakeRead < 0)
        return;
    // A read that does not fill the buffer has emptied the pipe.
    char bytes[256];
    while (read(wakeRead, bytes, sizeof bytes) == ssize_t(sizeof bytes)) {
    }
}

void KWX_NetShared::Notice(std::string text) {
    notices.Push(std::make_unique<std::string>(std::move(text)));
    notices.Trim(kMaxNotices);
}

// ------------------------------------------------------------ KWX_NetConnection

KWX_NetConnection::KWX_NetConnection(KWX_NetCore* core) : core(core) {}

KWX_NetConnection::~KWX_NetConnection() {
    if (socket >= 0)
        close(socket);
}

void KWX_NetConnection::Attach(int s, bool bOutgoing, const std::string& strName) {
    socket = s;
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) == 0 && peer.sin_family == AF_INET) {
        char host[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &peer.sin_addr, host, sizeof host);
        peerHost = host;
        peerPort = ntohs(peer.sin_port);
    }
    name = bOutgoing ? strName : peerHost + ":" + std::to_string(peerPort);
    outgoing = bOutgoing;
    connected = true;
    changed = true;
}

void KWX_NetConnection::Fail(const std::string& reason) {
    if (connected && closeReason.empty())
        closeReason = reason;
    connected = false;
}

int KWX_NetConnection::Send(int nType, const uint8_t* pPayload, int32_t nLength) {
    if (!connected)
        return kClosed;
    if (BacklogSize() + size_t(kHeaderSize) + size_t(nLength) > KWX_NetCore::kMaxBacklog) {
        Fail("the peer does not read what is sent (" + std::to_string(BacklogSize()) + " bytes waiting)");
        return kSendFailed;
    }
    if (m_outPos > 0 && m_outPos == m_out.size()) {
        m_out.clear();
        m_outPos = 0;
    }
    const size_t at = m_out.size();
    m_out.resize(at + kHeaderSize + size_t(nLength));
    KWX_PacketReader::WriteHeader(m_out.data() + at, nType, nLength);
    if (nLength > 0)
        std::memcpy(m_out.data() + at + kHeaderSize, pPayload, size_t(nLength));
    return Flush();
}

int KWX_NetConnection::Flush() {
    while (connected && m_outPos < m_out.size()) {
        // MSG_NOSIGNAL: a peer that went away must give an error here, not a SIGPIPE.
        const ssize_t n = send(socket, m_out.data() + m_outPos, m_out.size() - m_outPos, MSG_NOSIGNAL);
        if (n > 0) {
            m_outPos += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;  // the rest goes when the socket takes it
        Fail("sending failed: " + ErrorText(n < 0 ? errno : EPIPE));
        return kSendFailed;
    }
    if (m_outPos == m_out.size()) {
        m_out.clear();
        m_outPos = 0;
    } else if (m_outPos > (1u << 20) && m_outPos > m_out.size() / 2) {
        m_out.erase(m_out.begin(), m_out.begin() + std::ptrdiff_t(m_outPos));
        m_outPos = 0;
    }
    return connected ? kDone : kSendFailed;
}

bool KWX_NetConnection::FlushFor(milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        Flush();
        if (!HasBacklog())
            return true;
        if (!connected)
            return false;
        const milliseconds left = Remaining(deadline);
        if (left.count() == 0)
            return false;
        const int revents = PollOne(socket, POLLOUT, left);
        if (revents < 0)
            return false;
        if (revents & (POLLERR | POLLHUP | POLLNVAL)) {
            Flush();  // reports the socket's error
            return !HasBacklog();
        }
    }
}

int KWX_NetConnection::Receive() {
    if (!connected)
        return kClosed;
    std::vector<uint8_t>& buffer = core->readBuffer;
    for (int read = 0; read < kReadsPerPass && connected; ++read) {
        const ssize_t n = recv(socket, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return kDone;
        if (n < 0) {
            Fail("receiving failed: " + ErrorText(errno));
            return kClosed;
        }
        if (n == 0) {
            Fail("the peer closed the connection");
            return kClosed;
        }
        core->Expect(name, size_t(n));
        const bool framed = m_partial.Feed(buffer.data(), size_t(n), [this](KWX_NetBase::Packet&& packet) {
            switch (packet.type) {
            case kPacketData:
                core->Collect(name, packet.payload);
                break;
            case kPacketPing:
                // Answered here, on the connection it came from, with its own payload.
                Send(kPacketPong, packet.payload.data(), int32_t(packet.payload.size()));
                break;
            case kPacketPong:
                break;
            default:
                core->shared.Notice("Dropped a packet of unknown type " + std::to_string(packet.type) + " from " +
                                    name);
                break;
            }
        });
        core->HandOver();
        if (!framed) {
            Fail(m_partial.Error());
            return kClosed;
        }
        if (size_t(n) < buffer.size())
            return connected ? kDone : kClosed;
    }
    return connected ? kDone : kClosed;
}

void KWX_NetConnection::Shutdown() {
    if (socket >= 0) {
        // Unread input would make the close send a reset, and a reset can throw
        // away what the peer has not yet read of ours.
        char scratch[4096];
        for (int i = 0; i < 64 && recv(socket, scratch, sizeof scratch, MSG_DONTWAIT) > 0; ++i) {
        }
        ::shutdown(socket, SHUT_RDWR);
        close(socket);
        socket = -1;
    }
    connected = false;
    changed = true;
}

// ------------------------------------------------------------------ KWX_NetCore

KWX_NetCore::KWX_NetCore(KWX_NetShared& shared) : readBuffer(kReadBytes), shared(shared) {}

KWX_NetCore::~KWX_NetCore() {
    if (listener >= 0)
        close(listener);
}

int KWX_NetCore::ExecuteCommand(milliseconds wait) {
    KWX_ThreadCmd& box = shared.mailbox;
    if (!box.posted.Wait(wait))
        return kNoCommand;
    KWX_ThreadCmd::Request request;
    {
        std::lock_guard<std::mutex> lock(box.lock);
        request = box.request;
    }
    KWX_ThreadCmd::Reply reply = Perform(request);
    reply.code = request.code;
    reply.serial = request.serial;
    {
        std::lock_guard<std::mutex> lock(box.lock);
        box.reply = std::move(reply);
    }
    box.done.Set();
    return request.code;
}

KWX_ThreadCmd::Reply KWX_NetCore::Perform(const KWX_ThreadCmd::Request& request) {
    KWX_ThreadCmd::Reply reply;
    switch (request.code) {
    case KWX_CMD_LISTEN:
        reply.result = Listen(request.number, request.limit, request.text);
        break;
    case KWX_CMD_CONNECT:
        reply.text = Connect(request.text, request.number, request.limit);
        break;
    case KWX_CMD_DISCONNECT:
        reply.result = Disconnect(request.text);
        break;
    case KWX_CMD_SHUTDOWN:
        reply.result = ShutdownAll();
        break;
    case KWX_CMD_IS_CONNECTED: {
        auto it = open.find(request.text);
        reply.result = it != open.end() && it->second->connected ? kDone : kClosed;
        break;
    }
    case KWX_CMD_COUNT:
        reply.result = int(open.size());
        break;
    case KWX_CMD_NAMES:
        for (const auto& [strName, conn] : open)
            reply.names.push_back(strName);
        reply.result = int(reply.names.size());
        break;
    case KWX_CMD_CHANGES:
        for (auto* map : {&open, &closed})
            for (const auto& [strName, conn] : *map)
                if (conn->changed) {
                    reply.changes.emplace_back(map == &open ? 0 : 1, strName);
                    conn->changed = false;
                }
        reply.result = int(reply.changes.size());
        break;
    case KWX_CMD_PORT:
        reply.result = listening ? kDone : kNotListening;
        reply.number = listening ? port : 0;
        break;
    default:  // no such command: the record goes back as it came
        reply.result = request.result;
        reply.number = request.number;
        reply.text = request.text;
        break;
    }
    return reply;
}

int KWX_NetCore::Listen(int nPort, int nMax, const std::string& strAddress) {
    if (listening && nPort != 0 && nPort == port)
        return kDone;
    if (listener >= 0) {
        close(listener);
        listener = -1;
    }
    listening = false;
    maxAccepted = nMax > 0 ? nMax : 10;

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(nPort));
    // Listening on every interface would let anyone on the network drive the
    // other side; only an explicit address opens it further than this machine.
    const std::string host = strAddress.empty() ? "127.0.0.1" : strAddress;
    if (nPort < 0 || nPort > 65535 || inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        shared.Notice("Cannot listen on " + host + ":" + std::to_string(nPort) + ": bad address");
        return kListenFailed;
    }
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) {
        shared.Notice("Cannot listen: " + ErrorText(errno));
        return kListenFailed;
    }
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 5) != 0) {
        shared.Notice("Cannot listen on " + host + ":" + std::to_string(nPort) + ": " + ErrorText(errno));
        close(s);
        return kListenFailed;
    }
    socklen_t size = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    listener = s;
    port = ntohs(address.sin_port);  // the real one when 0 asked for any free port
    listening = true;
    return kDone;
}

std::string KWX_NetCore::Connect(const std::string& strHost, int nPort, int nLimitMs) {
    const std::string strName = strHost + ":" + std::to_string(nPort);
    if (auto it = open.find(strName); it != open.end() && it->second->connected)
        return strName;
    if (nPort <= 0 || nPort > 65535) {
        shared.Notice("Cannot connect to " + strName + ": bad port");
        return {};
    }
    const milliseconds limit(nLimitMs > 0 ? std::min(nLimitMs, kMaxConnectMs) : 5000);
    const Clock::time_point deadline = Clock::now() + limit;

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(nPort);
    if (const int error = getaddrinfo(strHost.c_str(), service.c_str(), &hints, &found); error != 0) {
        shared.Notice("Cannot connect to " + strName + ": " + gai_strerror(error));
        return {};
    }
    std::string reason = "no address";
    int s = -1;
    for (addrinfo* a = found; a && s < 0; a = a->ai_next) {
        s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) {
            reason = ErrorText(errno);
            continue;
        }
        // Non-blocking, so that an unreachable host costs the time-out, not minutes.
        int error = 0;
        if (::connect(s, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS || error == EINTR) {
                // In short slices, so that a cancelled connect ends at once.
                int revents = 0;
                while (revents == 0 && !shared.cancelCommand && Remaining(deadline) > milliseconds(0))
                    revents = PollOne(s, POLLOUT, std::min(Remaining(deadline), milliseconds(20)));
                if (revents <= 0) {
                    error = shared.cancelCommand ? ECANCELED : ETIMEDOUT;
                } else {
                    socklen_t size = sizeof error;
                    if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                        error = errno;
                }
            }
        }
        if (error != 0) {
            reason = ErrorText(error);
            close(s);
            s = -1;
        }
    }
    freeaddrinfo(found);
    if (s < 0) {
        shared.Notice("Cannot connect to " + strName + ": " + reason);
        return {};
    }
    SetNoDelay(s);
    open.erase(strName);  // a dead entry of the same name (already reported)
    auto conn = std::make_unique<KWX_NetConnection>(this);
    conn->Attach(s, true, strName);
    open.emplace(strName, std::move(conn));
    droppedFor.clear();
    return strName;
}

int KWX_NetCore::Disconnect(const std::string& strName) {
    auto it = open.find(strName);
    if (it == open.end())
        return kNoSuchConnection;
    // What was sent before the disconnect still goes out, in order.
    SendAll();
    std::unique_ptr<KWX_NetConnection> conn = std::move(it->second);
    open.erase(it);
    if (!conn->outgoing)
        --accepted;
    if (!conn->FlushFor(kDisconnectFlush) && conn->HasBacklog())
        shared.Notice("Connection " + strName + " closed with " + std::to_string(conn->BacklogSize()) +
                      " bytes not delivered");
    conn->Shutdown();
    return kDone;
}

int KWX_NetCore::ShutdownAll() {
    SendAll();
    const Clock::time_point deadline = Clock::now() + kShutdownFlush;
    for (auto& [strName, conn] : open) {
        if (!conn->FlushFor(Remaining(deadline)) && conn->HasBacklog())
            shared.Notice("Connection " + strName + " closed with " + std::to_string(conn->BacklogSize()) +
                          " bytes not delivered");
        conn->Shutdown();
        if (!conn->outgoing)
            --accepted;
    }
    // Their objects go with the core when the worker ends.
    for (auto& [strName, conn] : open)
        closed[strName] = std::move(conn);
    open.clear();
    return kDone;
}

int KWX_NetCore::Accept() {
    if (!listening || listener < 0)
        return kNotListening;
    int result = kNotReady;
    while (accepted < maxAccepted) {
        const int s = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (s < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? result : kAcceptFailed;
        }
        SetNoDelay(s);
        auto conn = std::make_unique<KWX_NetConnection>(this);
        conn->Attach(s, false, std::string());
        const std::string strName = conn->name;
        open[strName] = std::move(conn);
        droppedFor.clear();
        ++accepted;
        result = kDone;
    }
    // Further peers wait in the listener's backlog until one goes.
    return accepted >= maxAccepted ? kLimitReached : result;
}

int KWX_NetCore::SendOne() {
    std::unique_ptr<Packet> packet = shared.outgoing.Pop();
    if (!packet)
        return kDone;
    auto it = open.find(packet->connection);
    if (it == open.end()) {
        // What was queued for a connection that went is dropped with one notice:
        // a notice per packet would push out of the list the one that says why
        // the connection went.
        if (packet->connection != droppedFor)
            shared.Notice("Dropped a packet for " + packet->connection + ": no such connection");
        droppedFor = packet->connection;
        return kNoConnection;
    }
    droppedFor.clear();
    if (!it->second->connected)
        return kClosed;
    return it->second->Send(packet->type, packet->payload.data(), int32_t(packet->payload.size()));
}

void KWX_NetCore::SendAll() {
    while (!shared.outgoing.IsEmpty())
        SendOne();
}

void KWX_PacketBatch::Reuse(const std::string& strConnection) {
    connection = strConnection;
    bytes.clear();
    packets.clear();
    decoded.clear();
    next = 0;
}

void KWX_NetShared::Recycle(std::unique_ptr<KWX_PacketBatch> batch) {
    if (spare.Size() < kMaxSpareBatches)
        spare.Push(std::move(batch));
}

void KWX_NetCore::Expect(const std::string& strConnection, size_t nBytes) {
    if (!received) {
        received = shared.spare.Pop();
        if (!received)
            received = std::make_unique<KWX_PacketBatch>();
        received->Reuse(strConnection);
    }
    // Room for what the read can hold (reports take some 30 bytes each), so
    // that a flood's batch is not moved while it grows.
    received->bytes.reserve(received->bytes.size() + nBytes);
    received->packets.reserve(received->packets.size() + nBytes / 24 + 1);
    received->decoded.reserve(received->decoded.size() + nBytes / 24 + 1);
}

void KWX_NetCore::Collect(const std::string& strConnection, const std::vector<uint8_t>& payload) {
    if (!received)
        Expect(strConnection, payload.size());
    std::vector<uint8_t>& bytes = received->bytes;
    received->packets.push_back({uint32_t(bytes.size()), uint32_t(payload.size())});
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    received->decoded.push_back(QX_DecodeReceived(payload.data(), int(payload.size())));
}

void KWX_NetCore::HandOver() {
    if (!received || received->packets.empty())
        return;
    // Counted before they can be taken, so that the count never goes below zero.
    shared.incomingBytes += received->bytes.size();
    shared.incomingPackets += received->packets.size();
    shared.incoming.Push(std::move(received));
}

void KWX_NetCore::CloseByPeer(KWX_NetConnection* pConn) {
    const std::string reason = pConn->closeReason.empty() ? "closed" : pConn->closeReason;
    shared.Notice("Connection " + pConn->name + " closed: " + reason);
    pConn->Shutdown();
    if (!pConn->outgoing)
        --accepted;
}

void KWX_NetCore::SweepClosed() {
    for (auto it = open.begin(); it != open.end();) {
        if (it->second->connected) {
            ++it;
            continue;
        }
        CloseByPeer(it->second.get());
        closed[it->first] = std::move(it->second);
        it = open.erase(it);
    }
}

void KWX_NetCore::RunOnce() {
    std::vector<pollfd> fds;
    std::vector<KWX_NetConnection*> conns;
    fds.push_back({shared.wakeRead, POLLIN, 0});
    const bool acceptNow = listening && listener >= 0 && accepted < maxAccepted;
    // A listener at its limit stays out of the poll, or the waiting peer would
    // keep it readable and the loop would spin.
    fds.push_back({acceptNow ? listener : -1, POLLIN, 0});
    const bool bRoom = shared.incomingBytes < kMaxIncomingBytes && shared.incomingPackets < kMaxIncomingPackets;
    const short in = bRoom ? POLLIN : 0;
    for (auto& [strName, conn] : open)
        if (conn->connected) {
            fds.push_back({conn->socket, short(in | (conn->HasBacklog() ? POLLOUT : 0)), 0});
            conns.push_back(conn.get());
        }
    // With no connection and no listener only the wake pipe can bring work (a
    // command, a packet to send), so the idle editor's worker sleeps until then.
    const bool bIdle = conns.empty() && !listening && shared.wakeRead >= 0;
    // The worker sleeps in the kernel until a socket or the wake pipe has
    // something: looking without sleeping took the processor from the peer and
    // the session it waits for, on a busy machine many times the round trip.
    const int ready = poll(fds.data(), nfds_t(fds.size()), bIdle ? -1 : kWaitMs);
    if (ready < 0 && errno != EINTR)
        shared.Notice("Waiting for the sockets failed: " + ErrorText(errno));
    if (fds[0].revents)
        shared.DrainWake();
    if (fds[1].revents)
        Accept();
    SendAll();
    for (size_t i = 0; i < conns.size(); ++i) {
        const short revents = fds[i + 2].revents;
        KWX_NetConnection* conn = conns[i];
        if (revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL))
            conn->Receive();
        if ((revents & POLLOUT) && conn->connected)
            conn->Flush();
    }
    SweepClosed();
}

// ------------------------------------------------------------------- the thread

void KWX_NetThreadProc(KWX_NetShared* shared) {
    try {
        KWX_NetCore core(*shared);
        if (core.ExecuteCommand(milliseconds(KWX_NetCore::kWaitMs)) != KWX_CMD_SHUTDOWN) {
            for (;;) {
                core.RunOnce();
                if (core.ExecuteCommand(milliseconds(0)) == KWX_CMD_SHUTDOWN)
                    break;
            }
        }
    } catch (const std::exception& e) {
        shared->Notice(std::string("The network worker stopped: ") + e.what());
    }
    shared->workerRunning = false;
    // A poster still waiting sees the end at once instead of at its next check.
    shared->mailbox.done.Set();
}
