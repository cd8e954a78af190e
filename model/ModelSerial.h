#pragma once
// Serial numbers that tell model objects apart for as long as the program runs:
// never reused, so a reference kept beside the model (an output line) that names
// one never reaches another object that took its place, its id or its address.
#include <cstdint>

// Thread-safe: canvases are read on several threads. Never 0.
uint64_t NewModelSerial();
