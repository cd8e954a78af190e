// The images of the trees' items: the catalog's item kinds (the locals tree
// shares them) and the descriptor tree's hierarchies and descriptors.
#include "ui/frame/IconArt.h"
#include "ui/frame/IconPainting.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cmath>

namespace {

using namespace icon_art;
namespace c = icon_art::colour;

// Built-in items (the core module's) carry a small padlock.
void Padlock(QPainter& p) {
    // The shackle is the upper half of an ellipse: drawArc counts in sixteenths of a degree from
    // three o'clock, counter-clockwise, so 180 * 16 spans the top. The body is drawn after it and
    // covers the shackle's ends, which reach down to y 11 while the body begins at 10.5.
    Line(p, c::ink, 1.0);
    p.drawArc(QRectF(10.5, 8.5, 4, 5), 0, 180 * 16);
    Shape(p, c::ink, c::yellow);
    p.drawRect(QRectF(9.5, 10.5, 6, 5));
}
void Star(QPainter& p, QPointF centre, double r) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners stand 36 degrees apart, starting at -90 degrees, which points up because y
        // grows downwards. Even corners lie on the radius r and odd ones at 0.45 r, so r = 3.5
        // gives an inner radius of about 1.6.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = (i % 2 == 0) ? r : r * 0.45;
        star << centre + QPointF(std::cos(a) * rr, std::sin(a) * rr);
    }
    Shape(p, c::orange.darker(130), c::yellow);
    p.drawPolygon(star);
}
// Goes over the lower right of a finished tag, so it has to be drawn after the tag's own shape.
void CheckBadge(QPainter& p) {
    Dot(p, QPointF(12, 12), 3.8, c::green, c::green.darker(130));
    Line(p, c::paper, 1.5);
    p.drawPolyline(QPolygonF{{10, 12}, {11.5, 13.5}, {14, 10.5}});
}
void Network(QPainter& p, const QColor& fill) {
    NodeBox(p, QRectF(1.5, 1.5, 7, 5), fill);
    NodeBox(p, QRectF(7.5, 9.5, 7, 5), fill);
    // The arrow leaves the bottom middle of the first box, x 5 = 1.5 + 7 / 2, and ends inside the
    // second one, so it comes after both boxes to stay visible.
    Arrow(p, QPointF(5, 6.5), QPointF(8.5, 10.5), c::blue, 1.2, 3.2);
}

// The project: the program's own image.
void Root(QPainter& p) { DrawProgramArt(p); }
void Section(QPainter& p) { Folder(p, QRectF(1.5, 2.5, 13, 11), false, c::lightBlue); }
void Action(QPainter& p) {
    NodeBox(p, QRectF(1.5, 3.5, 13, 9), c::lightGreen);
    Shape(p, c::green.darker(120), c::green);
    p.drawPolygon(QPolygonF{{5.5, 5.5}, {10.5, 8}, {5.5, 10.5}});
}
void CoreAction(QPainter& p) {
    // The box sits one unit further up and left than the one in Action, which leaves the lower
    // right corner to the padlock.
    NodeBox(p, QRectF(0.5, 2.5, 12, 9), c::lightGrey);
    Shape(p, c::ink, c::grey);
    p.drawPolygon(QPolygonF{{4, 4.5}, {9, 7}, {4, 9.5}});
    Padlock(p);
}
void Behavior(QPainter& p) { Network(p, c::lightBlue); }
void MainBehavior(QPainter& p) {
    Network(p, c::lightYellow);
    // The star's top point touches y 0 and its right point ends near x 15.8, so a larger radius
    // would run over the edge of a 16-unit image.
    Star(p, QPointF(12.5, 3.5), 3.5);
}
void Predicate(QPainter& p) {
    ConditionOval(p, QRectF(0.5, 3.5, 15, 9));
    Glyph(p, QRectF(6, 5, 4, 6), "?", c::orange);
}
void CorePredicate(QPainter& p) {
    ConditionOval(p, QRectF(0.5, 2.5, 13, 9), c::lightGrey);
    Glyph(p, QRectF(5, 4, 4, 5.5), "?", c::grey.darker(130));
    Padlock(p);
}
void Parameter(QPainter& p) { LetterTile(p, "p", c::purple); }
void Global(QPainter& p) { Globe(p, QPointF(8, 8), 6.5, c::lightBlue); }
void PolymorphicGlobal(QPainter& p) {
    Globe(p, QPointF(10, 6), 5, c::lightPurple);
    Globe(p, QPointF(6, 10), 5, c::lightBlue);
}
void Local(QPainter& p) { LetterTile(p, "x", c::green); }
void Constant(QPainter& p) {
    Shape(p, c::teal.darker(140), c::teal);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    Line(p, c::paper, 1.5);
    p.drawLine(QPointF(4, 5), QPointF(12, 5));
    p.drawLine(QPointF(6.5, 5), QPointF(6, 12));
    // The right leg is a curve so that its foot swings outwards; with the bar and the straight
    // left leg it reads as the letter pi.
    QPainterPath leg(QPointF(9.5, 5));
    leg.quadTo(QPointF(9.2, 12), QPointF(11.5, 11.5));
    p.drawPath(leg);
}
void FolderClosed(QPainter& p) { Folder(p, QRectF(1.5, 2.5, 13, 11), false); }
void FolderOpen(QPainter& p) { Folder(p, QRectF(1.5, 2.5, 12, 11), true); }
void Module(QPainter& p) {
    Shape(p, c::brown.darker(130), c::lightBrown.darker(112));
    p.drawPolygon(QPolygonF{{1.5, 5}, {5, 1.5}, {14.5, 1.5}, {11, 5}});
    p.drawPolygon(QPolygonF{{11, 5}, {14.5, 1.5}, {14.5, 11}, {11, 14.5}});
    Shape(p, c::brown.darker(130), c::lightBrown);
    p.drawRect(QRectF(1.5, 5, 9.5, 9.5));
    Line(p, c::brown, 1.5);
    p.drawLine(QPointF(6.25, 5), QPointF(6.25, 9));
}
void EnumType(QPainter& p) {
    Shape(p, c::ink, c::paper);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    for (double y : {3.5, 7.0, 10.5}) {
        // The square and its text line need different pens, so both are set again on each pass.
        // The line runs at y + 1, the middle of the 2-unit square.
        Shape(p, c::orange.darker(130), c::orange);
        p.drawRect(QRectF(3.5, y, 2, 2));
        Line(p, c::grey);
        p.drawLine(QPointF(7.5, y + 1), QPointF(12.5, y + 1));
    }
}
void Class(QPainter& p) {
    Shape(p, c::ink, c::paper);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    Shape(p, c::ink, c::purple);
    p.drawRect(QRectF(1.5, 1.5, 13, 4));
    Line(p, c::ink);
    p.drawLine(QPointF(1.5, 10.5), QPointF(14.5, 10.5));
    Line(p, c::grey);
    p.drawLine(QPointF(3.5, 8), QPointF(10.5, 8));
    p.drawLine(QPointF(3.5, 12.5), QPointF(9.5, 12.5));
}

// ---- descriptor tree ----
void Tag(QPainter& p, const QColor& fill) {
    Shape(p, c::purple.darker(130), fill);
    p.drawPolygon(QPolygonF{{1.5, 3.5}, {9.5, 3.5}, {14.5, 8}, {9.5, 12.5}, {1.5, 12.5}});
    Dot(p, QPointF(4.5, 8), 1.2, c::paper, c::purple.darker(130));
}
void Hierarchy(QPainter& p, const QColor& fill) {
    // The branches run at y 8.5 and 12.5, the middles of the two child boxes (6.5 + 4 / 2 and 10.5
    // + 4 / 2), so a box that moves needs its branch moved too.
    Line(p, c::ink);
    p.drawPolyline(QPolygonF{{4, 6}, {4, 12.5}, {9, 12.5}});
    p.drawLine(QPointF(4, 8.5), QPointF(9, 8.5));
    Shape(p, c::purple.darker(130), fill);
    p.drawRect(QRectF(1.5, 1.5, 5, 4));
    p.drawRect(QRectF(9.5, 6.5, 5, 4));
    p.drawRect(QRectF(9.5, 10.5, 5, 4));
}
void DescRoot(QPainter& p) { Hierarchy(p, c::lightPurple); }
void DescRootSelected(QPainter& p) { Hierarchy(p, c::purple); }
void DescHierarchy(QPainter& p) { Tag(p, c::lightPurple); }
void DescHierarchyValue(QPainter& p) {
    Tag(p, c::purple);
    CheckBadge(p);
}
void Descriptor(QPainter& p) {
    Shape(p, c::blue.darker(130), c::lightBlue);
    p.drawPolygon(QPolygonF{{2.5, 4.5}, {9.5, 4.5}, {13.5, 8}, {9.5, 11.5}, {2.5, 11.5}});
}
void DescriptorValue(QPainter& p) {
    Shape(p, c::blue.darker(130), c::blue);
    p.drawPolygon(QPolygonF{{2.5, 4.5}, {9.5, 4.5}, {13.5, 8}, {9.5, 11.5}, {2.5, 11.5}});
    CheckBadge(p);
}

}  // namespace

// Returns the drawing function without calling it; the caller runs it with its own painter and has
// to expect null for a number outside 0 to 17. A number stands for one image wherever it is used,
// so renumbering a case changes the pictures of existing items.
IconDrawFn GetCatalogArt(int nImage) {
    switch (nImage) {
    case 0: return Root;
    case 1: return Section;
    case 2: return Action;
    case 3: return Behavior;
    case 4: return Predicate;
    case 5: return Parameter;
    case 6: return Global;
    case 7: return PolymorphicGlobal;
    case 8: return Local;
    case 9: return Constant;
    case 10: return CoreAction;
    case 11: return CorePredicate;
    case 12: return FolderClosed;
    case 13: return FolderOpen;
    case 14: return MainBehavior;
    case 15: return Module;
    case 16: return EnumType;
    case 17: return Class;
    default: return nullptr;
    }
}

// The numbers come in pairs of one shape, 0 and 1, 2 and 3, 4 and 5, the second of a pair with the
// stronger fill. Outside 0 to 5 the answer is null.
IconDrawFn GetDescriptorArt(int nImage) {
    switch (nImage) {
    case 0: return DescRoot;
    case 1: return DescRootSelected;
    case 2: return DescHierarchy;
    case 3: return DescHierarchyValue;
    case 4: return Descriptor;
    case 5: return DescriptorValue;
    default: return nullptr;
    }
}

void DrawProgramArt(QPainter& p) {
    Shape(p, c::blue.darker(140), c::blue);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    NodeBox(p, QRectF(2.5, 2.5, 6, 4), c::paper);
    ConditionOval(p, QRectF(8.5, 9.5, 6, 4), c::lightYellow);
    Arrow(p, QPointF(6, 6.5), QPointF(9.5, 10), c::paper, 1.2, 3);
}
