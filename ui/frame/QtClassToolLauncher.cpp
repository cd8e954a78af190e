#include "ui/frame/QtClassToolLauncher.h"

#include <QEventLoop>
#include <QProcess>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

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
    process.start();
    if (!process.waitForStarted())
        return false;

    QProgressDialog progress("Waiting for the Java class specification generator...", "Cancel", 0, 0, m_pParent);
    progress.setWindowTitle("Import Java Class");
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [this, &loop] {
        m_bCancelled = true;
        loop.quit();
    });
    QTimer::singleShot(nTimeoutMs, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
        // Cancelled, or past its time: what it wrote so far is not to be trusted.
        process.kill();
        process.waitForFinished();
    }
    return true;
}
