/*
 * Keeps the windows painting while long work runs, either through Update, called from a work loop
 * on the window's thread, or through WaitFor, which runs an event loop while another thread works.
 * Both share the clock started in the constructor, the cancel flag and the box, which is made once
 * the delay has passed. Constructor and destructor bracket the work: in between, the frame ignores
 * close events and its canvases are marked busy.
 */
#include "ui/frame/WorkProgress.h"

#include "ui/frame/MainFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

// How often waiting windows are painted and the box is brought up to date.
constexpr qint64 kPaintEveryMs = 20;

// The window does not close while the work uses its project.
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

}  // namespace

int WorkProgressAfterMs() {
    if (const char* pszValue = std::getenv("ORVALENT_PROGRESS_AFTER_MS"); pszValue && *pszValue) {
        char* pEnd = nullptr;
        const long n = std::strtol(pszValue, &pEnd, 10);
        // The whole text has to be a number: "250" gives 250, "250ms" and "-1" fall through to
        // 500, and "90000" is capped at 60000.
        if (*pEnd == '\0' && n >= 0)
            return int(std::min<long>(n, 60000));
    }
    return 500;
}

CWorkProgress::CWorkProgress(CMainFrame& frame, const QString& strTitle, const QString& strLabel, int nTotal)
    : m_frame(frame), m_strTitle(strTitle), m_strLabel(strLabel), m_nTotal(nTotal),
      m_pCloseRefusal(std::make_unique<CCloseRefusal>(frame)) {
    m_frame.SetCanvasesBusy(true);
    m_nShowAfterMs = WorkProgressAfterMs();
    m_clock.start();
}

CWorkProgress::~CWorkProgress() {
    if (m_pBox)
        m_pBox->hide();
    // The box is a child of the frame, so it goes before the frame may be closed again.
    m_pBox.reset();
    m_pCloseRefusal.reset();
    m_frame.SetCanvasesBusy(false);
}

void CWorkProgress::ShowBox() {
    m_pBox = std::make_unique<QProgressDialog>(m_strLabel, "Cancel", 0, m_nTotal, &m_frame);
    QProgressDialog& box = *m_pBox;
    box.setWindowTitle(m_strTitle);
    box.setWindowModality(Qt::ApplicationModal);
    // Left on, these two would make the dialog reset and hide itself as soon as its value reached
    // the maximum, even with work still to finish.
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(0);
    box.setMinimumWidth(420);   // room for the title in the window's frame
    QObject::connect(&box, &QProgressDialog::canceled, &box, [this] {
        m_bCancelled = true;
        m_pBox->setLabelText("Cancelling...");
    });
    box.show();
}

bool CWorkProgress::Update(int nDone) {
    if (m_bCancelled)
        return false;
    const qint64 nNow = m_clock.elapsed();
    // The first call finds -1 and goes on to paint. After a paint at 100 ms a call at 115 returns
    // at once and one at 120 paints again.
    if (m_nLastPaintMs >= 0 && nNow - m_nLastPaintMs < kPaintEveryMs)
        return true;
    m_nLastPaintMs = nNow;
    if (!m_pBox && nNow >= m_nShowAfterMs)
        ShowBox();
    if (m_pBox) {
        m_pBox->setMaximum(m_nTotal);
        m_pBox->setValue(nDone);
        QCoreApplication::processEvents();   // the box is modal: only it takes input
    } else {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The events just processed may have run the cancel handler, so the flag is read again.
    return !m_bCancelled;
}

void CWorkProgress::WaitFor(const std::atomic<bool>& bFinished, const std::function<int()>& done,
                            const std::function<void()>& onCancel) {
    QEventLoop loop;
    QTimer poll;
    bool bToldCancel = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Tells the work about the cancel once. The wait itself goes on until bFinished is set,
        // because the other thread may still be busy.
        if (m_bCancelled && !bToldCancel) {
            bToldCancel = true;
            onCancel();
        }
        if (bFinished)
            loop.quit();
        else if (m_pBox)
            m_pBox->setValue(done());
    });
    poll.start(int(kPaintEveryMs));
    // Covers the rest of the quiet time without user input: with a delay of 500 ms and 120 already
    // gone, the loop runs for up to 380 ms and ends sooner if the poll sees bFinished.
    if (const qint64 nLeft = m_nShowAfterMs - m_clock.elapsed(); nLeft > 0 && !bFinished) {
        QTimer::singleShot(int(nLeft), &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (bFinished)
        return;
    if (!m_pBox)
        ShowBox();
    m_pBox->setValue(done());
    loop.exec();
}
