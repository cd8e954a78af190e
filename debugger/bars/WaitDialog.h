#pragma once
// The editor's waiter for the debugging session: while the session waits for
// the engine the window keeps painting, and once a wait lasts a moment a
// small window says what is awaited and offers Cancel. Until it shows, the
// user's input waits; once it shows, clicks and keys meant for the other
// windows are dropped, so no command can start inside a wait.
//
// The window is not modal: a modal window would make the window system's close
// requests to the main window vanish. The main window is closed during a wait
// through CloseAfterWaits, which cancels the waits first.
#include "debugger/DebugWaiter.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class QProgressDialog;
class QWidget;

class CWaitDialog : public QObject, public CDebugWaiter {
public:
    static constexpr std::chrono::milliseconds kShowAfter{300};

    explicit CWaitDialog(QWidget* pParent, std::chrono::milliseconds showAfter = kShowAfter);
    ~CWaitDialog() override;
    CWaitDialog(const CWaitDialog&) = delete;
    CWaitDialog& operator=(const CWaitDialog&) = delete;

    void BeginWait(const CString& strWhat) override;
    bool Pump() override;
    void EndWait() override;

    // The window while it is shown, else null.
    QProgressDialog* GetShownDialog() const;
    bool IsWaiting() const { return m_nDepth > 0; }
    // The window is to close: the running wait and every later one are
    // cancelled, as with Cancel; once the last wait has ended, afterWaits runs
    // from the event loop.
    void CloseAfterWaits(std::function<void()> afterWaits);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Show();
    void RunAfterWaits();

    QPointer<QWidget> m_pParent;
    QPointer<QProgressDialog> m_pDialog;
    std::chrono::milliseconds m_showAfter;
    std::chrono::steady_clock::time_point m_started;
    CString m_strWhat;
    bool m_bCancelled = false;
    bool m_bClosing = false;
    bool m_bFiltering = false;
    std::function<void()> m_afterWaits;
    int m_nDepth = 0;
};
