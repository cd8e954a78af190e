#pragma once
// Drawing helpers for the editor's own images. Every image is drawn in a grid
// of 16 by 16 units; a one-unit line on a half coordinate (2.5, 3.5, ...) lands
// on whole pixels at 16 and at 32 pixels, so the images stay sharp at 1x and 2x.
#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;
class QString;

namespace icon_art {

// One palette for the whole program: a dark line colour and light fills.
namespace colour {
inline const QColor ink{0x33, 0x3d, 0x47};
inline const QColor paper{0xff, 0xff, 0xff};
inline const QColor blue{0x2c, 0x6c, 0xc4};
inline const QColor lightBlue{0xb4, 0xd0, 0xf2};
inline const QColor green{0x2a, 0x94, 0x4a};
inline const QColor lightGreen{0xbc, 0xe6, 0xc6};
inline const QColor red{0xcc, 0x36, 0x2a};
inline const QColor lightRed{0xf6, 0xc0, 0xb8};
inline const QColor yellow{0xe6, 0xb0, 0x22};
inline const QColor lightYellow{0xfc, 0xea, 0xa6};
inline const QColor orange{0xdd, 0x78, 0x1e};
inline const QColor purple{0x76, 0x4f, 0xb0};
inline const QColor lightPurple{0xdc, 0xcf, 0xf2};
inline const QColor teal{0x1f, 0x8a, 0x8a};
inline const QColor grey{0x84, 0x8e, 0x98};
inline const QColor lightGrey{0xdc, 0xe0, 0xe5};
inline const QColor brown{0x96, 0x68, 0x3c};
inline const QColor lightBrown{0xea, 0xd2, 0xb0};
}  // namespace colour

// Pen of the given colour and width with round joins; no fill.
void Line(QPainter& p, const QColor& c, double w = 1.0);
// Pen and fill.
void Shape(QPainter& p, const QColor& line, const QColor& fill, double w = 1.0);
// A sheet of paper with its top right corner folded.
void Page(QPainter& p, const QRectF& r, const QColor& fill = colour::paper);
// Text lines on a page or panel: n lines of grey from the top left.
void TextLines(QPainter& p, QPointF topLeft, double width, int n, double step = 2.0);
// A folder, closed or open.
void Folder(QPainter& p, const QRectF& r, bool bOpen, const QColor& fill = colour::lightYellow);
// A straight arrow with a filled head at its end.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double w = 1.5, double head = 3.5);
// A filled arrow head at tip, pointing along the direction from -> tip.
void ArrowHead(QPainter& p, QPointF from, QPointF tip, const QColor& c, double head = 3.5);
// A quadratic curve from a over control to b, with its head at b.
void CurvedArrow(QPainter& p, QPointF a, QPointF control, QPointF b, const QColor& c, double w = 1.5);
// Text scaled to fill the box (its glyph outlines, so it scales like the rest).
void Glyph(QPainter& p, const QRectF& box, const QString& text, const QColor& c, bool bItalic = false);
// A small plus sign in a filled circle: "new".
void PlusBadge(QPainter& p, QPointF centre, const QColor& c = colour::green);
// A filled circle.
void Dot(QPainter& p, QPointF centre, double r, const QColor& fill, const QColor& line);
// A rounded tile with a letter: the variable kinds.
void LetterTile(QPainter& p, const QString& letter, const QColor& fill, bool bItalic = true);
// A canvas rectangle (an action on the canvas), a canvas condition (an ellipse).
void NodeBox(QPainter& p, const QRectF& r, const QColor& fill = colour::lightBlue);
void ConditionOval(QPainter& p, const QRectF& r, const QColor& fill = colour::lightYellow);
// A globe: circle with a meridian and a parallel.
void Globe(QPainter& p, QPointF centre, double r, const QColor& fill);
// A window with a blue title bar.
void Window(QPainter& p, const QRectF& r);

}  // namespace icon_art
