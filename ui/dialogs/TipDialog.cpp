#include "ui/dialogs/TipDialog.h"

#include "platform/qt/QtText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kHeadingColumn = 40;    // the grey column left of the heading and the tip
constexpr int kHeadingHeight = 40;
}  // namespace

CTipDlg::CTipDlg(CProfile& profile, const CString& strProgramDir, QWidget* pParent)
    : QDialog(pParent), m_state(profile, strProgramDir) {
    setWindowTitle("Tip of the Day");
    auto* pLayout = new QHBoxLayout(this);

    // The white panel: heading and tip; painted in paintEvent.
    m_pHeading = new QWidget(this);
    m_pHeading->setObjectName("heading");
    m_pHeading->setMinimumSize(330, 170);
    auto* pPanel = new QVBoxLayout(m_pHeading);
    pPanel->setContentsMargins(kHeadingColumn + 12, kHeadingHeight + 8, 10, 8);
    m_pTip = new QLabel(m_pHeading);
    m_pTip->setObjectName("tip");
    m_pTip->setWordWrap(true);
    m_pTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pTip->setText(ToDisplay(m_state.m_strTip));
    pPanel->addWidget(m_pTip, 1);
    pLayout->addWidget(m_pHeading, 1);

    auto* pButtons = new QVBoxLayout;
    m_pClose = new QPushButton("&Close", this);
    m_pClose->setObjectName("close");
    m_pClose->setDefault(true);
    m_pNext = new QPushButton("&Next Tip", this);
    m_pNext->setObjectName("next");
    m_pNext->setEnabled(m_state.CanShowNext());
    pButtons->addWidget(m_pClose);
    pButtons->addWidget(m_pNext);
    pButtons->addStretch(1);
    m_pStartup = new QCheckBox("&Show Tips on Startup", this);
    m_pStartup->setObjectName("startup");
    m_pStartup->setChecked(m_state.m_bStartup);
    pButtons->addWidget(m_pStartup);
    pLayout->addLayout(pButtons);

    connect(m_pClose, &QPushButton::clicked, this, &CTipDlg::accept);
    connect(m_pNext, &QPushButton::clicked, this, &CTipDlg::OnNextTip);
}

void CTipDlg::OnNextTip() {
    m_state.NextTip();
    m_pTip->setText(ToDisplay(m_state.m_strTip));
    m_pNext->setEnabled(m_state.CanShowNext());
}

void CTipDlg::accept() {
    m_state.StoreStartup(m_pStartup->isChecked());
    QDialog::accept();
}

void CTipDlg::paintEvent(QPaintEvent* pEvent) {
    QDialog::paintEvent(pEvent);
    QPainter painter(this);
    const QRect area = m_pHeading->geometry();
    painter.fillRect(area, Qt::white);
    const QColor grey(132, 130, 132);
    // The grey column down the left and a grey line under the heading.
    painter.fillRect(QRect(area.left(), area.top(), kHeadingColumn, area.height()), grey);
    painter.setPen(grey);
    painter.drawLine(area.left(), area.top() + kHeadingHeight, area.right(), area.top() + kHeadingHeight);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(area.left() + kHeadingColumn + 12, area.top(), area.width() - kHeadingColumn - 12,
                           kHeadingHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, kTipHeadingText);
}
