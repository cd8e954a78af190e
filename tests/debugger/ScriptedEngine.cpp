/*
 * Runs a loopback TCP server on a thread of its own, while test threads steer it through state
 * guarded by m_lock. Run polls the wake pipe, the listener and the current connection, then
 * carries out at most one queued action per turn. Incoming bytes go through ReadSome into
 * m_pending, TakePackets cuts them into packets, and scripted answers are framed and written back
 * at once. The Wait* calls sleep on m_changed, which the engine thread signals after it has
 * changed what they test. m_conn is used without the lock, so it must stay with the engine thread.
 */
#include "ScriptedEngine.h"

#include "debugger/DebugMessage.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {
constexpr size_t kMaxPending = 1u << 20;  // the engine's own guard against a broken editor
}  // namespace

ScriptedEngine::ScriptedEngine() {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    // Port 0 lets the system choose a free port, and getsockname writes the chosen one back into
    // address, where m_port is read from.
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 8) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error("ScriptedEngine: cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    // Started last, because Run uses the listener and the pipe straight away.
    m_thread = std::thread(&ScriptedEngine::Run, this);
}

ScriptedEngine::~ScriptedEngine() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    // Cuts the current poll short so that Run sees m_stop. The pipe is non-blocking, so a full one
    // cannot hang the caller; the bytes already in it wake the thread just as well.
    [[maybe_unused]] ssize_t n = write(m_wake[1], "x", 1);
    // The descriptors may be closed only after the join, since Run polls them until it returns.
    m_thread.join();
    if (m_conn >= 0)
        close(m_conn);
    close(m_listener);
    close(m_wake[0]);
    close(m_wake[1]);
}

// Takes the length apart from any payload, so a test can announce a size it does not send, even a
// negative one. Header(0, 300) gives 0, 0x2C, 0x01, 0, 0.
ScriptedEngine::Bytes ScriptedEngine::Header(int type, int32_t length) {
    const uint32_t n = uint32_t(length);
    return {uint8_t(type), uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
}

ScriptedEngine::Bytes ScriptedEngine::Frame(int type, const Bytes& payload) {
    Bytes bytes = Header(type, int32_t(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// Replaces earlier answers for the same type; an empty vector silences it.
void ScriptedEngine::Answer(int messageType, std::vector<Bytes> answers) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_answers[messageType] = std::move(answers);
}

// Serializes on the calling thread, so the messages need not outlive the call. It takes no lock
// itself: the other overload locks m_lock, which is not recursive.
void ScriptedEngine::Answer(int messageType, const std::vector<const QX_DebugMessage*>& answers) {
    std::vector<Bytes> bytes;
    for (const QX_DebugMessage* message : answers)
        bytes.push_back(message->Serialize());
    Answer(messageType, std::move(bytes));
}

void ScriptedEngine::Greet(const std::vector<const QX_DebugMessage*>& messages) {
    std::vector<Bytes> bytes;
    for (const QX_DebugMessage* message : messages)
        bytes.push_back(message->Serialize());
    std::lock_guard<std::mutex> lock(m_lock);
    // Pushed to the front of the actions in reverse, so they go out in this order.
    m_greetings.assign(bytes.rbegin(), bytes.rend());
}

// The callback runs while m_lock is held, so it must not call back into methods of this engine
// that lock it, or the thread deadlocks.
void ScriptedEngine::AnswerWith(int messageType, std::function<std::vector<Bytes>(const Bytes&)> answer) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_answerWith[messageType] = std::move(answer);
}

void ScriptedEngine::SetEcho(bool bEcho) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_echo = bEcho;
}

void ScriptedEngine::SetReading(bool bReading) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_reading = bReading;
    }
    // Run copies m_reading before it polls, so the byte makes it build the poll set again with the
    // new value.
    [[maybe_unused]] ssize_t n = write(m_wake[1], "x", 1);
}

void ScriptedEngine::SendPacket(int type, const Bytes& payload) {
    SendRaw({Frame(type, payload)});
}

void ScriptedEngine::SendMessage(const QX_DebugMessage& message) {
    SendPacket(0, message.Serialize());
}

void ScriptedEngine::SendRaw(const std::vector<Bytes>& chunks, std::chrono::milliseconds gap) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const Bytes& chunk : chunks)
            m_actions.push_back({Action::kWrite, chunk, gap});
    }
    [[maybe_unused]] ssize_t n = write(m_wake[1], "x", 1);
}

// Sends no wake-up byte: Run polls for at most 10 ms at a time and finds the action on its next
// turn.
void ScriptedEngine::Close() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_actions.push_back({Action::kClose, {}, {}});
}

void ScriptedEngine::Reset() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_actions.push_back({Action::kReset, {}, {}});
}

void ScriptedEngine::ShutdownWrite() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_actions.push_back({Action::kShutdownWrite, {}, {}});
}

bool ScriptedEngine::WaitForPackets(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_lock);
    // Counts packets of all types since construction, over all connections, not since this call. A
    // test that has seen 2 and expects one more must wait for 3.
    return m_changed.wait_for(lock, timeout, [&] { return m_packets.size() >= count; });
}

bool ScriptedEngine::WaitForConnections(int count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return m_connections >= count; });
}

bool ScriptedEngine::WaitForPeerClose(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return m_peerClosed; });
}

// Times out if actions are queued and nobody connects, because they stay in the queue until then.
bool ScriptedEngine::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return m_actions.empty() && !m_acting; });
}

std::vector<ScriptedEngine::Packet> ScriptedEngine::Packets() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_packets;
}

std::vector<int> ScriptedEngine::MessageTypes() const {
    std::vector<int> types;
    // Packets() returns a copy, so the loop runs without the lock.
    for (const Packet& packet : Packets())
        if (packet.type == 0)
            types.push_back(packet.payload.empty() ? -1 : packet.payload[0]);
    return types;
}

int ScriptedEngine::Connections() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_connections;
}

ScriptedEngine::Bytes ScriptedEngine::ReceivedBytes() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
}

void ScriptedEngine::Run() {
    for (;;) {
        bool reading;
        int timeout = 10;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_stop)
                return;
            reading = m_reading;
            if (!m_actions.empty()) {
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(m_nextAction - Clock::now());
                // Time left until the next action, kept within 0 to 10 ms: 250 ms ahead polls for
                // 10, an overdue action for 0. Clamping before the cast also keeps a far-off value
                // from overflowing int.
                timeout = int(std::clamp<int64_t>(wait.count(), 0, 10));
            }
        }
        // poll ignores a negative descriptor, so with reading off, or no connection, the third
        // slot reports nothing. A close by the peer then goes unnoticed until reading is on again.
        pollfd fds[3] = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}, {reading ? m_conn : -1, POLLIN, 0}};
        poll(fds, 3, timeout);
        if (fds[0].revents) {
            char bytes[64];
            // Empties the pipe, or poll would keep returning at once.
            while (read(m_wake[0], bytes, sizeof bytes) > 0) {
            }
        }
        if (fds[1].revents)
            AcceptOne();
        if (fds[2].revents)
            ReadSome();

        Action action;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Actions wait for a connection, so a script can be written before the editor dials.
            if (m_actions.empty() || Clock::now() < m_nextAction || m_conn < 0)
                continue;
            action = std::move(m_actions.front());
            m_actions.pop_front();
            // The action has left the queue but is not done yet; WaitIdle needs this flag to tell
            // the two apart.
            m_acting = true;
        }
        // Carried out without the lock, since WriteAll takes it and tests must be able to add to
        // the script meanwhile.
        switch (action.kind) {
        case Action::kWrite:
            WriteAll(action.bytes);
            break;
        case Action::kClose:
            DropConnection();
            break;
        case Action::kReset:
            if (m_conn >= 0) {
                // Linger on with a time of zero makes close discard unsent data and send a reset
                // instead of an orderly end.
                const linger hard{1, 0};
                setsockopt(m_conn, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            }
            DropConnection();
            break;
        case Action::kShutdownWrite:
            if (m_conn >= 0)
                shutdown(m_conn, SHUT_WR);
            break;
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // The gap counts from the end of this action and delays whatever comes next, whichever
            // kind it is.
            m_nextAction = Clock::now() + action.gapAfter;
            m_acting = false;
        }
        m_changed.notify_all();
    }
}

void ScriptedEngine::AcceptOne() {
    const int s = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (s < 0)
        return;
    const int on = 1;
    // Sends small chunks at once instead of letting the kernel join them, which SendRaw relies on
    // to cut the stream.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The newest connection is the one the script talks to.
    if (m_conn >= 0)
        close(m_conn);
    m_conn = s;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_connections;
        m_peerClosed = false;
        // Half a packet from the old connection must not be joined to the first bytes of the new
        // one. m_packets and m_received do carry on across connections.
        m_pending.clear();
        // Greetings A, B are stored as B, A; pushing B and then A to the front leaves A, B ahead
        // of actions already waiting.
        for (const Bytes& greeting : m_greetings)
            m_actions.push_front({Action::kWrite, Frame(0, greeting), {}});
    }
    m_changed.notify_all();
}

void ScriptedEngine::ReadSome() {
    uint8_t buffer[65536];
    // MSG_DONTWAIT matters when AcceptOne has just replaced m_conn: the poll result then belongs
    // to the old socket, and a blocking recv on the new one could stall the thread.
    const ssize_t n = recv(m_conn, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // Zero is an orderly close, a negative value an error such as a reset; both count as the peer
    // having closed.
    if (n <= 0) {
        close(m_conn);
        m_conn = -1;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_peerClosed = true;
        }
        m_changed.notify_all();
        return;
    }
    std::vector<Bytes> answers;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_received.insert(m_received.end(), buffer, buffer + n);
        m_pending.insert(m_pending.end(), buffer, buffer + n);
        const size_t before = m_packets.size();
        TakePackets();
        for (size_t i = before; i < m_packets.size(); ++i) {
            const Packet& packet = m_packets[i];
            if (packet.type != 0)
                continue;
            // Echo takes precedence: scripted answers are not looked up while it is on.
            if (m_echo) {
                answers.push_back(packet.payload);
                continue;
            }
            // An empty payload has type -1, which a script can answer too. Where a type has both
            // fixed and callback answers, the fixed ones go first.
            const int type = packet.payload.empty() ? -1 : packet.payload[0];
            if (auto it = m_answers.find(type); it != m_answers.end())
                answers.insert(answers.end(), it->second.begin(), it->second.end());
            if (auto it = m_answerWith.find(type); it != m_answerWith.end()) {
                std::vector<Bytes> made = it->second(packet.payload);
                answers.insert(answers.end(), made.begin(), made.end());
            }
        }
    }
    m_changed.notify_all();
    // All answers to one read leave in a single buffer, after the lock is released because
    // WriteAll may take it.
    Bytes out;
    for (const Bytes& answer : answers) {
        const Bytes framed = Frame(0, answer);
        out.insert(out.end(), framed.begin(), framed.end());
    }
    if (!out.empty())
        WriteAll(out);
}

// Moves complete packets from m_pending to m_packets and keeps the rest for the next read. With 12
// bytes pending and a first length of 3, it takes 5 + 3 = 8 and leaves 4, too few for a header.
void ScriptedEngine::TakePackets() {
    size_t pos = 0;
    while (m_pending.size() - pos >= 5) {
        const uint8_t* h = m_pending.data() + pos;
        const int32_t length = int32_t(uint32_t(h[1]) | uint32_t(h[2]) << 8 | uint32_t(h[3]) << 16 | uint32_t(h[4]) << 24);
        if (length < 0 || size_t(length) > kMaxPending) {
            m_pending.clear();  // not this protocol; nothing sensible follows
            return;
        }
        if (m_pending.size() - pos - 5 < size_t(length))
            break;
        m_packets.push_back({h[0], Bytes(h + 5, h + 5 + length)});
        pos += 5 + size_t(length);
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(pos));
}

void ScriptedEngine::WriteAll(const Bytes& bytes) {
    // A packet is never cut short: that would break the framing of all that
    // follows. A slow reader is waited for until the engine stops.
    size_t sent = 0;
    while (m_conn >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process.
        const ssize_t n = send(m_conn, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The engine neither reads nor accepts while it waits here. The 10 ms limit lets it
            // look at m_stop, so the destructor's join does not hang on a peer that never reads.
            pollfd fd{m_conn, POLLOUT, 0};
            poll(&fd, 1, 10);
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_stop)
                return;
        } else {
            return;
        }
    }
}

// Leaves m_peerClosed alone, as here the engine is the side that closes.
void ScriptedEngine::DropConnection() {
    if (m_conn >= 0)
        close(m_conn);
    m_conn = -1;
}
