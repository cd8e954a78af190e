#pragma once

// Prints the time until a breakpoint hit that follows 10,000 state reports has
// been handled by the debugging session, beside a plain decode loop.
void RunFloodBench();
