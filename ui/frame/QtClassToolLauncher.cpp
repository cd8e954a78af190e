#include "ui/frame/QtClassToolLauncher.h"

#include <QEventLoop>
#include <QProcess>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {

// Paths and arguments keep the file system's encoding.
QString FromPath(const CString& text) { return QString::fromLocal8Bit(text.GetString()); }

}  // namespace

bool CQtClassToolLauncher::Run(const CString& strProgram, const std::vector<CString>& args,
                               const CString& strWorkingDir, int nTimeoutMs) {
    m_bCancelled = false;
    QStringList arguments;
    for (const CString& arg : args)
        arguments << FromPath(arg);
    QProcess process;
    process.setProgram(FromPath(strProgram));
    process.setArguments(arguments);
    if (!strWorkingDir.IsEmpty())
        process.setWorkingDirectory(FromPath(strWorkingDir));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // A group of its own: ending the group ends whatever the generator started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted())
        return false;
    const pid_t group = pid_t(process.processId());

    QEventLoop loop;
    bool bTimedOut = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(nTimeoutMs, &loop, [&loop, &bTimedOut] {
        bTimedOut = true;
        loop.quit();
    });
    // The first half second nothing is shown and no input is taken (a second
    // import cannot start inside this one); the windows keep painting.
    QTimer::singleShot(kProgressAfterMs, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.state() != QProcess::NotRunning && !bTimedOut) {
        QProgressDialog progress("Waiting for the Java class specification generator...", "Cancel", 0, 0, m_pParent);
        progress.setWindowTitle("Import Java Class");
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        QObject::connect(&progress, &QProgressDialog::canceled, &loop, [this, &loop] {
            m_bCancelled = true;
            loop.quit();
        });
        progress.show();
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        progress.hide();
    }
    if (process.state() != QProcess::NotRunning) {
        // Cancelled, or past its time: what it wrote so far is not to be trusted.
        ::kill(-group, SIGKILL);
        process.waitForFinished();
    }
    ::kill(-group, SIGKILL);   // what it left running
    return true;
}
