/*
 * Writes the documentation in two stages: the pages of the behaviour on show on the calling
 * thread, then a worker thread runs the rest while this one waits in the progress box. Both
 * threads share the page counter and the cancel flag in progress, and End gets that flag once the
 * worker has ended.
 */
#include "ui/frame/HtmlExportRunner.h"

#include "build_export/picture/JpegWriter.h"
#include "model/canvas/Network.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/WorkProgress.h"

#include <atomic>
#include <thread>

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
    {
        CWorkProgress wait(frame, "Export HTML Documentation", "Exporting the HTML documentation...",
                           int(html.GetPageCount()));
        std::thread worker([&] {
            html.WritePages(&progress);
            bFinished = true;
        });
        wait.WaitFor(bFinished, [&] { return int(progress.nDone); }, [&] { progress.bCancel = true; });
        // The worker uses html, progress and bFinished by reference, so it must end before End
        // runs and before those locals go.
        worker.join();
    }
    CWindowHtmlExport done;
    done.bCancelled = progress.bCancel;
    done.result = html.End(done.bCancelled);
    return done;
}
