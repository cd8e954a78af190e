/*
 * Shows a network in a Qt scroll area, paints it and passes pointer and arrow-key events on to a
 * CGraphInteraction, which decides what they mean. The interaction answers through the nested
 * Host, which turns its requests into scroll bar moves, cursors, repaints and calls to the frame's
 * optional hooks. Events and hit points are in client coordinates; painting is in canvas
 * coordinates, reached by shifting the painter by the scroll position. One in-place text editor is
 * shared by the views, so a view commits it before switching networks, forgetting objects or being
 * destroyed. The network stores its own scroll position, kept current as the view scrolls and
 * restored when the network is shown again.
 */
#include "ui/canvas/GraphView.h"

#include "model/canvas/Network.h"
#include "model/canvas/Text.h"
#include "model/canvas/ViewState.h"
#include "platform/qt/PainterDC.h"
#include "platform/qt/QtText.h"
#include "ui/canvas/InPlaceEdit.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QRegion>
#include <QScrollBar>
#include <QStatusTipEvent>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

// An empty view still shows a small white page.
constexpr int kEmptyCanvasSize = 100;
// Up to this many separate parts of the window are painted one by one.
constexpr int kMaxPaintParts = 8;

GraphKeys KeysOf(const QInputEvent* pEvent) {
    GraphKeys keys;
    keys.bShift = pEvent->modifiers().testFlag(Qt::ShiftModifier);
    keys.bCtrl = pEvent->modifiers().testFlag(Qt::ControlModifier);
    return keys;
}

CPoint ToCPoint(QPoint pt) { return CPoint(pt.x(), pt.y()); }

// The connector tool's cursor: an arrow with a small connector beside it.
const QCursor& ConnectorCursor() {
    // Built on the first call and then reused. A QPixmap needs a running QGuiApplication, so this
    // cannot be a namespace-scope constant.
    static const QCursor cursor = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QPolygon arrow({QPoint(0, 0), QPoint(0, 15), QPoint(4, 11), QPoint(7, 17), QPoint(9, 16),
                              QPoint(6, 10), QPoint(11, 10)});
        // The white outline keeps the black arrow visible over dark objects.
        painter.setPen(Qt::white);
        painter.setBrush(Qt::black);
        painter.drawPolygon(arrow);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(QPoint(14, 26), QPoint(28, 14));
        painter.setBrush(Qt::black);
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(QPolygon({QPoint(30, 12), QPoint(22, 15), QPoint(27, 20)}));
        // Painting has to end before the pixmap is handed to the cursor.
        painter.end();
        // The hot spot (0, 0) is the tip of the arrow, so the connector drawn beside it does not
        // shift where a click lands.
        return QCursor(pixmap, 0, 0);
    }();
    return cursor;
}

}  // namespace

// The view's side of the interaction: scrolling, cursors, the frame's bars.
class CGraphView::Host : public CGraphHost {
public:
    // Runs while the view is still being constructed, so it may store the reference but must not
    // use the view.
    explicit Host(CGraphView& view) : m_view(view) {}

    CPoint GetScrollPosition() const override { return m_view.GetScrollPosition(); }
    CSize GetClientSize() const override {
        const QSize size = m_view.viewport()->size();
        return CSize(size.width(), size.height());
    }
    // The scroll bars do the clamping: with a range of 0 to 600, a value of 590 moved by 20 stops
    // at 600. A value that really changes leads to scrollContentsBy, which stores the new position
    // in the network.
    void ScrollBy(int dx, int dy) override {
        if (dx)
            m_view.horizontalScrollBar()->setValue(m_view.horizontalScrollBar()->value() + dx);
        if (dy)
            m_view.verticalScrollBar()->setValue(m_view.verticalScrollBar()->value() + dy);
    }
    void ScrollTo(CPoint pt) override {
        m_view.horizontalScrollBar()->setValue(pt.x);
        m_view.verticalScrollBar()->setValue(pt.y);
    }
    // Only schedules a paint event, so several calls in one handler end in a single repaint.
    void Redraw() override { m_view.viewport()->update(); }
    void SetCursor(GraphCursor cursor) override {
        switch (cursor) {
        case GraphCursor::Arrow: m_view.viewport()->setCursor(Qt::ArrowCursor); break;
        case GraphCursor::Connector: m_view.viewport()->setCursor(ConnectorCursor()); break;
        case GraphCursor::TextBeam: m_view.viewport()->setCursor(Qt::IBeamCursor); break;
        case GraphCursor::SizeWE: m_view.viewport()->setCursor(Qt::SizeHorCursor); break;
        }
    }
    void SetStatusText(const CString& str) override {
        // As with the other hooks, this one is tested before it is called, so the view also works
        // without a frame around it.
        if (m_view.m_hooks.showStatus)
            m_view.m_hooks.showStatus(ToDisplay(str));
    }
    // Starting a timer that already runs restarts its 25 ms interval; it does not add a second
    // tick.
    void StartAutoScroll() override { m_view.m_timer.start(25); }
    void StopAutoScroll() override { m_view.m_timer.stop(); }
    void FocusView() override { m_view.setFocus(Qt::MouseFocusReason); }
    bool IsConnectorMode() const override {
        // Without a hook the view keeps the flag itself. The getter and setter hooks must be
        // supplied as a pair, or a mode would be written in one place and read from another. The
        // text mode below works the same way.
        return m_view.m_hooks.isConnectorMode ? m_view.m_hooks.isConnectorMode() : m_view.m_bConnectorMode;
    }
    void SetConnectorMode(bool bOn) override {
        if (m_view.m_hooks.setConnectorMode)
            m_view.m_hooks.setConnectorMode(bOn);
        else
            m_view.m_bConnectorMode = bOn;
    }
    bool IsTextMode() const override {
        return m_view.m_hooks.isTextMode ? m_view.m_hooks.isTextMode() : m_view.m_bTextMode;
    }
    void SetTextMode(bool bOn) override {
        if (m_view.m_hooks.setTextMode)
            m_view.m_hooks.setTextMode(bOn);
        else
            m_view.m_bTextMode = bOn;
    }
    void AttachTextEditor(CText* pText, CPoint ptClient) override {
        CGraphView::GetTextEditor().Attach(&m_view, pText, ptClient);
    }
    void CurrentObjectChanged(CDrawable* pCurrent) override {
        if (m_view.m_hooks.currentObjectChanged)
            m_view.m_hooks.currentObjectChanged(pCurrent);
    }
    void EditExpression() override {
        if (m_view.m_hooks.editExpression)
            m_view.m_hooks.editExpression();
    }
    void EditBindings() override {
        if (m_view.m_hooks.editBindings)
            m_view.m_hooks.editBindings();
    }
    bool OpenBehavior(const CString& strName) override {
        // A missing hook gives the same answer as a name that no behaviour has: false.
        return m_view.m_hooks.openBehavior && m_view.m_hooks.openBehavior(strName);
    }
    bool IsLocalsBarActive() const override {
        return m_view.m_hooks.isLocalsBarActive && m_view.m_hooks.isLocalsBarActive();
    }
    void SetTipText(const CString& str, bool bReminderOnly) override {
        // Only stores the text and hides a tip that is now out of date. The new text appears when
        // the next tooltip event reaches ShowTip.
        m_view.m_tipText = ToDisplay(str);
        m_view.m_bTipReminder = bReminderOnly;
        if (m_view.m_pTip)
            m_view.m_pTip->hide();
    }
    CDC* GetMeasureDC() override {
        return m_view.m_measure.Get(m_view.m_hooks.environment ? m_view.m_hooks.environment() : nullptr);
    }
    uint64_t GetTickCount() const override {
        using namespace std::chrono;
        // The steady clock does not jump when the system time is changed. Its starting point is
        // arbitrary, so only differences between two results mean anything.
        return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void Modified() override {
        if (m_view.m_hooks.modified)
            m_view.m_hooks.modified();
    }
    void FocusBindingEdit() override {
        if (m_view.m_hooks.focusBindingEdit)
            m_view.m_hooks.focusBindingEdit();
    }

private:
    CGraphView& m_view;
};

// m_pHost must be declared before m_interaction in the class: the interaction's constructor takes
// *m_pHost, and members are initialised in declaration order whatever this list says. The same
// order destroys the interaction before the host it refers to.
CGraphView::CGraphView(QWidget* pParent)
    : QAbstractScrollArea(pParent), m_pHost(std::make_unique<Host>(*this)), m_interaction(*m_pHost) {
    // Takes the focus by click and by Tab; without it the arrow keys would not arrive.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName("Canvas");
    // Move events are needed without a button held too, for hovering and for the tool cursor.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    // DrawCanvas fills every pixel of the area it is given, so a background fill by Qt would be
    // wasted.
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    m_timer.setInterval(25);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { m_interaction.OnTimer(); });
    m_tipTimer.setSingleShot(true);
    QObject::connect(&m_tipTimer, &QTimer::timeout, this, [this] {
        if (m_pTip)
            m_pTip->hide();
    });
    UpdateScrollRange();
}

// The editor is committed first, while the view and its network are still there to take the text.
// It is then detached from the viewport, because Qt deletes child widgets with their parent and
// the editor is shared with other views. The network's back pointer is cleared only if it still
// names this view, since another view may have taken the network over.
CGraphView::~CGraphView() {
    CEditText& editor = GetTextEditor();
    if (editor.IsAttachedTo(this))
        editor.Commit();
    if (editor.parentWidget() == viewport())
        editor.setParent(nullptr);
    if (CNetwork* pNetwork = GetNetwork(); pNetwork && pNetwork->m_pView == this)
        pNetwork->m_pView = nullptr;
    m_interaction.ForgetObjects();
}

namespace {
// A QPointer turns null when the widget is destroyed, so GetTextEditor then makes a new editor
// instead of returning a dangling one.
QPointer<CEditText> s_pTextEditor;   // the one in-place editor, made on first use
}  // namespace

CEditText& CGraphView::GetTextEditor() {
    if (!s_pTextEditor)
        s_pTextEditor = new CEditText(nullptr);
    return *s_pTextEditor;
}

// Asks the pointer directly, so that the question alone does not create an editor.
bool CGraphView::TextEditHasChanges() { return s_pTextEditor && s_pTextEditor->HasChanges(); }

void CGraphView::EndTextEdit() {
    if (!s_pTextEditor || !s_pTextEditor->IsAttached())
        return;
    // The keys go back to the canvas the text was typed on, not to whatever
    // comes next when the editor hides.
    CGraphView* pView = s_pTextEditor->GetView();
    // Read before Commit, since an editor that hides loses the focus and the answer would then be
    // false.
    const bool bHadFocus = s_pTextEditor->hasFocus();
    s_pTextEditor->Commit();
    if (bHadFocus && pView)
        pView->setFocus(Qt::OtherFocusReason);
}

CPoint CGraphView::GetScrollPosition() const {
    return CPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// With a client area of 400 x 300, the point (500, 400) scrolls to (300, 250). Near a canvas edge
// the scroll bars clamp the result and the point ends up off centre.
void CGraphView::ScrollToCentre(CPoint ptCanvas) {
    const QSize client = viewport()->size();
    m_pHost->ScrollTo(CPoint(ptCanvas.x - client.width() / 2, ptCanvas.y - client.height() / 2));
}

// The order matters. The editor is committed while the old network is still current, and the old
// network's back pointer is cleared before the new one is set. The interaction gets the new
// pointer before the scroll range changes: a changed range can move the bars, and scrollContentsBy
// would then write the clamped position into the old network and lose the place to return to.
void CGraphView::SetNetwork(CNetwork* pNetwork) {
    CEditText& editor = GetTextEditor();
    if (editor.IsAttachedTo(this))
        editor.Commit();
    if (CNetwork* pOld = GetNetwork(); pOld && pOld->m_pView == this)
        pOld->m_pView = nullptr;
    if (!pNetwork) {
        m_interaction.SetNetwork(nullptr);
        UpdateScrollRange();
        viewport()->update();
        return;
    }
    // Copied before anything scrolls. Updating the range, or setting the horizontal bar alone, can
    // reach scrollContentsBy, which overwrites m_ptScroll with both current bar values, so the
    // saved y would be gone before the vertical bar is set.
    const CPoint saved = pNetwork->m_ptScroll;
    pNetwork->m_pView = this;
    m_interaction.SetNetwork(pNetwork);
    UpdateScrollRange();
    horizontalScrollBar()->setValue(saved.x);
    verticalScrollBar()->setValue(saved.y);
    // Stores the position really reached, which differs from the saved one when the canvas or the
    // window no longer allows it.
    pNetwork->m_ptScroll = GetScrollPosition();
    viewport()->update();
}

void CGraphView::Refresh() {
    // After an undo or redo that only moved things, what they covered before and
    // cover now is painted again, not the whole window.
    std::vector<CRect> damage;
    CNetwork* pNetwork = GetNetwork();
    if (!pNetwork || !pNetwork->TakeUndoDamage(damage)) {
        viewport()->update();
        return;
    }
    const CPoint scroll = GetScrollPosition();
    const QRect client = viewport()->rect();
    std::vector<QRect> parts;
    QRect all;
    for (const CRect& r : damage) {
        // Converts the damage to client coordinates and clips it to the window, in 64 bits so that
        // extreme coordinates cannot overflow. QRect::right() is inclusive, hence the + 1: in a
        // window 400 wide, damage from 450 to 600 at scroll 100 becomes 350 to 500 and is cut to
        // 350 to 400, a part 50 wide.
        const int64_t left = std::max<int64_t>(r.left - int64_t(scroll.x), client.left());
        const int64_t top = std::max<int64_t>(r.top - int64_t(scroll.y), client.top());
        const int64_t right = std::min<int64_t>(r.right - int64_t(scroll.x), client.right() + 1);
        const int64_t bottom = std::min<int64_t>(r.bottom - int64_t(scroll.y), client.bottom() + 1);
        // Damage that is scrolled out of sight leaves nothing after clipping and is dropped.
        if (left < right && top < bottom) {
            parts.emplace_back(int(left), int(top), int(right - left), int(bottom - top));
            all |= parts.back();
        }
    }
    // Many parts are painted as their bounding rectangle: a region of thousands
    // of rectangles costs more to build than the pixels it spares.
    if (parts.size() > size_t(kMaxPaintParts)) {
        viewport()->update(all);
        return;
    }
    QRegion region;
    for (const QRect& part : parts)
        region += part;
    // When no damaged part is visible, no repaint is requested at all.
    if (!region.isEmpty())
        viewport()->update(region);
}

// Commits the editor first, while the text object it is attached to still exists.
void CGraphView::ForgetObjects() {
    CEditText& editor = GetTextEditor();
    if (editor.IsAttachedTo(this))
        editor.Commit();
    m_interaction.ForgetObjects();
}

// The largest scroll value is the canvas size less the client size: 1000 in a window of 400 gives
// 0 to 600, and a canvas of 300 gives 0 to 0, which cannot scroll. Must run whenever the network
// or the window size changes. The steps are kept at 1 or more for a window of no size.
void CGraphView::UpdateScrollRange() {
    const CNetwork* pNetwork = GetNetwork();
    const int W = pNetwork ? pNetwork->m_nWidth : kEmptyCanvasSize;
    const int H = pNetwork ? pNetwork->m_nHeight : kEmptyCanvasSize;
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, W - client.width()));
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, client.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, H - client.height()));
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
    verticalScrollBar()->setSingleStep(std::max(1, client.height() / 10));
}

// When SetIndices returns false, the hook is not called and the behaviour is not marked modified.
void CGraphView::SetPolymorphismIndices(const CStringArray& indices) {
    CNetwork* pNetwork = GetNetwork();
    if (!pNetwork || !pNetwork->SetIndices(indices))
        return;
    if (m_hooks.indicesChanged)
        m_hooks.indicesChanged(*this);
    SetModified();
}

// ---------------------------------------------------------------------------
// Drawing

void CGraphView::DrawCanvas(QPainter& painter, const QRect& rcArea) {
    // rcArea is in canvas coordinates, and the painter must already be shifted by the scroll
    // position.
    CNetwork* pNetwork = GetNetwork();
    const int W = pNetwork ? pNetwork->m_nWidth : kEmptyCanvasSize;
    const int H = pNetwork ? pNetwork->m_nHeight : kEmptyCanvasSize;
    const QRect canvas(0, 0, W, H);
    // The whole area is filled grey first, then the part inside the canvas white, so space beyond
    // a small canvas stays grey.
    painter.fillRect(rcArea, QColor(128, 128, 128));
    painter.fillRect(rcArea & canvas, Qt::white);
    if (!pNetwork)
        return;
    // The device context changes the painter's font, clip and pens. The inner block ends its life
    // before restore() puts the painter back for the rubber band.
    painter.save();
    {
        CPainterDC dc(painter);
        dc.SetEnvironment(m_hooks.environment ? m_hooks.environment() : nullptr);
        dc.SelectObject(CFont("Arial", 14));
        // CRect's right and bottom edges are exclusive and QRect's are inclusive: a QRect 100 wide
        // at 0 has right() 99, which becomes 100 here. Without the + 1 the last row and column
        // would be clipped away.
        dc.IntersectClipRect(CRect(rcArea.left(), rcArea.top(), rcArea.right() + 1, rcArea.bottom() + 1));
        pNetwork->Draw(&dc);
    }
    painter.restore();
    // The interaction state does not belong to this view, so the focus test keeps other open
    // canvases from drawing a band of their own.
    if (CanvasViewState().nState == STATE_RUBBER_BAND && hasFocus()) {
        const CPoint a = m_interaction.GetPressPoint();
        const CPoint b = m_interaction.GetLastPoint();
        painter.save();
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Sorts the corners, since the drag may go in any direction: from (200, 150) to (120, 180)
        // the rectangle runs from (120, 150) to (200, 180).
        painter.drawRect(QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                               QPoint(std::max(a.x, b.x), std::max(a.y, b.y))));
        painter.restore();
    }
}

void CGraphView::paintEvent(QPaintEvent* pEvent) {
    QPainter painter(viewport());
    const CPoint scroll = GetScrollPosition();
    // From here on the painter works in canvas coordinates, so each client rectangle is shifted
    // back by the scroll position before it is passed to DrawCanvas.
    painter.translate(-scroll.x, -scroll.y);
    // A few separate parts (the old and new places of what an undo moved) are
    // painted one by one; many, as their bounding rectangle.
    const QRegion& region = pEvent->region();
    if (region.rectCount() <= 1 || region.rectCount() > kMaxPaintParts) {
        DrawCanvas(painter, pEvent->rect().translated(scroll.x, scroll.y));
        return;
    }
    for (const QRect& part : region) {
        // Each part needs its own save and restore. The clips are intersected, so a clip left over
        // from one part would cut the next, separate part down to nothing.
        painter.save();
        painter.setClipRect(part.translated(scroll.x, scroll.y), Qt::IntersectClip);
        DrawCanvas(painter, part.translated(scroll.x, scroll.y));
        painter.restore();
    }
}

// ---------------------------------------------------------------------------
// Events

void CGraphView::UpdateToolCursor() {
    // Connector mode is tested first and wins if both flags are on.
    if (m_pHost->IsConnectorMode())
        m_pHost->SetCursor(GraphCursor::Connector);
    else if (m_pHost->IsTextMode())
        m_pHost->SetCursor(GraphCursor::TextBeam);
    else
        m_pHost->SetCursor(GraphCursor::Arrow);
}

void CGraphView::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::RightButton && GetNetwork() && m_hooks.contextMenu) {
        if (m_pTip)
            m_pTip->hide();
        // The menu is left to the hook, which gets the client point and the Shift state; the
        // interaction does not see this press.
        m_hooks.contextMenu(*this, pEvent->position().toPoint(), pEvent->modifiers().testFlag(Qt::ShiftModifier));
        pEvent->accept();
        return;
    }
    if (pEvent->button() != Qt::LeftButton || !GetNetwork()) {
        QAbstractScrollArea::mousePressEvent(pEvent);
        return;
    }
    if (m_pTip)
        m_pTip->hide();
    m_interaction.OnLButtonDown(KeysOf(pEvent), ToCPoint(pEvent->position().toPoint()));
    pEvent->accept();
}

void CGraphView::mouseMoveEvent(QMouseEvent* pEvent) {
    if (!GetNetwork()) {
        QAbstractScrollArea::mouseMoveEvent(pEvent);
        return;
    }
    // Sets the tool's cursor before the interaction sees the move, so a cursor the interaction
    // chooses for what is under the pointer comes later and wins. During a gesture the cursor is
    // left alone.
    if (CanvasViewState().nState == STATE_IDLE)
        UpdateToolCursor();
    m_interaction.OnMouseMove(KeysOf(pEvent), ToCPoint(pEvent->position().toPoint()));
    pEvent->accept();
}

void CGraphView::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || !GetNetwork()) {
        QAbstractScrollArea::mouseReleaseEvent(pEvent);
        return;
    }
    m_interaction.OnLButtonUp(KeysOf(pEvent), ToCPoint(pEvent->position().toPoint()));
    pEvent->accept();
}

// Qt would turn a double click into a second press; the canvas treats it as its own gesture.
void CGraphView::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    if (!GetNetwork())
        return;
    const CPoint pt = ToCPoint(pEvent->position().toPoint());
    if (pEvent->button() == Qt::LeftButton)
        m_interaction.OnLButtonDblClk(KeysOf(pEvent), pt);
    else if (pEvent->button() == Qt::RightButton)
        m_interaction.OnRButtonDblClk(pt);
    pEvent->accept();
}

// Arrows move the selection and never scroll the area.
void CGraphView::keyPressEvent(QKeyEvent* pEvent) {
    GraphArrow arrow;
    switch (pEvent->key()) {
    case Qt::Key_Left: arrow = GraphArrow::Left; break;
    case Qt::Key_Up: arrow = GraphArrow::Up; break;
    case Qt::Key_Right: arrow = GraphArrow::Right; break;
    case Qt::Key_Down: arrow = GraphArrow::Down; break;
    default:
        QAbstractScrollArea::keyPressEvent(pEvent);
        return;
    }
    // The result is ignored on purpose of the accept below: an arrow key with nothing to move is
    // still consumed, or the scroll area would scroll.
    m_interaction.OnArrowKey(arrow);
    pEvent->accept();
}

// The range depends on the client size, so it is worked out again after the base class has handled
// the resize.
void CGraphView::resizeEvent(QResizeEvent* pEvent) {
    QAbstractScrollArea::resizeEvent(pEvent);
    UpdateScrollRange();
}

// Scrolling the viewport moves its children too, so a live text editor stays on its text.
void CGraphView::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(dx, dy);
    // Keeps the place in the network itself, from where SetNetwork restores it.
    if (CNetwork* pNetwork = GetNetwork())
        pNetwork->m_ptScroll = GetScrollPosition();
}

// The label is made on first use and owned by the view. An empty text hides a tip that is still
// showing from another object.
void CGraphView::ShowTip(QPoint ptGlobal) {
    if (m_tipText.isEmpty()) {
        if (m_pTip)
            m_pTip->hide();
        return;
    }
    if (!m_pTip) {
        m_pTip = new QLabel(this, Qt::ToolTip);
        m_pTip->setWordWrap(true);
        m_pTip->setMaximumWidth(525);
        m_pTip->setMargin(3);
    }
    const QColor colour = m_bTipReminder ? QColor(192, 255, 255) : QColor(255, 255, 225);
    m_pTip->setStyleSheet(QString("QLabel { background-color: %1; color: black; border: 1px solid black; }")
                              .arg(colour.name()));
    m_pTip->setText(m_tipText);
    m_pTip->adjustSize();
    // Placed below the pointer so that the cursor does not cover the text.
    m_pTip->move(ptGlobal + QPoint(2, 20));
    m_pTip->show();
    // Restarts the single-shot timer, so a tip shown again gets its full 32 seconds.
    m_tipTimer.start(32000);
}

bool CGraphView::viewportEvent(QEvent* pEvent) {
    switch (pEvent->type()) {
    case QEvent::ToolTip:
        // The cast relies on the event type: Qt delivers ToolTip events as QHelpEvent. Returning
        // true keeps the base class from handling it as well.
        ShowTip(static_cast<QHelpEvent*>(pEvent)->globalPos());
        return true;
    case QEvent::Leave:
        if (m_pTip)
            m_pTip->hide();
        // The hover hint belongs to the canvas: once the pointer is elsewhere
        // the window's idle prompt comes back (a drag that left keeps it).
        if (QGuiApplication::mouseButtons() == Qt::NoButton) {
            QStatusTipEvent idle{QString()};
            QCoreApplication::sendEvent(viewport(), &idle);
        }
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(pEvent);
}

// ---------------------------------------------------------------------------
// Drops from the catalog and locals trees

void CGraphView::dragEnterEvent(QDragEnterEvent* pEvent) {
    // Taken so that the moves follow; each move says whether its place takes the drop.
    if (GetNetwork() && m_hooks.canDrop)
        pEvent->acceptProposedAction();
    else
        pEvent->ignore();
}

void CGraphView::dragMoveEvent(QDragMoveEvent* pEvent) {
    const QPoint pt = pEvent->position().toPoint();
    if (!GetNetwork() || !m_hooks.canDrop) {
        pEvent->ignore();
        return;
    }
    // The object under the pointer shows selected: it is what the drop goes to.
    if (SelectAt(pt))
        viewport()->update();
    // Asked after SelectAt, so the hook can judge the drop by the object that is now current.
    if (m_hooks.canDrop(*this, pEvent->mimeData(), pt)) {
        // Always a copy: a source tree that saw a move could remove the dragged item from itself.
        pEvent->setDropAction(Qt::CopyAction);
        pEvent->accept();
    } else {
        pEvent->ignore();
    }
}

void CGraphView::dropEvent(QDropEvent* pEvent) {
    const QPoint pt = pEvent->position().toPoint();
    if (!GetNetwork() || !m_hooks.drop) {
        pEvent->ignore();
        return;
    }
    // Selects again at the drop point, because the drop acts on the current object. The result
    // only tells whether the selection changed, which does not matter here.
    SelectAt(pt);
    const bool bCtrl = pEvent->modifiers().testFlag(Qt::ControlModifier);
    if (m_hooks.drop(*this, pEvent->mimeData(), pt, bCtrl)) {
        pEvent->setDropAction(Qt::CopyAction);
        pEvent->accept();
    } else {
        pEvent->ignore();
    }
}
