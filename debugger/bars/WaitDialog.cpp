#include "debugger/bars/WaitDialog.h"

#include "platform/qt/QtText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>

CWaitDialog::CWaitDialog(QWidget* pParent, std::chrono::milliseconds showAfter)
    : m_pParent(pParent), m_showAfter(showAfter) {}

CWaitDialog::~CWaitDialog() { delete m_pDialog; }

void CWaitDialog::BeginWait(const CString& strWhat) {
    if (m_nDepth++ == 0) {
        m_started = std::chrono::steady_clock::now();
        m_bCancelled = false;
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
        m_pDialog->setWindowModality(Qt::ApplicationModal);
        m_pDialog->reset();   // no showing by itself later: this class decides
        QObject::connect(m_pDialog, &QProgressDialog::canceled, [this] { m_bCancelled = true; });
    }
    m_pDialog->setLabelText(ToDisplay(m_strWhat));
    m_pDialog->show();
}

bool CWaitDialog::Pump() {
    if (m_nDepth > 0 && !m_bCancelled && !GetShownDialog() &&
        std::chrono::steady_clock::now() - m_started >= m_showAfter)
        Show();
    // Before the window shows, clicks and keys wait: the frame must not start
    // a command. Once it shows, it is modal and takes them itself.
    QCoreApplication::processEvents(GetShownDialog() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !m_bCancelled;
}

void CWaitDialog::EndWait() {
    if (m_nDepth > 0 && --m_nDepth == 0 && m_pDialog)
        m_pDialog->hide();
}

QProgressDialog* CWaitDialog::GetShownDialog() const {
    return m_pDialog && m_pDialog->isVisible() ? m_pDialog.data() : nullptr;
}
