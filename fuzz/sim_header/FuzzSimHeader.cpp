// Reads arbitrary bytes as an old compiled file: its header, its File-Version and
// the comparison with itself and with a small valid file. None may crash or hang;
// a file of this format compares equal to itself.
#include "build_export/SimFile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path s_dir = [] {
        auto dir = std::filesystem::temp_directory_path() / ("fuzz-sim-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "valid.sim", std::ios::binary) << "Format 13\r\nFile-Version 4\r\nbehavior x\r\n";
        return dir;
    }();
    const CString strOld((s_dir / "old.sim").string());
    const CString strValid((s_dir / "valid.sim").string());
    {
        std::ofstream out(strOld.GetString(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    int nFormat = 0;
    int nVersion = 0;
    const bool bHeader = ReadSimHeader(strOld, nFormat, nVersion);
    if (ReadSimFileVersion(strOld) != (bHeader ? nVersion : 0))
        std::abort();
    const int nSelf = CompareSimFiles(strOld, strOld);
    if (bHeader && nFormat == kSimFormat && nSelf != 0)
        std::abort();   // a file differs from itself
    CompareSimFiles(strOld, strValid);
    CompareSimFiles(strValid, strOld);
    return 0;
}
