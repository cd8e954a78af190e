// Parses arbitrary bytes as the editor's arguments (NUL separates them), twice
// with a reset between as a batch run does. None may crash or hang; every file a
// switch names is absolute.
#include "app/CommandLineInfo.h"
#include "platform/Path.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void CheckAbsolute(const CString& strFile) {
    // Drive-letter paths of stored projects count as absolute too.
    if (!strFile.IsEmpty() && !PathIsAbsolute(strFile))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<CString> arguments;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    if (!current.empty())
        arguments.emplace_back(current);

    CVLCommandLineInfo info;
    info.m_strProgramDir = "/opt/orvalent/bin";
    for (int pass = 0; pass < 2; ++pass) {
        ParseCommandLine(info, arguments);
        info.IsBatchRun();
        CheckAbsolute(info.GetLogFile());
        CheckAbsolute(info.GetSimFile());
        CheckAbsolute(info.GetHtmlFile());
        CheckAbsolute(info.GetCppFile());
        CheckAbsolute(info.GetJavaFile());
        CheckAbsolute(info.GetXmlFile());
        info.Reset();
    }
    return 0;
}
