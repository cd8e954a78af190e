#include "debugger/bars/WaitDialog.h"

#include "platform/qt/QtText.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <utility>

CWaitDialog::CWaitDialog(QWidget* pParent, std::chrono::milliseconds showAfter)
    : m_pParent(pParent), m_showAfter(showAfter) {}

CWaitDialog::~CWaitDialog() {
    if (m_bFiltering)
        qApp->removeEventFilter(this);
    delete m_pDialog;
}

void CWaitDialog::BeginWait(const CString& strWhat) {
    if (m_nDepth++ == 0) {
        m_started = std::chrono::steady_clock::now();
        m_bCancelled = m_bClosing;
    }
    m_strWhat = strWhat;
    if (m_pDialog && m_pDialog->isVisible())
        m_pDialog->setLabelText(ToDisplay(strWhat));
}

void CWaitDialog::Show() {
    if (!m_pDialog) {
        m_pDialog = new QProgressDialog(m_pParent);
        m_pDialog->setObjectName("DebugWaitDialog");
        m_pDialog->setWindowTitle("Debugger");
        m_pDialog->setCancelButtonText("Cancel");
        m_pDialog->setRange(0, 0);   // no measure of progress: a busy bar
        m_pDialog->setAutoClose(false);
        m_pDialog->setAutoReset(false);
        m_pDialog->setWindowModality(Qt::NonModal);
        m_pDialog->reset();   // no showing by itself later: this class decides
        QObject::connect(m_pDialog, &QProgressDialog::canceled, [this] { m_bCancelled = true; });
    }
    m_pDialog->setLabelText(ToDisplay(m_strWhat));
    if (!m_bFiltering) {
        qApp->installEventFilter(this);
        m_bFiltering = true;
    }
    m_pDialog->show();
    m_pDialog->raise();
    m_pDialog->activateWindow();
}

bool CWaitDialog::Pump() {
    if (m_nDepth > 0 && !m_bCancelled && !GetShownDialog() &&
        std::chrono::steady_clock::now() - m_started >= m_showAfter)
        Show();
    // Before the window shows, clicks and keys wait: the frame must not start
    // a command. Once it shows, the filter drops what is meant for other windows.
    QCoreApplication::processEvents(GetShownDialog() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !m_bCancelled;
}

void CWaitDialog::EndWait() {
    if (m_nDepth == 0 || --m_nDepth > 0)
        return;
    if (m_pDialog)
        m_pDialog->hide();
    if (m_bFiltering) {
        qApp->removeEventFilter(this);
        m_bFiltering = false;
    }
    if (m_afterWaits)
        RunAfterWaits();
}

void CWaitDialog::CloseAfterWaits(std::function<void()> afterWaits) {
    m_bClosing = true;
    m_bCancelled = true;
    m_afterWaits = std::move(afterWaits);
    if (m_nDepth == 0)
        RunAfterWaits();
}

void CWaitDialog::RunAfterWaits() {
    // Not from inside the session's call: that unwinds first. A close that is
    // then given up (the user keeps the project open) leaves later waits alone.
    QTimer::singleShot(0, this, [this, afterWaits = std::exchange(m_afterWaits, nullptr)] {
        m_bClosing = false;
        if (afterWaits)
            afterWaits();
    });
}

QProgressDialog* CWaitDialog::GetShownDialog() const {
    return m_pDialog && m_pDialog->isVisible() ? m_pDialog.data() : nullptr;
}

bool CWaitDialog::eventFilter(QObject* pWatched, QEvent* pEvent) {
    switch (pEvent->type()) {
    case QEvent::Shortcut:
        return true;   // the menus' and toolbars' keys start nothing inside a wait
    case QEvent::ShortcutOverride:
        // Taken as an ordinary key, which then goes nowhere.
        if (auto* pWidget = qobject_cast<QWidget*>(pWatched); pWidget && pWidget->window() != m_pDialog.data()) {
            pEvent->accept();
            return true;
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Only the wait window takes the user's input.
        auto* pWidget = qobject_cast<QWidget*>(pWatched);
        if (!pWidget || !m_pDialog)
            return false;
        return pWidget->window() != m_pDialog.data();
    }
    default:
        return false;
    }
}
