// Writes a generated project to a folder, for profiling the program itself on
// it (batch compile, the editor).
//
//   bench_generate <folder> [behaviours [seed]]    (default 500 behaviours, seed 1)
#include "bench/generator/ProjectGenerator.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [behaviours [seed]]\n", argv[0]);
        return 2;
    }
    CMessageBoxRecorder messages;
    std::filesystem::create_directories(argv[1]);
    CGeneratedShape shape;
    if (argc > 2)
        shape.nBehaviors = std::max(1, std::atoi(argv[2]));
    if (argc > 3)
        shape.nSeed = uint32_t(std::strtoul(argv[3], nullptr, 10));
    const CString strDir(argv[1]);
    CProjectBar bar(strDir);
    const CGeneratedCounts counts = GenerateProject(bar, shape);
    const CString strPath = PathJoin(strDir, "Generated.dqx");
    if (!SaveGeneratedProject(bar, strPath)) {
        std::fprintf(stderr, "cannot save %s\n", strPath.GetString());
        return 1;
    }
    std::printf("%s: %d behaviours, %d elements, %d connectors\n", strPath.GetString(), shape.nBehaviors,
                counts.nElements, counts.nConnectors);
    return 0;
}
