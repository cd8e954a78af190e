/*
 * Runs posted tasks and shared job sets on threads that are started on demand and then reused. One
 * mutex guards both queues and the counters: Post and Offer add work, start threads where too few
 * are idle and wake them, Serve takes work and runs it unlocked, and Withdraw closes a job set and
 * waits for its running helpers.
 */
#include "model/project/LoadPool.h"

#include <algorithm>
#include <utility>

namespace {

// Job sets that run side by side share the pool up to this many threads; past
// it their callers do the rest themselves.
constexpr size_t kMostThreads = 512;

}  // namespace

CLoadPool::CHelpers::CHelpers(size_t nHelpers, std::function<void()> work)
    : m_work(std::move(work)), m_nWanted(nHelpers) {
    // Offered only once the members are set, as a pool thread may call m_work at once.
    if (m_nWanted > 0)
        Instance().Offer(*this);
}

CLoadPool::CHelpers::~CHelpers() {
    if (m_nWanted > 0)
        Instance().Withdraw(*this);
}

CLoadPool& CLoadPool::Instance() {
    static CLoadPool pool;
    return pool;
}

CLoadPool::~CLoadPool() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void CLoadPool::Post(std::function<void()> task) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back(std::move(task));
        AddThreadsForClaims();
    }
    m_wake.notify_one();
}

size_t CLoadPool::GetThreadCount() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads.size();
}

void CLoadPool::Offer(CHelpers& helpers) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_offers.push_back(&helpers);
        AddThreadsForClaims();
    }
    m_wake.notify_all();
}

// Under the mutex: a thread for each waiting claim no idle thread can take.
void CLoadPool::AddThreadsForClaims() {
    size_t nClaims = m_posted.size();
    for (const CHelpers* pHelpers : m_offers)
        nClaims += pHelpers->m_nWanted - pHelpers->m_nStarted;
    while (m_nIdle < nClaims && m_threads.size() < kMostThreads) {
        // Counted idle before it runs, so the loop's next test sees it: three claims and one idle
        // thread start two more.
        ++m_nIdle;
        m_threads.emplace_back([this] { Serve(); });
    }
}

void CLoadPool::Withdraw(CHelpers& helpers) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // No helper starts on it any more; those that did are waited for.
    m_offers.erase(std::remove(m_offers.begin(), m_offers.end(), &helpers), m_offers.end());
    helpers.m_nWanted = helpers.m_nStarted;
    m_idle.wait(lock, [&] { return helpers.m_nRunning == 0; });
}

void CLoadPool::Serve() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bStop || !m_posted.empty() || !m_offers.empty(); });
        // Stopping is tested before waiting work, so queued tasks are not begun.
        if (m_bStop)
            return;
        --m_nIdle;
        if (!m_posted.empty()) {
            const std::function<void()> task = std::move(m_posted.front());
            m_posted.pop_front();
            lock.unlock();
            task();
            lock.lock();
        } else {
            CHelpers& helpers = *m_offers.front();
            // The last claim takes the set off the queue, which keeps m_nStarted from passing
            // m_nWanted.
            if (++helpers.m_nStarted == helpers.m_nWanted)
                m_offers.pop_front();
            ++helpers.m_nRunning;
            lock.unlock();
            helpers.m_work();
            lock.lock();
            // Still under the mutex: once this reaches zero and the lock is released, Withdraw can
            // return and the set be destroyed, so helpers must not be touched afterwards.
            if (--helpers.m_nRunning == 0)
                m_idle.notify_all();
        }
        ++m_nIdle;
    }
}
