#pragma once

// Prints the time until a breakpoint hit that follows 10,000 state reports has
// been handled by the debugging session, beside the plain decode of the same
// bytes from memory: for reports that cycle over 1,000 entities and variables,
// and for reports of one variable.
void RunFloodBench();
