#pragma once
// The editor's waiter for the debugging session: while the session waits for
// the engine the window keeps painting, and once a wait lasts a moment a
// small modal window says what is awaited and offers Cancel. Until it shows,
// the user's input waits too, so no command can start inside a wait.
#include "debugger/DebugWaiter.h"

#include <QPointer>

#include <chrono>

class QProgressDialog;
class QWidget;

class CWaitDialog : public CDebugWaiter {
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

private:
    void Show();

    QPointer<QWidget> m_pParent;
    QPointer<QProgressDialog> m_pDialog;
    std::chrono::milliseconds m_showAfter;
    std::chrono::steady_clock::time_point m_started;
    CString m_strWhat;
    bool m_bCancelled = false;
    int m_nDepth = 0;
};
