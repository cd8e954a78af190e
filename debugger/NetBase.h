#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Common base of the network library's classes.
class KWX_NetBase {
public:
    virtual ~KWX_NetBase() = default;

    // Packet types on the wire.
    enum : int { kPacketData = 0, kPacketPing = 1, kPacketPong = 2 };

    // Result codes inside the library.
    enum : int {
        kNoCommand = -1,
        kDone = 0,
        kNotReady = 2,
        kNotListening = 3,
        kNoConnection = 4,
        kLimitReached = 5,
        kNoSuchConnection = 6,
        kAcceptFailed = 8,
        kClosed = 10,
        kSendFailed = 13,
        kListenFailed = 14,
    };

    static constexpr int kDefaultPort = 7242;
    static constexpr int kHeaderSize = 5;  // type byte, then a 32-bit little-endian length
    static constexpr int kBufferSize = 50000;
    // A peer frames each packet in a buffer of kBufferSize bytes, so no valid
    // packet carries more; a longer announced length means a broken peer.
    static constexpr int kMaxPayload = kBufferSize - kHeaderSize;

    struct Packet {
        std::vector<uint8_t> payload;
        int type = kPacketData;
        std::string connection;  // where it came from or goes to
    };
};

// First-in first-out queue of owned items under its own lock. Besides the
// plain push and pop, a consumer can sleep until something arrives, so that
// nobody has to poll the queue on a timer to see a packet promptly.
template <class T>
class KWX_SafeQueue {
public:
    void Push(std::unique_ptr<T> item) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_items.push_back(std::move(item));
            m_size.store(m_items.size(), std::memory_order_release);
        }
        m_arrived.notify_all();
    }

    // Moves every item to the back of `out`, in order, under one lock.
    void TakeAll(std::deque<std::unique_ptr<T>>& out) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_size.store(0, std::memory_order_release);
        if (out.empty()) {
            out.swap(m_items);
            return;
        }
        for (std::unique_ptr<T>& item : m_items)
            out.push_back(std::move(item));
        m_items.clear();
    }

    // Null when empty.
    std::unique_ptr<T> Pop() {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_items.empty())
            return nullptr;
        std::unique_ptr<T> item = std::move(m_items.front());
        m_items.pop_front();
        m_size.store(m_items.size(), std::memory_order_release);
        return item;
    }

    bool IsEmpty() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_items.empty();
    }

    size_t Size() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_items.size();
    }

    void Clear() {
        std::deque<std::unique_ptr<T>> doomed;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            doomed.swap(m_items);
            m_size.store(0, std::memory_order_release);
        }
    }

    // Drops the oldest items beyond maxItems; for queues nobody is obliged to drain.
    void Trim(size_t maxItems) {
        std::lock_guard<std::mutex> lock(m_lock);
        while (m_items.size() > maxItems)
            m_items.pop_front();
        m_size.store(m_items.size(), std::memory_order_release);
    }

    // True when the queue holds something, waiting at most `timeout` for it.
    // For the first `spin` of it the caller looks without sleeping: an answer
    // expected within that time then costs no wake-up.
    bool WaitNotEmpty(std::chrono::milliseconds timeout, std::chrono::microseconds spin = {}) const {
        const auto until = std::chrono::steady_clock::now() + std::min<std::chrono::microseconds>(spin, timeout);
        while (m_size.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) {
        }
        std::unique_lock<std::mutex> lock(m_lock);
        return m_arrived.wait_for(lock, timeout, [this] { return !m_items.empty(); });
    }

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    std::deque<std::unique_ptr<T>> m_items;
    std::atomic<size_t> m_size{0};   // m_items.size(), for looking without the lock
};

// Auto-reset event: Set wakes one waiter, and the wait that sees the signal clears it.
class KWX_AutoResetEvent {
public:
    void Set() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_signalled = true;
        }
        m_cv.notify_one();
    }

    // True when the event was signalled within `timeout` (0 only tests it).
    bool Wait(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(m_lock);
        if (timeout.count() <= 0 && !m_signalled)  // a test, not a wait: no sleep at all
            return false;
        if (!m_cv.wait_for(lock, timeout, [this] { return m_signalled; }))
            return false;
        m_signalled = false;
        return true;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_signalled = false;
};
