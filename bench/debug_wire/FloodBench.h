#pragma once

// Prints the time until a breakpoint hit that follows 10,000 state reports has
// been handled by the debugging session, beside the plain decode of the same
// bytes from memory: for reports of 10,000 distinct variables (nothing folds),
// and for reports of one variable.
void RunFloodBench();
