#pragma once
// Reading a project's files, and compiling its behaviours, side by side. The
// environment variable ORVALENT_THREADS sets how many threads may work
// (ORVALENT_THREADS=1 does everything on the calling thread); without it, one
// per core.
#include <cstddef>
#include <functional>

// At least 1.
int LoadThreadCount();

// Runs job(0) .. job(n - 1), each once, on up to LoadThreadCount() threads
// (the calling thread alone for a handful of jobs), and returns when all are
// done. A job that throws does not stop the others; once all are done, the
// exception of the first failed job by index is thrown again, so the failure
// reported is the one a read in order would have met. A message box a job
// raises on another thread waits for the calling thread, which shows it once
// the jobs are done, in job order up to the failed one; the job goes on with
// the box's default answer.
void RunLoadJobs(size_t n, const std::function<void(size_t)>& job);

// Runs the jobs as RunLoadJobs does and hands each one's index to deliver, on
// the calling thread, in index order, as soon as that job and every one before
// it are done: the caller takes in results while later jobs still run (and runs
// jobs itself while it waits). On one thread each job is delivered right after
// it ran. Delivery stops at the first job that threw; once every job started
// is done, that job's exception is thrown again (or one thrown by deliver).
// A job's held message boxes are shown just before it is delivered.
void RunLoadJobsInOrder(size_t n, const std::function<void(size_t)>& job, const std::function<void(size_t)>& deliver);
