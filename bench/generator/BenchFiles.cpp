/*
 * Makes a benchmark's scratch folder and times a plain buffered write that ends in a sync; the two
 * functions share no state.
 */
#include "bench/generator/BenchFiles.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

std::string MakeBenchFolder(const std::string& strBench) {
    std::string pattern = "/tmp/orvalent-bench-" + strBench + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

double PlainWriteSeconds(const std::string& path, uint64_t nBytes, const std::string& line) {
    const auto start = std::chrono::steady_clock::now();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    // Whole lines are written, so the file can pass nBytes by less than one line. The line must
    // not be empty, or done would never advance.
    for (uint64_t done = 0; done < nBytes; done += line.size())
        std::fwrite(line.data(), 1, line.size(), f);
    std::fflush(f);
    fsync(fileno(f));
    std::fclose(f);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::remove(path.c_str());
    return s;
}
