/*
 * Three dialogs of the canvas, for its size, for comments and for a zoomed-out view of the whole,
 * with the helper functions that hold their checks and arithmetic. Each dialog takes its inputs
 * from members set by the caller and sets itself up once, in OnInitDialog, when first shown. The
 * size and comment dialogs write their result back to the same members on OK. The zoom dialog
 * computes its scale and offsets at set-up, and painting, hovering and clicking all use them, so
 * what is drawn and what is hit agree.
 */
#include "ui/dialogs/CanvasDialogs.h"

#include "model/canvas/CanvasLimits.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/SubBehavior.h"
#include "platform/MessageBox.h"
#include "platform/qt/PainterDC.h"
#include "platform/qt/QtText.h"
#include "ui/dialogs/DialogLabels.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kMaxCommentLine = 2499;

// Makes the two buttons and returns their row for the caller to add to its layout; pOk hands OK
// back for further changes. The clicks call accept and reject through QDialog, where they are
// virtual, so a dialog's own override runs.
QHBoxLayout* OkCancelRow(QDialog* pDialog, QPushButton*& pOk) {
    pOk = new QPushButton("OK", pDialog);
    pOk->setDefault(true);
    auto* pCancel = new QPushButton("Cancel", pDialog);
    pCancel->setAutoDefault(false);
    QObject::connect(pOk, &QPushButton::clicked, pDialog, [pDialog] { pDialog->accept(); });
    QObject::connect(pCancel, &QPushButton::clicked, pDialog, [pDialog] { pDialog->reject(); });
    auto* pRow = new QHBoxLayout;
    pRow->addStretch();
    pRow->addWidget(pOk);
    pRow->addWidget(pCancel);
    return pRow;
}

}  // namespace

// Returns an empty string when the text is usable and the message to show otherwise. nValue is
// written only on success, so a refused text leaves the caller's number as it was.
CString CheckCanvasDimension(const CString& strValue, int& nValue) {
    CString text = strValue;
    text.Trim();
    const char* p = text.GetString();
    char* pEnd = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long n = std::strtol(p, &pEnd, 10);
    // Empty text needs its own test, since strtol stops at its end and gives 0. Text such as
    // "300x" leaves pEnd on the x, and the int limits matter where long is wider than int.
    if (text.IsEmpty() || *pEnd != '\0' || errno == ERANGE || n < INT_MIN || n > INT_MAX)
        return "Please enter an integer.";
    if (n < kMinCanvasSize || n > kMaxCanvasSize)
        return "Please enter an integer between 150 and 2500.";
    nValue = int(n);
    return CString();
}

// dScale is canvas units per screen pixel, and the offsets, in canvas units, centre the canvas. A
// 2500 x 1500 canvas on a 1000 x 1000 screen gives a scale of 2.5 and offsets of 0 and (2500 -
// 1500) / 2 = 500. The floor of 1.0 keeps a small canvas at its own size instead of enlarging it.
CZoomGeometry ComputeZoomGeometry(int nCanvasWidth, int nCanvasHeight, int nScreenWidth, int nScreenHeight) {
    CZoomGeometry zoom;
    // Avoids dividing by zero; the caller gets the default geometry.
    if (nScreenWidth <= 0 || nScreenHeight <= 0)
        return zoom;
    zoom.dScale = std::max({double(nCanvasWidth) / nScreenWidth, double(nCanvasHeight) / nScreenHeight, 1.0});
    zoom.nOffsetX = (int(nScreenWidth * zoom.dScale) - nCanvasWidth) / 2;
    zoom.nOffsetY = (int(nScreenHeight * zoom.dScale) - nCanvasHeight) / 2;
    return zoom;
}

// The reverse of the transform in paintEvent. With scale 2.5 and offsets 0 and 500, screen point
// (400, 300) becomes (1000, 750 - 500) = (1000, 250). Points left of or above the canvas come out
// negative.
CPoint ZoomToCanvas(const CZoomGeometry& zoom, int x, int y) {
    return CPoint(int(x * zoom.dScale - zoom.nOffsetX), int(y * zoom.dScale - zoom.nOffsetY));
}

// The order decides where objects overlap: an element wins over a connector, and both win over a
// frame around them. Null when nothing is hit.
CDrawable* ZoomPick(CNetwork& network, CPoint ptCanvas) {
    if (CDrawable* p = network.Elements().HitTest(ptCanvas))
        return p;
    if (CDrawable* p = network.Connectors().HitTest(ptCanvas))
        return p;
    return network.Frames().HitTest(ptCanvas);
}

// Puts CR LF between lines but not after the last, so "a", "" and "b" give "a", an empty line and
// "b". Each line is cut at kMaxCommentLine characters, and no lines give an empty text.
CString JoinDisplayedLines(const std::vector<CString>& lines) {
    CString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i].Left(kMaxCommentLine);
    }
    return text;
}

// ---------------------------------------------------------------- canvas size

CCanvasSizeDlg::CCanvasSizeDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle("Set Canvas Size");
    m_pWidth = new QLineEdit(this);
    m_pHeight = new QLineEdit(this);
    // Numeric fields: digits only, as many as an int can hold.
    auto* pDigits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this);
    for (QLineEdit* p : {m_pWidth, m_pHeight}) {
        p->setAlignment(Qt::AlignRight);
        p->setValidator(pDigits);
    }
    QPushButton* pOk = nullptr;
    auto* pGrid = new QGridLayout;
    pGrid->addWidget(BuddyLabel("Width:", m_pWidth, this), 0, 0);
    pGrid->addWidget(m_pWidth, 0, 1);
    pGrid->addWidget(BuddyLabel("Height:", m_pHeight, this), 1, 0);
    pGrid->addWidget(m_pHeight, 1, 1);
    auto* pMain = new QVBoxLayout(this);
    pMain->addLayout(pGrid);
    pMain->addLayout(OkCancelRow(this, pOk));
    // Wide enough that the title bar shows the whole caption, with room for its buttons.
    setMinimumWidth(QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle()) + 160);
}

// Shows the caller's size, once, so that showing the dialog again keeps what was typed.
void CCanvasSizeDlg::OnInitDialog() {
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    m_pWidth->setText(QString::number(m_nWidth));
    m_pHeight->setText(QString::number(m_nHeight));
}

void CCanvasSizeDlg::showEvent(QShowEvent* pEvent) {
    OnInitDialog();
    QDialog::showEvent(pEvent);
}

// Works on local copies and sets the members only after all checks pass, so a refused size leaves
// the old one in place. Each refusal keeps the dialog open with the field at fault selected.
void CCanvasSizeDlg::OnOK() {
    int nHeight = m_nHeight;
    int nWidth = m_nWidth;
    if (CString problem = CheckCanvasDimension(FromDisplay(m_pHeight->text()), nHeight); !problem.IsEmpty()) {
        AfxMessageBox(problem, MB_ICONEXCLAMATION);
        m_pHeight->setFocus();
        m_pHeight->selectAll();
        return;
    }
    if (CString problem = CheckCanvasDimension(FromDisplay(m_pWidth->text()), nWidth); !problem.IsEmpty()) {
        AfxMessageBox(problem, MB_ICONEXCLAMATION);
        m_pWidth->setFocus();
        m_pWidth->selectAll();
        return;
    }
    if (nWidth < m_minimum.cx || nHeight < m_minimum.cy) {
        CString problem;
        problem.Format("The canvas must be at least %d x %d to keep all its objects on it.", int(m_minimum.cx),
                       int(m_minimum.cy));
        AfxMessageBox(problem, MB_ICONEXCLAMATION);
        // The width is taken first when both are too small: with a minimum of 600 x 400, entering
        // 500 x 300 leads to the width field.
        QLineEdit* pField = nWidth < m_minimum.cx ? m_pWidth : m_pHeight;
        pField->setFocus();
        pField->selectAll();
        return;
    }
    m_nHeight = nHeight;
    m_nWidth = nWidth;
    QDialog::accept();
}

// ---------------------------------------------------------------- comment

CTooltipDlg::CTooltipDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle("Edit Comment");
    m_pEdit = new QPlainTextEdit(this);
    m_pEdit->setTabChangesFocus(true);   // Tab moves on; a keyboard user is never trapped
    m_pEdit->setAccessibleName("Comment");   // the field has no label
    // The wrapping is more than looks: accept stores the lines as they are wrapped at this width.
    m_pEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPushButton* pOk = nullptr;
    auto* pMain = new QVBoxLayout(this);
    pMain->addWidget(m_pEdit, 1);
    pMain->addLayout(OkCancelRow(this, pOk));
    // Undoes the default set by OkCancelRow, as Enter belongs to the text here.
    pOk->setDefault(false);
    pOk->setAutoDefault(false);
    resize(320, 200);
}

void CTooltipDlg::OnInitDialog() {
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    if (m_bReminder) {
        setWindowTitle("Edit Reminder");
        m_pEdit->setAccessibleName("Reminder");
    }
    // Stored comments break lines with CR LF; the edit wants LF.
    CString shown = m_strText;
    shown.Replace("\r\n", "\n");
    m_pEdit->setPlainText(ToDisplay(shown));
    // Comes after the reminder caption, so that a read-only reminder keeps both parts: "Edit
    // Reminder (Read-Only)".
    if (m_bReadOnly) {
        m_pEdit->setReadOnly(true);
        setWindowTitle(windowTitle() + " (Read-Only)");
    }
}

void CTooltipDlg::showEvent(QShowEvent* pEvent) {
    OnInitDialog();
    QDialog::showEvent(pEvent);
}

void CTooltipDlg::accept() {
    const CTypedTextCheck check;
    // The lines as they are displayed: a wrapped line becomes lines of its own.
    std::vector<CString> lines;
    for (QTextBlock block = m_pEdit->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* pLayout = block.layout();
        // A block that is not wrapped, or has no layout to ask, counts as one line, so empty lines
        // are kept.
        if (!pLayout || pLayout->lineCount() <= 1) {
            lines.push_back(FromDisplay(text));
            continue;
        }
        for (int i = 0; i < pLayout->lineCount(); ++i) {
            const QTextLine line = pLayout->lineAt(i);
            // textStart and textLength are positions within the block, so the pieces of a wrapped
            // block follow one another in its text.
            lines.push_back(FromDisplay(text.mid(line.textStart(), line.textLength())));
        }
    }
    m_strText = JoinDisplayedLines(lines);
    QDialog::accept();
}

// ---------------------------------------------------------------- zoom

CZoomDlg::CZoomDlg(QWidget* pParent) : QDialog(pParent, Qt::FramelessWindowHint | Qt::Popup) {
    // Without tracking, moves arrive only while a button is held, and hovering would pick nothing.
    setMouseTracking(true);
}

// A valid screenSize is used as given; otherwise it comes from the parent's screen, or is 1024 x
// 768 when there is no screen. m_pNetwork must be set by now, because the scale is worked out only
// here.
void CZoomDlg::OnInitDialog(QSize screenSize) {
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    if (!screenSize.isValid()) {
        QScreen* pScreen = parentWidget() ? parentWidget()->screen() : screen();
        screenSize = pScreen ? pScreen->geometry().size() : QSize(1024, 768);
    }
    setGeometry(0, 0, screenSize.width(), screenSize.height());
    if (m_pNetwork) {
        const CZoomGeometry zoom =
            ComputeZoomGeometry(m_pNetwork->m_nWidth, m_pNetwork->m_nHeight, screenSize.width(), screenSize.height());
        m_dScale = zoom.dScale;
        m_nOffsetX = zoom.nOffsetX;
        m_nOffsetY = zoom.nOffsetY;
    }
}

void CZoomDlg::showEvent(QShowEvent* pEvent) {
    OnInitDialog();
    QDialog::showEvent(pEvent);
}

void CZoomDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::gray);
    if (!m_pNetwork)
        return;
    // Scale first, then translate, so the offsets count in canvas units: with scale 2.5 and offset
    // 500, canvas y 250 lands at (250 + 500) / 2.5 = 300 on the screen.
    painter.scale(1.0 / m_dScale, 1.0 / m_dScale);
    painter.translate(m_nOffsetX, m_nOffsetY);
    const QRect canvas(0, 0, m_pNetwork->m_nWidth, m_pNetwork->m_nHeight);
    painter.fillRect(canvas, Qt::white);
    // Keeps objects that reach past the canvas edge from being drawn on the gray surround.
    painter.setClipRect(canvas);
    CPainterDC dc(painter);
    dc.SetEnvironment(m_pEnvironment);
    m_pNetwork->Draw(&dc);
}

// Highlights the object under the pointer by selecting it in the network itself, after clearing
// the selection there. Nothing is redrawn while the pointer stays on the same object, or on none.
void CZoomDlg::OnMouseMove(QPoint pt) {
    if (!m_pNetwork)
        return;
    CZoomGeometry zoom{m_dScale, m_nOffsetX, m_nOffsetY};
    CDrawable* pHit = ZoomPick(*m_pNetwork, ZoomToCanvas(zoom, pt.x(), pt.y()));
    if (pHit == m_pPicked)
        return;
    m_pPicked = pHit;
    m_pNetwork->Select(false);
    if (pHit)
        pHit->Select(true);
    update();
}

void CZoomDlg::OnLeftButtonDown(QPoint pt) {
    CZoomGeometry zoom{m_dScale, m_nOffsetX, m_nOffsetY};
    // Kept in canvas units, so the result does not depend on the zoom.
    m_ptPicked = ZoomToCanvas(zoom, pt.x(), pt.y());
    QDialog::accept();
}

void CZoomDlg::mouseMoveEvent(QMouseEvent* pEvent) {
    OnMouseMove(pEvent->position().toPoint());
}

void CZoomDlg::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton)
        OnLeftButtonDown(pEvent->position().toPoint());
}

void CZoomDlg::keyPressEvent(QKeyEvent* pEvent) {
    // F8 leaves without a result; other keys, Escape among them, keep their usual meaning in
    // QDialog.
    if (pEvent->key() == Qt::Key_F8) {
        reject();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}
