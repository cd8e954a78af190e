/*
 * Gives a benchmark a peer inside its own process. The constructor opens the listening socket and
 * only then starts the thread, so a client can connect to Port() as soon as construction ends.
 * That thread reads one whole packet, runs the handler, and reads the next only when the handler
 * returns. The destructor joins the thread, so clients must have closed their connections by then,
 * or the join waits for the one still being served.
 */
#pragma once
// A plain blocking peer on 127.0.0.1 for the benchmarks: it accepts one
// connection after another, reads framed packets (type byte, 32-bit length,
// payload) and hands each to its handler, which may answer on the socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

class CLoopbackPeer {
public:
    // The packet as read, header included; size is header plus payload.
    using Handler = std::function<void(int s, const std::vector<uint8_t>& packet, size_t size)>;

    explicit CLoopbackPeer(Handler handler) : m_handler(std::move(handler)) {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the kernel picks a free one at bind, and getsockname below reads it
        // back.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listener, 4);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &size);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~CLoopbackPeer() {
        // Wakes the thread if it is blocked in accept, which then fails and ends Run; close alone
        // may leave it blocked.
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        m_thread.join();
    }
    CLoopbackPeer(const CLoopbackPeer&) = delete;
    CLoopbackPeer& operator=(const CLoopbackPeer&) = delete;

    int Port() const { return m_port; }

    static void WriteAll(int s, const uint8_t* p, size_t n) {
        while (n) {
            const ssize_t sent = send(s, p, n, MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            p += sent;
            n -= size_t(sent);
        }
    }

private:
    static bool ReadAll(int s, uint8_t* p, size_t n) {
        while (n) {
            const ssize_t got = recv(s, p, n, 0);
            if (got <= 0)
                return false;
            p += got;
            n -= size_t(got);
        }
        return true;
    }
    void Run() {
        for (;;) {
            const int s = accept(m_listener, nullptr, nullptr);
            if (s < 0)
                return;
            const int on = 1;
            setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // Reused for each packet of the connection, so bytes past the size given to the
            // handler may be left from an earlier one.
            std::vector<uint8_t> packet(5 + 50000);
            while (ReadAll(s, packet.data(), 5)) {
                int32_t length;
                std::memcpy(&length, packet.data() + 1, 4);
                // Checked before the read, as the buffer has room for 50,000 payload bytes: 50,001
                // ends the connection, while 0 passes and the handler gets size 5.
                if (length < 0 || length > 50000 || !ReadAll(s, packet.data() + 5, size_t(length)))
                    break;
                m_handler(s, packet, 5 + size_t(length));
            }
            close(s);
        }
    }

    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};
