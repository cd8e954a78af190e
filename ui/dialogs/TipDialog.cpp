/*
 * Shows the tips that m_state reads and paints the panel around them. The constructor takes the
 * first tip from m_state, and OnNextTip moves it on and refreshes the label and button. The
 * heading, picture and lines are not widgets: paintEvent draws them on the dialog behind
 * m_pHeading, whose layout margins keep the tip clear of them.
 */
#include "ui/dialogs/TipDialog.h"

#include "platform/qt/QtText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kHeadingColumn = 40;    // the grey column left of the heading and the tip
constexpr int kHeadingHeight = 40;

// The heading's picture: a lit bulb, drawn at the size of its square.
void DrawTipPicture(QPainter& painter, const QRect& square) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(square).adjusted(4, 3, -4, -3);
    // The picture is laid out on a grid 32 units wide. A square of 40 loses 4 on each side, so u
    // is 1 and the centre of the glass lies 20 from the left and 3 + 12 = 15 from the top.
    const double u = r.width() / 32.0;
    const QPointF centre(r.center().x(), r.top() + 12 * u);
    // Rays around the glass.
    painter.setPen(QPen(QColor(230, 170, 0), 1.5 * u, Qt::SolidLine, Qt::RoundCap));
    // Offsets from the centre in units. The glass has a radius of 8, so rays that start 11 or 12
    // units out leave a gap around it.
    for (const QLineF& ray : {QLineF(-15, 0, -12, 0), QLineF(12, 0, 15, 0), QLineF(0, -14, 0, -11),
                              QLineF(-11, -10, -9, -8), QLineF(11, -10, 9, -8)})
        painter.drawLine(centre + ray.p1() * u, centre + ray.p2() * u);
    // The glass, the base and its threads.
    painter.setPen(QPen(QColor(150, 110, 0), 1.2 * u));
    painter.setBrush(QColor(255, 230, 80));
    painter.drawEllipse(centre, 8 * u, 8 * u);
    painter.setBrush(QColor(160, 160, 160));
    painter.setPen(QPen(QColor(90, 90, 90), u));
    // The base starts 7 units below the centre, one unit inside the glass, so the two join without
    // a gap.
    const QRectF base(centre.x() - 4 * u, centre.y() + 7 * u, 8 * u, 8 * u);
    painter.drawRect(base);
    // Three threads, at 2, 4 and 6 units down the base, which is 8 high.
    for (int i = 1; i < 4; ++i)
        painter.drawLine(QPointF(base.left(), base.top() + 2 * i * u), QPointF(base.right(), base.top() + 2 * i * u));
    painter.restore();
}
}  // namespace

// m_state is constructed before the body runs and has already tried to read a tip, so m_strTip
// holds the tip or the text about a missing file. Trouble with the file can bring up a message box
// before this dialog shows.
CTipDlg::CTipDlg(CProfile& profile, const CString& strProgramDir, QWidget* pParent)
    : QDialog(pParent), m_state(profile, strProgramDir) {
    setWindowTitle("Tip of the Day");
    auto* pLayout = new QHBoxLayout(this);

    // The white panel: heading and tip; painted in paintEvent.
    m_pHeading = new QWidget(this);
    m_pHeading->setObjectName("heading");
    m_pHeading->setMinimumSize(330, 170);
    auto* pPanel = new QVBoxLayout(m_pHeading);
    // The left margin of 40 + 12 = 52 and the top margin of 40 + 8 = 48 keep the label off the
    // grey column and the heading that paintEvent draws.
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
    // Asked again after each step, since reading the file can change whether there are tips to
    // show.
    m_pNext->setEnabled(m_state.CanShowNext());
}

void CTipDlg::accept() {
    m_state.StoreStartup(m_pStartup->isChecked());
    QDialog::accept();
}

// The painter belongs to the dialog, so m_pHeading's geometry, given in its parent's coordinates,
// fits as it is. m_pHeading is a plain widget that fills no background, which lets this show
// through. The white fill must come first, or it would cover the rest.
void CTipDlg::paintEvent(QPaintEvent* pEvent) {
    QDialog::paintEvent(pEvent);
    QPainter painter(this);
    const QRect area = m_pHeading->geometry();
    painter.fillRect(area, Qt::white);
    const QColor grey(132, 130, 132);
    // The picture at the top left, the grey column below it and a grey line
    // under the heading.
    DrawTipPicture(painter, QRect(area.left(), area.top(), kHeadingColumn, kHeadingHeight));
    // Starts below the picture: in a panel 170 high the column is 170 - 40 = 130 high.
    painter.fillRect(QRect(area.left(), area.top() + kHeadingHeight, kHeadingColumn, area.height() - kHeadingHeight),
                     grey);
    painter.setPen(grey);
    painter.drawLine(area.left(), area.top() + kHeadingHeight, area.right(), area.top() + kHeadingHeight);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Starts 52 from the left, like the tip's margin, so heading and tip line up; a change to one
    // needs the same change to the other.
    painter.drawText(QRect(area.left() + kHeadingColumn + 12, area.top(), area.width() - kHeadingColumn - 12,
                           kHeadingHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, kTipHeadingText);
}
