#pragma once

#include "debugger/NetBase.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class QX_DebugMessage;
struct KWX_NetShared;
struct QX_ReceivedMessage;
struct KWX_ThreadCmd;

// The user-interface thread's door to the network: it queues outgoing packets,
// takes incoming ones and posts commands to the worker thread, which owns the
// sockets. Every wait here is bounded, and a worker that has ended makes the
// commands fail instead of blocking their caller.
class KWX_NetInterface : public KWX_NetBase {
public:
    KWX_NetInterface();
    ~KWX_NetInterface() override;  // shuts the worker down when it still runs
    KWX_NetInterface(const KWX_NetInterface&) = delete;
    KWX_NetInterface& operator=(const KWX_NetInterface&) = delete;

    int Start();
    // Sends what is still queued, closes every connection, then waits for the
    // worker to end. Result of the shut-down command (0).
    int Shutdown();

    // The connection name ("host:port"), or empty when no connection could be
    // made within `timeoutMs` (at most 30 s). An open connection of that name is reused.
    std::string Connect(const std::string& strHost, int nPort = kDefaultPort, int timeoutMs = 5000);
    // The same, calling idle about every 10 ms while the worker connects; when
    // idle returns false the connect is given up at once (result empty).
    std::string Connect(const std::string& strHost, int nPort, int timeoutMs, const std::function<bool()>& idle);
    // 0, or kNoSuchConnection.
    int Disconnect(const std::string& strName);

    // Serialises the message into a data packet for that connection. 0 when it
    // was queued; kSendFailed when it is too long to be sent at all, kClosed
    // when the worker is not running. An encoding
    // error (a missing field) throws AI_Exception. Delivery failures are not
    // reported: such packets are dropped by the worker with a notice.
    int SendMessage(const QX_DebugMessage& message, const std::string& strConnection);
    int SendMessage(std::unique_ptr<QX_DebugMessage> message, const std::string& strConnection);
    // 0 with the message and its connection name, or 1 when nothing has arrived.
    // A payload that is no message throws AI_Exception; the packet is gone then.
    // The worker decoded it as it arrived.
    int ReceiveMessage(std::unique_ptr<QX_DebugMessage>* message, std::string* strConnection);
    // The next one as the worker decoded it (a variable report as its fields,
    // a payload that is no message with the reason; nothing is thrown), where
    // it lies: the caller may move from it. Null when nothing has arrived. It
    // stays there until DropDecoded, which must come before anything else is
    // received.
    QX_ReceivedMessage* PeekDecoded();
    void DropDecoded();

    // The packets themselves, for peers and tools that speak the framing only.
    int SendPacket(int nType, std::vector<uint8_t> payload, const std::string& strConnection);
    std::unique_ptr<Packet> ReceivePacket();
    // Payload bytes received and not yet taken.
    size_t GetIncomingBytes() const;
    // Waits until a packet has arrived or `timeout` has passed; true when one
    // waits. For the first kAnswerSpin it looks without sleeping: an answer
    // that comes within that time costs no wake-up.
    bool WaitForPacket(std::chrono::milliseconds timeout) const;
    static constexpr std::chrono::microseconds kAnswerSpin{200};

    // Why connections closed and packets were dropped, oldest first; taking empties the list.
    std::vector<std::string> TakeNotices();

    // Commands for a listening peer of the same library.
    int Listen(int nPort, int nMaxAccepted = 10, const std::string& strAddress = "127.0.0.1");
    int IsConnected(const std::string& strName);  // 0 open, kClosed not
    int GetConnectionCount();
    std::vector<std::string> GetConnectionNames();
    std::vector<std::pair<int, std::string>> GetChanges();  // (0 opened | 1 closed, name)
    int GetListenPort(int* pPort);                         // 0, or kNotListening

    bool IsRunning() const;

private:
    struct Reply;
    // The next received data packet, left where it is until PopPacket.
    struct ReceivedView {
        const uint8_t* data = nullptr;
        int length = 0;
        const std::string* connection = nullptr;
        QX_ReceivedMessage* decoded = nullptr;   // what the worker decoded
    };
    bool PeekPacket(ReceivedView* view);
    void PopPacket();
    Reply Post(int nCode, int nNumber, int nLimit, const std::string& strText, std::chrono::milliseconds bound,
               const std::function<bool()>* pIdle = nullptr);

    std::unique_ptr<KWX_NetShared> m_shared;
    std::thread m_thread;
};
