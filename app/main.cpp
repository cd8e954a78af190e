#include "app/AppStart.h"
#include "app/BatchRun.h"
#include "app/CommandLineInfo.h"

#include <QApplication>

int main(int argc, char** argv) {
    // A batch run needs no display: it is decided before any window system is asked.
    CVLCommandLineInfo info;
    ParseCommandLine(info, argc, argv);
    if (info.IsBatchRun()) {
        orvalent::UseClassicNumericLocale();
        return RunBatch(info, GetProgramFileDirectory());
    }

    // Without a display this ends the program with one line on standard error.
    std::unique_ptr<QApplication> pApp = orvalent::CreateEditorApplication(argc, argv);
    orvalent::UseClassicNumericLocale();
    return orvalent::RunEditor(*pApp, info);
}
