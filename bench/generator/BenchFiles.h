#pragma once
// Files for the file-writing benchmarks: their scratch folder, and the floor
// they set their figures beside.
#include <cstdint>
#include <string>

// A new folder under /tmp named after the benchmark; ends the run when it
// cannot be made.
std::string MakeBenchFolder(const std::string& strBench);

// Seconds to write nBytes of copies of line to path through stdio's buffer,
// then flush and sync it as the program's own files are; the file is removed
// afterwards. 0 when it cannot be created.
double PlainWriteSeconds(const std::string& path, uint64_t nBytes, const std::string& line);
