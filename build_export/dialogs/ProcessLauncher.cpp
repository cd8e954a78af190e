/*
 * Starts the simulation as a detached process, which keeps running when this program ends.
 */
#include "build_export/dialogs/ProcessLauncher.h"

#include <QProcess>
#include <QStringList>

bool CQtProcessLauncher::StartDetached(const CString& strProgram, const std::vector<CString>& arguments,
                                       const CString& strWorkingDirectory) {
    // Paths are file-system names; arguments reach the program as the bytes stored.
    QStringList args;
    // Each entry stays one argument, so "a b" needs no quotes.
    for (const CString& argument : arguments)
        args << QString::fromLocal8Bit(argument.GetString());
    return QProcess::startDetached(QString::fromLocal8Bit(strProgram.GetString()), args,
                                   QString::fromLocal8Bit(strWorkingDirectory.GetString()));
}

bool QuickRun(const CProjectSettings& settings) {
    // The launcher can be a local object because the started process does not depend on it.
    CQtProcessLauncher launcher;
    return RunSimulation(settings, launcher);
}
