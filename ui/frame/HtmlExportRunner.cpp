#include "ui/frame/HtmlExportRunner.h"

#include "build_export/picture/JpegWriter.h"
#include "model/canvas/Network.h"
#include "ui/frame/MainFrame.h"

#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

// The window does not close while the load threads draw its project's canvases.
class CCloseRefusal : public QObject {
public:
    explicit CCloseRefusal(QWidget& window) : m_window(window) { m_window.installEventFilter(this); }
    ~CCloseRefusal() override { m_window.removeEventFilter(this); }

    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        if (pObject == &m_window && pEvent->type() == QEvent::Close) {
            pEvent->ignore();
            return true;
        }
        return false;
    }

private:
    QWidget& m_window;
};

// Runs the event loop until the export thread is done; after the first half
// second the progress box shows, and its Cancel asks the export to stop.
void WaitWithProgress(CMainFrame& frame, CHtmlExportProgress& progress, const std::atomic<bool>& bFinished,
                      int nPages) {
    QEventLoop loop;
    QTimer poll;
    QProgressDialog* pBox = nullptr;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (bFinished)
            loop.quit();
        else if (pBox)
            pBox->setValue(int(progress.nDone));
    });
    poll.start(20);
    // The first half second no input is taken (no second export can start
    // inside this one); the windows keep painting.
    QTimer::singleShot(kHtmlExportProgressAfterMs, &loop, &QEventLoop::quit);
    if (!bFinished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (bFinished)
        return;
    QProgressDialog box("Exporting the HTML documentation...", "Cancel", 0, nPages, &frame);
    box.setWindowTitle("Export HTML Documentation");
    box.setWindowModality(Qt::ApplicationModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(0);
    box.setMinimumWidth(420);   // room for the title in the window's frame
    QObject::connect(&box, &QProgressDialog::canceled, &loop, [&] {
        progress.bCancel = true;
        box.setLabelText("Cancelling...");
    });
    pBox = &box;
    box.show();
    box.setValue(int(progress.nDone));
    loop.exec();
    pBox = nullptr;
    box.hide();
}

}  // namespace

CWindowHtmlExport RunWindowHtmlExport(CMainFrame& frame, const CString& strPath, const CString& strName) {
    CEnvironmentPictures pictures(frame.CurrentCanvasEnvironment());
    CHtmlExport html(frame.GetProjectBar(), strPath, strName, pictures);
    html.Begin();
    // The canvases the window may paint meanwhile are drawn here, before the
    // others go to the load threads.
    const CBehavior* pShown = frame.GetCurrentBehavior();
    for (size_t i = 0; i < html.GetPageCount(); ++i)
        if (const CNetwork* pCanvas = html.GetPageCanvas(i); pCanvas && pShown && pCanvas->m_pBehavior == pShown)
            html.WritePage(i);

    CHtmlExportProgress progress;
    std::atomic<bool> bFinished{false};
    const CCloseRefusal refusal(frame);
    frame.SetCanvasesBusy(true);
    std::thread worker([&] {
        html.WritePages(&progress);
        bFinished = true;
    });
    WaitWithProgress(frame, progress, bFinished, int(html.GetPageCount()));
    worker.join();
    frame.SetCanvasesBusy(false);
    CWindowHtmlExport done;
    done.bCancelled = progress.bCancel;
    done.result = html.End(done.bCancelled);
    return done;
}
