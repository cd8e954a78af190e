#pragma once
// Reading a project's files side by side. The environment variable
// ORVALENT_THREADS sets how many threads may read (ORVALENT_THREADS=1 reads
// everything on the calling thread); without it, one per core.
#include <cstddef>
#include <functional>

// At least 1.
int LoadThreadCount();

// Runs job(0) .. job(n - 1), each once, on up to LoadThreadCount() threads
// (the calling thread alone for a handful of jobs), and returns when all are
// done. A job that throws does not stop the others; once all are done, the
// exception of the first failed job by index is thrown again, so the failure
// reported is the one a read in order would have met.
void RunLoadJobs(size_t n, const std::function<void(size_t)>& job);
