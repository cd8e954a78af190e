/*
 * Starts xdg-open for a path and turns its two ways of failing, no start or a bad end, into an
 * onFailure call. The process object lives until one of the two handlers deletes it or pContext is
 * destroyed.
 */
#include "platform/qt/DesktopOpener.h"

#include "platform/FileNameText.h"
#include "platform/MessageBox.h"

#include <QObject>
#include <QProcess>
#include <QStringList>

void OpenWithDesktop(const QString& strPath, QObject* pContext, std::function<void()> onFailure) {
    auto* pProcess = new QProcess(pContext);
    pProcess->setProgram("xdg-open");
    pProcess->setArguments({strPath});
    pProcess->setStandardInputFile(QProcess::nullDevice());
    pProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    // finished() does not come when the start fails, so that case is reported and cleaned up here.
    // Both handlers use deleteLater because the process is still emitting its signal.
    QObject::connect(pProcess, &QProcess::errorOccurred, pContext, [pProcess, onFailure](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;   // a crash also ends in finished()
        pProcess->deleteLater();
        onFailure();
    });
    QObject::connect(pProcess, &QProcess::finished, pContext,
                     [pProcess, onFailure](int nExitCode, QProcess::ExitStatus status) {
                         pProcess->deleteLater();
                         if (status != QProcess::NormalExit || nExitCode != 0)
                             onFailure();
                     });
    pProcess->start();
}

CString CannotOpenText(const CString& strPath) { return "Cannot open " + FileNameText(strPath) + "     "; }

void OpenWithDesktopOrSay(const CString& strPath, QObject* pContext) {
    // The lambda keeps its own copy of the path, since it can run after this call has returned.
    OpenWithDesktop(QString::fromLocal8Bit(strPath.GetString()), pContext,
                    [strPath] { AfxMessageBox(CannotOpenText(strPath), MB_OK); });
}
