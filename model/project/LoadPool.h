#pragma once
// The threads that help with load and compile jobs, kept for the life of the
// process. Each thread keeps its heap from one load to the next, so that a load
// takes the memory the last one gave back, already in place, instead of fresh
// pages: on a virtual machine every first touch of a page costs as much as
// reading many kilobytes of a behaviour file.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CLoadPool {
public:
    // Runs work on up to nHelpers pool threads while the scope lives; its end
    // waits for every helper that started. work must return once there is
    // nothing left for it to take, and throw nothing: a helper may start after
    // the caller's own share is done, and must then find nothing.
    class CHelpers {
    public:
        CHelpers(size_t nHelpers, std::function<void()> work);
        ~CHelpers();
        CHelpers(const CHelpers&) = delete;
        CHelpers& operator=(const CHelpers&) = delete;

    private:
        friend class CLoadPool;
        std::function<void()> m_work;
        size_t m_nWanted;
        size_t m_nStarted = 0;
        size_t m_nRunning = 0;
    };

    static CLoadPool& Instance();
    ~CLoadPool();

    // Runs task on a pool thread, on its own; it must throw nothing. The caller
    // learns of its end from the task itself.
    void Post(std::function<void()> task);
    // The threads started so far; none ever ends before the process.
    size_t GetThreadCount() const;

private:
    CLoadPool() = default;
    void Offer(CHelpers& helpers);
    void Withdraw(CHelpers& helpers);
    void AddThreadsForClaims();
    void Serve();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;    // work is waiting, or the pool stops
    std::condition_variable m_idle;    // a helper left its job set
    std::deque<CHelpers*> m_offers;    // job sets that want more helpers
    std::deque<std::function<void()>> m_posted;
    std::vector<std::thread> m_threads;
    size_t m_nIdle = 0;                // threads free to take work
    bool m_bStop = false;
};
