#include "ui/frame/LockIndicators.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace {

QLabel* Pane(const char* pszText, QWidget* pParent) {
    auto* pLabel = new QLabel(pParent);
    pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pLabel->setAlignment(Qt::AlignCenter);
    // Room for the text whether it shows or not, so the bar does not jump.
    pLabel->setMinimumWidth(QFontMetrics(pLabel->font()).horizontalAdvance(QString::fromLatin1(pszText)) + 8);
    return pLabel;
}

}  // namespace

CLockIndicators::CLockIndicators(QWidget* pParent)
    : QWidget(pParent),
      m_pCaps(Pane("CAP", this)),
      m_pNum(Pane("NUM", this)),
      m_pScroll(Pane("SCRL", this)),
      m_pTimer(new QTimer(this)) {
    setObjectName("LockIndicators");
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(2);
    pLayout->addWidget(m_pCaps);
    pLayout->addWidget(m_pNum);
    pLayout->addWidget(m_pScroll);
    if (!ReadLockKeys())
        return;   // nothing to show here: the panes stay blank
    // Keys pressed in this program show at once; a change made elsewhere at the next tick.
    qApp->installEventFilter(this);
    connect(m_pTimer, &QTimer::timeout, this, &CLockIndicators::Refresh);
    m_pTimer->start(500);
    Refresh();
}

void CLockIndicators::Show(const CLockKeyState& state) {
    m_pCaps->setText(state.bCaps ? "CAP" : "");
    m_pNum->setText(state.bNum ? "NUM" : "");
    m_pScroll->setText(state.bScroll ? "SCRL" : "");
}

void CLockIndicators::Refresh() {
    if (const std::optional<CLockKeyState> state = ReadLockKeys())
        Show(*state);
}

bool CLockIndicators::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyRelease || pEvent->type() == QEvent::ApplicationActivate)
        QTimer::singleShot(0, this, &CLockIndicators::Refresh);
    return QWidget::eventFilter(pWatched, pEvent);
}
