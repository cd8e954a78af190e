// A project file's bytes read by the project bar, as an open reads them. The
// project lives in a folder that holds nothing, so behaviour names find no files.
#include "model/project/LoadException.h"
#include "model/project/ProjectBar.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMessageBoxRecorder* s_pMessages = new CMessageBoxRecorder();
    static const CString s_strFolder = [] {
        const auto dir = std::filesystem::temp_directory_path() / "orvalent-fuzz-dqx";
        std::filesystem::create_directories(dir);
        return CString(dir.string().c_str());
    }();
    s_pMessages->Clear();
    CProjectBar bar(s_strFolder);
    bar.SetProjectPath(s_strFolder + "/Fuzz.dqx");
    CMemFile file(data, size);
    try {
        CArchive ar(&file, CArchive::load);
        bar.Serialize(ar);
    } catch (const CException&) {
        // Refused: what an open reports as "Format error in ..." or its load error.
    }
    return 0;
}
