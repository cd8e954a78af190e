#pragma once
// Deep recursion without a deep stack. The archive follows objects nested inside
// objects by recursion (a chain of canvas elements linked by connectors nests two
// levels per element), so a long chain would need more stack than a thread has.
// RunWithStackRoom runs a step on the calling thread while its stack has room;
// when the stack runs low, the step (and everything it calls in turn) continues
// on a thread of its own with a fresh stack while the caller waits. Exceptions
// come back to the caller. False, with nothing run, when no thread could be made.
#include <functional>

bool RunWithStackRoom(const std::function<void()>& step);
