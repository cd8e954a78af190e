// Jobs run on the thread pool and delivered in order on the calling thread.
#include "model/project/LoadThreads.h"

#include "model/project/LoadPool.h"

#include "platform/MessageBox.h"
#include "tests/model/ThreadsScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every job is delivered once, in index order, on the calling thread, after it
// ran; also when later jobs finish first.
TEST(LoadThreads, JobsAreDeliveredInOrderOnTheCallingThread) {
    for (const char* pszThreads : {"1", "4"}) {
        SCOPED_TRACE(pszThreads);
        const CThreadsScope threads(pszThreads);
        constexpr size_t kJobs = 40;
        std::vector<std::atomic<int>> ran(kJobs);
        std::vector<size_t> delivered;
        const std::thread::id caller = std::this_thread::get_id();
        bool bOnCaller = true;
        RunLoadJobsInOrder(
            kJobs,
            [&](size_t i) {
                if (i % 5 == 0)   // early jobs that take longer than later ones
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                ++ran[i];
            },
            [&](size_t i) {
                bOnCaller = bOnCaller && std::this_thread::get_id() == caller;
                EXPECT_EQ(ran[i].load(), 1);
                delivered.push_back(i);
            });
        std::vector<size_t> expected;
        for (size_t i = 0; i < kJobs; ++i)
            expected.push_back(i);
        EXPECT_EQ(delivered, expected);
        EXPECT_TRUE(bOnCaller);
    }
}

// A failed job stops the deliveries before it; its exception comes out once
// the jobs started are done, as does one thrown while delivering.
TEST(LoadThreads, TheFirstFailureStopsTheDeliveries) {
    for (const char* pszThreads : {"1", "4"}) {
        SCOPED_TRACE(pszThreads);
        const CThreadsScope threads(pszThreads);
        std::vector<size_t> delivered;
        try {
            RunLoadJobsInOrder(
                20,
                [](size_t i) {
                    if (i == 7 || i == 12)
                        throw std::runtime_error("job " + std::to_string(i));
                },
                [&](size_t i) { delivered.push_back(i); });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "job 7");
        }
        EXPECT_EQ(delivered.size(), 7u);
        try {
            RunLoadJobsInOrder(
                20, [](size_t) {},
                [](size_t i) {
                    if (i == 3)
                        throw std::runtime_error("delivery 3");
                });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "delivery 3");
        }
    }
}

// A box a job raises reaches the handler on the calling thread, in job order
// (before its job's delivery), up to the job that failed; the job gets the
// default answer.
TEST(LoadThreads, MessageBoxesOfJobsAreShownOnTheCallingThreadInOrder) {
    for (const char* pszThreads : {"1", "4"}) {
        SCOPED_TRACE(pszThreads);
        const CThreadsScope threads(pszThreads);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<CString> shown;
        bool bOnCaller = true;
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const CString& text, const CString&, UINT) {
            bOnCaller = bOnCaller && std::this_thread::get_id() == caller;
            shown.push_back(text);
            return IDNO;
        });
        ASSERT_NE(MessageBoxDefaultAnswer(MB_YESNO), IDNO);
        std::atomic<int> nDefaultAnswers{0};
        auto job = [&](size_t i) {
            if (i % 3 == 0 && AfxMessageBox("box " + CString(std::to_string(i).c_str()), MB_YESNO) ==
                                  MessageBoxDefaultAnswer(MB_YESNO))
                ++nDefaultAnswers;
            if (i == 10)
                throw std::runtime_error("job 10");
        };
        EXPECT_THROW(RunLoadJobs(16, job), std::runtime_error);
        EXPECT_EQ(shown, (std::vector<CString>{"box 0", "box 3", "box 6", "box 9"}));
        // On one thread the jobs stop at the failure and the handler answers;
        // on the pool every job ran, 12 and 15 included, with the default.
        EXPECT_EQ(nDefaultAnswers.load(), std::string(pszThreads) == "1" ? 0 : 6);
        EXPECT_TRUE(bOnCaller);

        shown.clear();
        std::vector<CString> seenAtDelivery;
        RunLoadJobsInOrder(
            12, [](size_t i) { if (i % 4 == 1) AfxMessageBox("box " + CString(std::to_string(i).c_str())); },
            [&](size_t i) {
                if (i % 4 == 1)
                    seenAtDelivery.push_back(shown.empty() ? CString() : shown.back());
            });
        EXPECT_EQ(shown, (std::vector<CString>{"box 1", "box 5", "box 9"}));
        EXPECT_EQ(seenAtDelivery, shown);
        EXPECT_TRUE(bOnCaller);
        SetMessageBoxHandler(previous);
    }
}

// The threads that help are kept: later job sets run on the threads the first
// one started (their heaps hold what the last load gave back) and start none.
TEST(LoadThreads, HelpersAreKeptFromOneJobSetToTheNext) {
    const CThreadsScope threads("4");
    std::atomic<int> nRan{0};
    auto runSet = [&] { RunLoadJobs(64, [&](size_t) { ++nRan; }); };
    runSet();
    const size_t nKept = CLoadPool::Instance().GetThreadCount();
    EXPECT_GE(nKept, 3u);
    for (int i = 0; i < 5; ++i)
        runSet();
    EXPECT_EQ(CLoadPool::Instance().GetThreadCount(), nKept);
    EXPECT_EQ(nRan.load(), 6 * 64);
}

// Job sets started inside a job, and job sets started on two threads at once,
// all run every job once: a caller does whatever no helper takes.
TEST(LoadThreads, NestedAndSideBySideJobSetsFinish) {
    const CThreadsScope threads("4");
    std::vector<std::atomic<int>> ran(8 * 16);
    RunLoadJobs(8, [&](size_t i) { RunLoadJobs(16, [&](size_t k) { ++ran[i * 16 + k]; }); });
    for (const std::atomic<int>& n : ran)
        EXPECT_EQ(n.load(), 1);

    std::vector<std::atomic<int>> side(2 * 100);
    std::thread other([&] { RunLoadJobs(100, [&](size_t i) { ++side[100 + i]; }); });
    std::vector<size_t> delivered;
    RunLoadJobsInOrder(100, [&](size_t i) { ++side[i]; }, [&](size_t i) { delivered.push_back(i); });
    other.join();
    for (const std::atomic<int>& n : side)
        EXPECT_EQ(n.load(), 1);
    EXPECT_EQ(delivered.size(), 100u);
}

}  // namespace
