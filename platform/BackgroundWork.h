#pragma once
// Work the window thread has to wait for, such as a save's file writes and
// syncs: it runs on another thread while the window keeps painting and takes
// no input until the work is done. The front end installs the runner that does
// so; without one (batch mode, most tests) the work runs on the calling thread.
//
//   RunInBackground([&] { RunLoadJobs(n, [&](size_t k) { ok[k] = SafeWriteBytes(paths[k], bytes[k]); }); });
//
// The work must touch nothing the window thread uses meanwhile (it gets its
// data ready first and takes the results afterwards), raise no message box and
// throw nothing.
#include <functional>

using BackgroundWorkRunner = std::function<void(const std::function<void()>& work)>;
// Installs a runner (empty: the work runs on the calling thread) and returns the previous one.
BackgroundWorkRunner SetBackgroundWorkRunner(BackgroundWorkRunner runner);
// Returns once the work is done.
void RunInBackground(const std::function<void()>& work);
