/*
 * Draws the parts that icons are put together from, such as pages, folders, arrows, letters and
 * badges, in the caller's grid coordinates. Line and Shape set the painter's pen and brush, and
 * most other helpers call them before drawing. Those settings stay on the painter afterwards; only
 * Glyph saves and restores its state. Within a helper the order of drawing matters, as later parts
 * cover earlier ones.
 */
#include "ui/frame/IconPainting.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QString>

#include <cmath>

namespace icon_art {

void Line(QPainter& p, const QColor& c, double w) {
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void Shape(QPainter& p, const QColor& line, const QColor& fill, double w) {
    p.setPen(QPen(line, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
}

void Page(QPainter& p, const QRectF& r, const QColor& fill) {
    // The fold is measured on the shorter side, so a 10 by 12 sheet gets one of 3.5 units.
    const double fold = std::min(r.width(), r.height()) * 0.35;
    Shape(p, colour::ink, fill);
    p.drawPolygon(QPolygonF{{r.left(), r.top()},
                            {r.right() - fold, r.top()},
                            {r.right(), r.top() + fold},
                            {r.right(), r.bottom()},
                            {r.left(), r.bottom()}});
    Shape(p, colour::ink, colour::lightGrey);
    p.drawPolygon(QPolygonF{{r.right() - fold, r.top()}, {r.right() - fold, r.top() + fold}, {r.right(), r.top() + fold}});
}

void TextLines(QPainter& p, QPointF topLeft, double width, int n, double step) {
    Line(p, colour::grey, 1.0);
    for (int i = 0; i < n; ++i) {
        const double y = topLeft.y() + i * step;
        // Every second line is shorter, like ragged text: a width of 8 gives 8, 5.6, 8.
        const double w = (i % 2 == 1) ? width * 0.7 : width;
        p.drawLine(QPointF(topLeft.x(), y), QPointF(topLeft.x() + w, y));
    }
}

void Folder(QPainter& p, const QRectF& r, bool bOpen, const QColor& fill) {
    const double tab = r.width() * 0.4;
    Shape(p, colour::brown, fill.darker(108));
    QPainterPath back;
    back.moveTo(r.left(), r.bottom());
    back.lineTo(r.left(), r.top());
    back.lineTo(r.left() + tab, r.top());
    back.lineTo(r.left() + tab + 1.5, r.top() + 2);
    back.lineTo(r.right(), r.top() + 2);
    back.lineTo(r.right(), r.bottom());
    back.closeSubpath();
    p.drawPath(back);
    Shape(p, colour::brown, fill);
    // The front covers the back panel just drawn. The open one leans 1.5 units past r's right
    // edge, so the caller must leave room there.
    if (bOpen) {
        p.drawPolygon(QPolygonF{{r.left(), r.bottom()},
                                {r.left() + 2.5, r.top() + 5},
                                {r.right() + 1.5, r.top() + 5},
                                {r.right() - 1, r.bottom()}});
    } else {
        p.drawRect(QRectF(r.left(), r.top() + 4, r.width(), r.height() - 4));
    }
}

void ArrowHead(QPainter& p, QPointF from, QPointF tip, const QColor& c, double head) {
    const double dx = tip.x() - from.x();
    const double dy = tip.y() - from.y();
    const double len = std::hypot(dx, dy);
    // Two equal points give no direction, and the division below would be by zero.
    if (len <= 0)
        return;
    const double ux = dx / len, uy = dy / len;
    const QPointF base(tip.x() - ux * head, tip.y() - uy * head);
    // The direction turned by a right angle: a head of 3.5 reaches 2.1 to each side, 4.2 across
    // its base.
    const QPointF side(-uy * head * 0.6, ux * head * 0.6);
    p.setPen(QPen(c, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    p.drawPolygon(QPolygonF{tip, base + side, base - side});
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double w, double head) {
    const double len = std::hypot(to.x() - from.x(), to.y() - from.y());
    // The shaft stops short of the tip, so its thick round end does not show beyond the point.
    // With length 10 and head 3.5 it ends 2.8 before the tip, 0.7 inside the head. An arrow no
    // longer than its head gets a shaft of no length.
    const QPointF shaftEnd = len > head ? to + (from - to) * ((head * 0.8) / len) : from;
    Line(p, c, w);
    p.drawLine(from, shaftEnd);
    ArrowHead(p, from, to, c, head);
}

void CurvedArrow(QPainter& p, QPointF a, QPointF control, QPointF b, const QColor& c, double w) {
    QPainterPath path(a);
    path.quadTo(control, b);
    Line(p, c, w);
    p.drawPath(path);
    // A quadratic curve arrives at its end along the line from the control point, so that line
    // gives the head its direction.
    ArrowHead(p, control, b, c, 4.0);
}

void Glyph(QPainter& p, const QRectF& box, const QString& text, const QColor& c, bool bItalic) {
    QFont font("Liberation Sans");
    // Only the proportions of this size count, as the outline is scaled to the box below.
    font.setPixelSize(100);
    font.setBold(true);
    font.setItalic(bItalic);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    // Empty text or a blank has no outline to measure, and its zero size would be divided by.
    if (bounds.isEmpty())
        return;
    // The smaller ratio keeps the text's shape and fits both ways: 50 by 70 in a box of 8 by 9
    // takes 9/70, not 8/50.
    const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    p.save();
    p.translate(box.center());
    p.scale(scale, scale);
    // The last transform acts on the path first: its centre goes to the origin, is scaled there,
    // then lands on the box's centre.
    p.translate(-bounds.center());
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
    p.restore();
}

void PlusBadge(QPainter& p, QPointF centre, const QColor& c) {
    Shape(p, c.darker(130), c);
    p.drawEllipse(centre, 3.5, 3.5);
    Line(p, colour::paper, 1.5);
    p.drawLine(centre + QPointF(-2, 0), centre + QPointF(2, 0));
    p.drawLine(centre + QPointF(0, -2), centre + QPointF(0, 2));
}

void Dot(QPainter& p, QPointF centre, double r, const QColor& fill, const QColor& line) {
    Shape(p, line, fill);
    p.drawEllipse(centre, r, r);
}

void LetterTile(QPainter& p, const QString& letter, const QColor& fill, bool bItalic) {
    Shape(p, fill.darker(140), fill);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    Glyph(p, QRectF(4, 3.5, 8, 9), letter, colour::paper, bItalic);
}

void NodeBox(QPainter& p, const QRectF& r, const QColor& fill) {
    Shape(p, colour::ink, fill);
    p.drawRect(r);
}

void ConditionOval(QPainter& p, const QRectF& r, const QColor& fill) {
    Shape(p, colour::ink, fill);
    p.drawEllipse(r);
}

void Globe(QPainter& p, QPointF centre, double r, const QColor& fill) {
    Shape(p, colour::blue.darker(130), fill);
    p.drawEllipse(centre, r, r);
    Line(p, colour::blue.darker(130), 1.0);
    // Line has cleared the brush, so this narrow ellipse leaves the globe's fill visible.
    p.drawEllipse(centre, r * 0.45, r);
    p.drawLine(centre + QPointF(-r, 0), centre + QPointF(r, 0));
}

void Window(QPainter& p, const QRectF& r) {
    Shape(p, colour::ink, colour::paper);
    p.drawRect(r);
    Shape(p, colour::ink, colour::blue);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 3));
}

}  // namespace icon_art
