// Reads arbitrary bytes as brkpts.dat of a small project's folder (the debugger
// tests' project: a behaviour with rectangles, a condition, a parameter, a local
// and globals). A damaged file must be refused with a reason, never crash or hang;
// what was read must write and read back. With ORV_FUZZ_WRITE_SEED=<file> a file
// with a breakpoint on each kind of target is written there first, as a seed.
#include "tests/debugger/DebugTestProject.h"

#include "model/canvas/BreakpointList.h"
#include "platform/MessageBox.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

DebugTestProject& Project() {
    static DebugTestProject* s_pProject = new DebugTestProject();
    return *s_pProject;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* pszSeed = std::getenv("ORV_FUZZ_WRITE_SEED")) {
        DebugTestProject& project = Project();
        CBreakpointList list([&project] { return &project.catalog; });
        list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.nodes[1]));
        list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.condition));
        list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.local));
        list.AddBreakpoint(std::make_unique<CBreakpoint>(project.pPatrolCanvas, project.speed));
        const std::filesystem::path dir = std::filesystem::path(pszSeed).parent_path() / "seed-folder";
        std::filesystem::create_directories(dir);
        list.Save(CString(dir.string()));
        std::filesystem::rename(dir / CBreakpointList::kFileName, pszSeed);
        std::filesystem::remove_all(dir);
        list.RemoveAll();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path s_dir = [] {
        auto dir = std::filesystem::temp_directory_path() / ("fuzz-brkpts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    static CMessageBoxRecorder* s_pMessages = new CMessageBoxRecorder();
    s_pMessages->Clear();
    {
        std::ofstream out(s_dir / CBreakpointList::kFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const CString strFolder(s_dir.string());
    CCatalog& catalog = Project().catalog;
    CBreakpointList list([&catalog] { return &catalog; });
    CString reason;
    list.Load(strFolder, catalog, &reason);
    list.SortRows();
    if (list.GetCount() == 0)
        return 0;
    list.SetDirty(true);
    if (!list.Save(strFolder, &reason))
        std::abort();   // the folder is ours
    // A target carries one breakpoint at most: the first list lets go before the
    // file is read again.
    const int nCount = list.GetCount();
    list.RemoveAll();
    CBreakpointList reread([&catalog] { return &catalog; });
    if (!reread.Load(strFolder, catalog, &reason) || reread.GetCount() != nCount)
        std::abort();   // what we write we must read
    reread.RemoveAll();
    return 0;
}
