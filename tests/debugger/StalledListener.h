#pragma once
// A loopback server whose queue of waiting connections is full: a connect to
// it hangs until its time-out (or a cancel).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

class CStalledListener {
public:
    CStalledListener() {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listener, 0);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &size);
        m_nPort = ntohs(a.sin_port);
        // Fill the queue; the fillers that got in are writable once connected.
        for (int i = 0; i < 4; ++i) {
            m_fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            connect(m_fillers.back(), reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
        pollfd fd{m_fillers[0], POLLOUT, 0};
        poll(&fd, 1, 5000);
    }
    ~CStalledListener() {
        for (int f : m_fillers)
            close(f);
        close(m_listener);
    }
    CStalledListener(const CStalledListener&) = delete;
    CStalledListener& operator=(const CStalledListener&) = delete;
    int Port() const { return m_nPort; }

private:
    int m_listener = -1;
    int m_nPort = 0;
    std::vector<int> m_fillers;
};
