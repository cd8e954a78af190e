#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QX_DebugMessage;

// A stand-in for the simulation engine in tests: a TCP server on 127.0.0.1
// (an ephemeral port) that accepts connections, frames packets with its own
// code and answers from a script. It runs on its own thread; every wait in it
// and in its Wait* calls is bounded.
//
// Answers are bytes encoded on the test's thread (Answer), or made by a
// callback on the engine's thread (AnswerWith), which must then build its own
// values: AI_Param values are not shared between threads.
class ScriptedEngine {
public:
    using Bytes = std::vector<uint8_t>;
    using Clock = std::chrono::steady_clock;

    struct Packet {
        int type = 0;
        Bytes payload;
    };

    ScriptedEngine();
    ~ScriptedEngine();
    ScriptedEngine(const ScriptedEngine&) = delete;
    ScriptedEngine& operator=(const ScriptedEngine&) = delete;

    int Port() const { return m_port; }

    // The script. When a data packet whose first byte is messageType arrives,
    // each answer goes back as a data packet, in order.
    void Answer(int messageType, std::vector<Bytes> answers);
    void Answer(int messageType, const std::vector<const QX_DebugMessage*>& answers);
    void AnswerWith(int messageType, std::function<std::vector<Bytes>(const Bytes& payload)> answer);
    // Messages sent as soon as a connection is accepted, before any other action.
    void Greet(const std::vector<const QX_DebugMessage*>& messages);
    // Every data packet goes straight back (for round-trip measurements).
    void SetEcho(bool bEcho);
    // A peer that stops reading: nothing is taken from the socket while false.
    void SetReading(bool bReading);

    // Actions on the current connection, done in order by the engine thread;
    // while there is no connection they wait for the next one.
    void SendPacket(int type, const Bytes& payload);
    void SendMessage(const QX_DebugMessage& message);
    // Writes each chunk with its own send, `gap` apart, so that the other side
    // sees the stream cut where the chunks end.
    void SendRaw(const std::vector<Bytes>& chunks, std::chrono::milliseconds gap = std::chrono::milliseconds(0));
    void Close();          // orderly close of the current connection
    void Reset();          // close with a reset
    void ShutdownWrite();  // half-close: no more bytes from the engine

    // Observations.
    bool WaitForPackets(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool WaitForConnections(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True once the editor side has closed the current connection.
    bool WaitForPeerClose(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Waits until the engine thread has done every queued action.
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    std::vector<Packet> Packets() const;
    // Decoded data packets, in arrival order; call on the test's thread.
    std::vector<int> MessageTypes() const;
    int Connections() const;
    Bytes ReceivedBytes() const;

    // The header of a packet: type byte, then the 32-bit little-endian length.
    static Bytes Frame(int type, const Bytes& payload);
    static Bytes Header(int type, int32_t length);

private:
    struct Action {
        enum Kind { kWrite, kClose, kReset, kShutdownWrite } kind = kWrite;
        Bytes bytes;
        std::chrono::milliseconds gapAfter{0};
    };

    void Run();
    void AcceptOne();
    void ReadSome();
    void TakePackets();  // under m_lock
    void WriteAll(const Bytes& bytes);
    void DropConnection();

    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    int m_conn = -1;  // the engine thread's alone
    std::thread m_thread;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stop = false;
    bool m_echo = false;
    bool m_reading = true;
    bool m_peerClosed = false;
    bool m_acting = false;
    int m_connections = 0;
    std::deque<Action> m_actions;
    Clock::time_point m_nextAction{};
    Bytes m_pending;  // bytes of a packet still arriving
    Bytes m_received;
    std::vector<Packet> m_packets;
    std::vector<Bytes> m_greetings;  // newest first
    std::map<int, std::vector<Bytes>> m_answers;
    std::map<int, std::function<std::vector<Bytes>(const Bytes&)>> m_answerWith;
};
