#pragma once
// Long work the window waits for (an export, a compile), the windows painting
// meanwhile. The first half second no input is taken: what comes waits for the
// work's end, so no second command can start inside this one. After it a modal
// progress box counts the work done and offers Cancel. While the work runs the
// window does not close and does not re-check its files.
//
//   CWorkProgress progress(frame, "Compile", "Compiling the behaviours...", nBehaviors);
//   for (...) { ...; if (!progress.Update(nDone)) break; }   // work on the window's thread
//   progress.WaitFor(bFinished, done, cancel);                // work on another thread
#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class CMainFrame;
class QObject;
class QProgressDialog;

// How long work runs before its progress box shows: half a second, or the
// milliseconds the environment variable ORVALENT_PROGRESS_AFTER_MS gives (0:
// at once), for a user who wants to see it sooner or later.
int WorkProgressAfterMs();

class CWorkProgress {
public:
    CWorkProgress(CMainFrame& frame, const QString& strTitle, const QString& strLabel, int nTotal);
    ~CWorkProgress();
    CWorkProgress(const CWorkProgress&) = delete;
    CWorkProgress& operator=(const CWorkProgress&) = delete;

    void SetTotal(int nTotal) { m_nTotal = nTotal; }
    // For work on the window's thread, called often: every few milliseconds
    // the windows paint, and the box, once due, shows nDone. False once
    // Cancel was pressed.
    bool Update(int nDone);
    // For work on another thread: runs the windows until bFinished is set,
    // the box counting done(); onCancel is called when Cancel is pressed.
    void WaitFor(const std::atomic<bool>& bFinished, const std::function<int()>& done,
                 const std::function<void()>& onCancel);
    bool IsCancelled() const { return m_bCancelled; }

private:
    void ShowBox();

    CMainFrame& m_frame;
    QString m_strTitle;
    QString m_strLabel;
    int m_nTotal = 0;
    QElapsedTimer m_clock;
    int m_nShowAfterMs = 0;
    qint64 m_nLastPaintMs = -1;
    bool m_bCancelled = false;
    std::unique_ptr<QObject> m_pCloseRefusal;
    std::unique_ptr<QProgressDialog> m_pBox;
};
