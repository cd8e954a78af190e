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

    QApplication app(argc, argv);
    orvalent::UseClassicNumericLocale();
    return orvalent::RunEditor(app, info);
}
