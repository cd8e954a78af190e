#pragma once
// Waits for a condition that another thread (the network worker, a scripted
// engine) makes true: polls it until it holds or the limit passes. The limit is
// time, not a count of polls, so a busy machine only makes the wait longer.
#include <chrono>
#include <functional>
#include <thread>

inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
