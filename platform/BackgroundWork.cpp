#include "platform/BackgroundWork.h"

#include <utility>

namespace {
// Process-wide: the front end's way of waiting; holds no project state.
BackgroundWorkRunner g_runner;
}  // namespace

BackgroundWorkRunner SetBackgroundWorkRunner(BackgroundWorkRunner runner) {
    BackgroundWorkRunner previous = std::move(g_runner);
    g_runner = std::move(runner);
    return previous;
}

void RunInBackground(const std::function<void()>& work) {
    if (g_runner)
        g_runner(work);
    else
        work();
}
