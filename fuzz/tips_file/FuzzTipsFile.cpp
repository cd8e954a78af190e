// Reads arbitrary bytes as tips.txt: a first dialog shows a few tips, a second one
// goes on where the first stopped (and once from a stored offset past the end).
// None may crash or hang, and every tip shown comes from the file.
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "ui/dialogs/TipDialogLogic.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path s_dir = [] {
        auto dir = std::filesystem::temp_directory_path() / ("fuzz-tips-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    static CMessageBoxRecorder* s_pMessages = new CMessageBoxRecorder();
    s_pMessages->Clear();
    {
        std::ofstream out(s_dir / kTipsFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const CString strDir(s_dir.string());
    CMemoryProfile profile;
    const int nShown = size > 0 ? data[0] % 8 : 0;
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 2)
            profile.WriteProfileInt(kTipSection, kTipFilePosEntry, int(size) + 7);
        CTipState state(profile, strDir);
        for (int i = 0; i < nShown && state.CanShowNext(); ++i) {
            if (size_t(state.m_strTip.GetLength()) > size && state.IsFileOpen())
                std::abort();   // a tip longer than the file
            state.NextTip();
        }
        state.StoreStartup(pass != 1);
    }
    return 0;
}
