// The images of the commands: the nine toolbars and the menu commands that
// show an image beside their text.
#include "ui/frame/Commands.h"
#include "ui/frame/IconArt.h"
#include "ui/frame/IconPainting.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

namespace {

using namespace icon_art;
namespace c = icon_art::colour;

// ---- Toolbar ----
void New(QPainter& p) {
    // The drawings use a grid of 16 by 16 units. Edges sit on halves because a pen one unit wide,
    // centred on 1.5, covers exactly 1 to 2 and stays sharp.
    Page(p, QRectF(2.5, 1.5, 9, 12));
    PlusBadge(p, QPointF(11.5, 11.5));
}
void Open(QPainter& p) {
    Folder(p, QRectF(1.5, 3.5, 11, 10), true);
    Arrow(p, QPointF(12, 7), QPointF(12, 1.5), c::green, 1.5, 3);
}
void Save(QPainter& p) {
    Shape(p, c::blue.darker(130), c::blue);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    Shape(p, c::blue.darker(130), c::paper);
    // Both inner panels share an edge with the body: the upper one starts at its top, 1.5, and the
    // lower one ends at 9.5 + 5 = 14.5, its bottom.
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    Shape(p, c::blue.darker(130), c::lightGrey);
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    Line(p, c::ink);
    p.drawLine(QPointF(9.5, 11), QPointF(9.5, 13));
}
void Cut(QPainter& p) {
    Line(p, c::ink, 1.5);
    // The blades mirror each other about x = 8, so 5.5 becomes 10.5 and 11 becomes 5. The rings
    // come last, so that their outlines lie over the lower ends of the blades.
    p.drawLine(QPointF(5.5, 9.5), QPointF(11, 1.5));
    p.drawLine(QPointF(10.5, 9.5), QPointF(5, 1.5));
    Shape(p, c::red, c::lightRed, 1.5);
    p.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
    p.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
}
void Copy(QPainter& p) {
    Page(p, QRectF(1.5, 1.5, 8, 10));
    TextLines(p, QPointF(3, 6.5), 4, 2);
    // The front page is painted after the back one and its lines, and hides what it overlaps; the
    // order of the calls is the stacking order.
    Page(p, QRectF(6.5, 4.5, 8, 10));
    TextLines(p, QPointF(8, 9.5), 4, 3);
}
void Paste(QPainter& p) {
    Shape(p, c::brown, c::lightBrown);
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
    Shape(p, c::ink, c::grey);
    p.drawRect(QRectF(4.5, 1.5, 4, 2));
    Page(p, QRectF(6.5, 5.5, 8, 9));
    TextLines(p, QPointF(8, 9.5), 4, 3);
}
void Undo(QPainter& p) {
    QPainterPath path(QPointF(13, 12));
    // The last control point lies above the end point, so the curve arrives at (3.5, 8.5) heading
    // downwards, which suits a head that points straight down. The head reaches on to y = 11, past
    // the blunt end of the line.
    path.cubicTo(QPointF(13, 4), QPointF(5, 3.5), QPointF(3.5, 8.5));
    Line(p, c::blue, 2.0);
    p.drawPath(path);
    ArrowHead(p, QPointF(3.5, 4), QPointF(3.5, 11), c::blue, 5);
}
void Redo(QPainter& p) {
    // Together the two calls map x to 16 - x, so the arrow tip at 3.5 lands at 12.5. The
    // translation must come first: the other order gives -16 - x, outside the image. The painter
    // is left mirrored for whatever is drawn after this.
    p.translate(16, 0);
    p.scale(-1, 1);
    Undo(p);
}
void Comment(QPainter& p) {
    Shape(p, c::brown, c::lightYellow);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2.5, 13, 8), 2, 2);
    QPainterPath tail;
    // The tail starts at y = 10, inside the bubble, which ends at 10.5. The overlap lets united()
    // merge both into one outline with no line between them.
    tail.addPolygon(QPolygonF{{4, 10}, {3.5, 14}, {8, 10}});
    p.drawPath(bubble.united(tail));
    TextLines(p, QPointF(4, 5.5), 8, 2, 2.5);
}
void Reminder(QPainter& p) {
    Shape(p, c::brown, c::yellow);
    // The lower right corner is cut off from (13.5, 10) to (10, 13.5); the lighter triangle below
    // fills the inner side of that cut as the folded corner.
    p.drawPolygon(QPolygonF{{2.5, 2.5}, {13.5, 2.5}, {13.5, 10}, {10, 13.5}, {2.5, 13.5}});
    Shape(p, c::brown, c::lightYellow);
    p.drawPolygon(QPolygonF{{13.5, 10}, {10, 10}, {10, 13.5}});
    Glyph(p, QRectF(6, 3.5, 3, 8.5), "!", c::red);
}
void ProjectBar(QPainter& p) {
    Window(p, QRectF(1.5, 1.5, 13, 13));
    Shape(p, c::ink, c::lightBlue);
    // The pane ends at 4.5 + 10 = 14.5, the lower edge of the window, and shares its left edge
    // too, so the frame lines fall together instead of doubling.
    p.drawRect(QRectF(1.5, 4.5, 5, 10));
    TextLines(p, QPointF(8, 7.5), 5, 3, 2.5);
}
void OutputBar(QPainter& p) {
    Window(p, QRectF(1.5, 1.5, 13, 13));
    Shape(p, c::ink, c::lightGrey);
    p.drawRect(QRectF(1.5, 9.5, 13, 5));
    TextLines(p, QPointF(3, 11.5), 8, 2);
}
void Print(QPainter& p) {
    Page(p, QRectF(4.5, 1.5, 7, 6));
    Shape(p, c::ink, c::lightGrey);
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    Shape(p, c::ink, c::paper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    Dot(p, QPointF(12.5, 8.5), 0.8, c::green, c::green);
}

// ---- Navigate ----
void Back(QPainter& p) {
    Shape(p, c::blue.darker(130), c::blue);
    p.drawPolygon(QPolygonF{{1.5, 8}, {7.5, 2.5}, {7.5, 5.5}, {14.5, 5.5}, {14.5, 10.5}, {7.5, 10.5}, {7.5, 13.5}});
}
void Forward(QPainter& p) {
    // The same mirroring as in Redo: the tip at x = 1.5 moves to 14.5, and a change to Back shows
    // here too.
    p.translate(16, 0);
    p.scale(-1, 1);
    Back(p);
}
void Main(QPainter& p) {
    Shape(p, c::ink, c::lightYellow);
    p.drawRect(QRectF(3.5, 7.5, 9, 7));
    Shape(p, c::red.darker(120), c::red);
    // The roof goes over the walls: its base at y = 8 hides their upper edge at 7.5. The door
    // comes last and stands on the same ground line, 14.5.
    p.drawPolygon(QPolygonF{{1, 8}, {8, 1.5}, {15, 8}});
    Shape(p, c::ink, c::brown);
    p.drawRect(QRectF(6.5, 10.5, 3, 4));
}

// ---- Initial/Final ----
void Initial(QPainter& p) {
    NodeBox(p, QRectF(6.5, 3.5, 8, 9), c::lightGreen);
    Dot(p, QPointF(2.5, 8), 1.5, c::green, c::green);
    // The arrow starts inside the dot and ends at x = 6.5, exactly the left edge of the box;
    // moving the box means moving this end with it.
    Arrow(p, QPointF(3, 8), QPointF(6.5, 8), c::green, 1.5, 3);
}
void Final(QPainter& p) {
    NodeBox(p, QRectF(1.5, 2.5, 13, 11), c::lightRed);
    // The transparent brush keeps the red of the box inside the second frame. That frame is inset
    // by 2 on each side: 13 - 4 = 9 wide and 11 - 4 = 7 high.
    Shape(p, c::ink, Qt::transparent);
    p.drawRect(QRectF(3.5, 4.5, 9, 7));
}
void Catch(QPainter& p) {
    NodeBox(p, QRectF(1.5, 4.5, 10, 10), c::lightBlue);
    Shape(p, c::orange.darker(130), c::orange);
    p.drawPolygon(QPolygonF{{11, 0.5}, {7, 7.5}, {10, 7.5}, {8.5, 12.5}, {14.5, 5}, {11, 5}, {13, 0.5}});
}
void Always(QPainter& p) {
    NodeBox(p, QRectF(1.5, 7.5, 13, 7), c::lightBlue);
    QPainterPath loop(QPointF(8, 3.5));
    // Four curves make a lying figure eight, the right loop first, then the left, crossing at (8,
    // 3.5). The crossing is smooth because the control points around it, (10, 6.5) and (6, 0.5),
    // lie on one straight line through it.
    loop.cubicTo(QPointF(10, 0.5), QPointF(14, 1), QPointF(14, 3.5));
    loop.cubicTo(QPointF(14, 6), QPointF(10, 6.5), QPointF(8, 3.5));
    loop.cubicTo(QPointF(6, 0.5), QPointF(2, 1), QPointF(2, 3.5));
    loop.cubicTo(QPointF(2, 6), QPointF(6, 6.5), QPointF(8, 3.5));
    Line(p, c::purple, 1.5);
    p.drawPath(loop);
}

// ---- Connector ----
void Select(QPainter& p) {
    Shape(p, c::ink, c::paper);
    p.drawPolygon(QPolygonF{{4.5, 1.5}, {4.5, 13}, {7.3, 10.4}, {9.4, 14.6}, {11.2, 13.7}, {9.1, 9.6}, {12.5, 9.6}});
}
void AddConnector(QPainter& p) {
    NodeBox(p, QRectF(1.5, 10.5, 4, 4));
    NodeBox(p, QRectF(10.5, 1.5, 4, 4));
    // The arrow runs between the facing corners of the two boxes, from the upper right of the
    // lower one to the lower left of the upper one.
    Arrow(p, QPointF(5.5, 10.5), QPointF(10.5, 5.5), c::blue);
}
void AddText(QPainter& p) {
    Glyph(p, QRectF(1, 3, 9, 10), "A", c::ink);
    Line(p, c::blue, 1.0);
    p.drawLine(QPointF(12.5, 2.5), QPointF(12.5, 13.5));
    p.drawLine(QPointF(11, 2.5), QPointF(14, 2.5));
    p.drawLine(QPointF(11, 13.5), QPointF(14, 13.5));
}
void Straight(QPainter& p) {
    Dot(p, QPointF(3, 13), 1.5, c::ink, c::ink);
    Arrow(p, QPointF(3, 13), QPointF(13.5, 2.5), c::blue);
}
void CounterClockwise(QPainter& p) {
    Dot(p, QPointF(3, 13), 1.5, c::ink, c::ink);
    // The ends are those of Straight; only the middle point differs. At the lower right it makes
    // the line leave to the right and then turn up, which is counter-clockwise on the screen.
    // Clockwise puts it at the upper left instead.
    CurvedArrow(p, QPointF(3, 13), QPointF(14, 13), QPointF(13.5, 2.5), c::blue);
}
void Clockwise(QPainter& p) {
    Dot(p, QPointF(3, 13), 1.5, c::ink, c::ink);
    CurvedArrow(p, QPointF(3, 13), QPointF(2, 2), QPointF(13.5, 2.5), c::blue);
}
void Interrupt(QPainter& p) {
    Arrow(p, QPointF(1.5, 8), QPointF(14.5, 8), c::blue);
    // The zigzag is drawn after the arrow, so that it cuts across the shaft.
    Line(p, c::red, 2.0);
    p.drawPolyline(QPolygonF{{5.5, 2.5}, {8.5, 6.5}, {6.5, 9.5}, {9.5, 13.5}});
}

// ---- Expression, Bindings ----
void Expression(QPainter& p) {
    Glyph(p, QRectF(1, 2, 14, 12), "fx", c::blue, true);
}
void Bindings(QPainter& p) {
    Page(p, QRectF(1.5, 1.5, 12, 13));
    for (double y : {5.5, 8.5, 11.5}) {
        Line(p, c::purple, 1.0);
        p.drawLine(QPointF(3.5, y), QPointF(6, y));
        // The two short strokes form an equals sign around the row's middle: for y = 5.5 they lie
        // at 4.7 and 6.3. The pen is set anew in each row because the grey stroke at its end
        // changes it.
        p.drawLine(QPointF(7.5, y - 0.8), QPointF(8.5, y - 0.8));
        p.drawLine(QPointF(7.5, y + 0.8), QPointF(8.5, y + 0.8));
        Line(p, c::grey, 1.0);
        p.drawLine(QPointF(9.5, y), QPointF(11.5, y));
    }
}
void Binding(QPainter& p) {
    Glyph(p, QRectF(1, 3, 14, 9), "x=", c::purple, true);
    PlusBadge(p, QPointF(12, 12));
}

// ---- Build ----
void Compile(QPainter& p) {
    QPainterPath gear;
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRect(QRectF(-1.25, -6.5, 2.5, 3));
        // The tooth is drawn around the origin, and map() turns it before moving it to (8, 8),
        // although translate is written first. For i = 0 it points up, for i = 2 it is turned by
        // 90 degrees and points right. It reaches in to 3.5 from the centre, under the ring's
        // radius of 4.5, so no gap opens between them.
        gear.addPath(QTransform().translate(8, 8).rotate(i * 45).map(tooth));
    }
    QPainterPath ring;
    ring.addEllipse(QPointF(8, 8), 4.5, 4.5);
    QPainterPath hole;
    hole.addEllipse(QPointF(8, 8), 1.8, 1.8);
    Shape(p, c::ink, c::grey);
    // Uniting the teeth with the ring removes the lines where they overlap. The hole is cut out
    // rather than painted, so the background shows through it.
    p.drawPath(gear.united(ring).subtracted(hole));
}
void Connect(QPainter& p) {
    Shape(p, c::ink, c::lightGrey);
    p.drawRoundedRect(QRectF(1.5, 5.5, 6, 5), 1, 1);
    p.drawRoundedRect(QRectF(8.5, 5.5, 6, 5), 1, 1);
    Line(p, c::ink, 1.0);
    // Two strokes bridge the gap of one unit between the halves, which end at 7.5 and begin at
    // 8.5.
    p.drawLine(QPointF(7.5, 7), QPointF(8.5, 7));
    p.drawLine(QPointF(7.5, 9), QPointF(8.5, 9));
    Line(p, c::green, 1.5);
    p.drawLine(QPointF(0, 8), QPointF(1.5, 8));
    p.drawLine(QPointF(14.5, 8), QPointF(16, 8));
}
void QuickRun(QPainter& p) {
    Shape(p, c::green.darker(130), c::green);
    p.drawPolygon(QPolygonF{{2.5, 2.5}, {9.5, 8}, {2.5, 13.5}});
    Shape(p, c::orange.darker(130), c::yellow);
    p.drawPolygon(QPolygonF{{12, 1}, {8.5, 8}, {11, 8}, {9.5, 15}, {15, 6.5}, {12.5, 6.5}, {14, 1}});
}

// ---- Debug ----
void Start(QPainter& p) {
    Shape(p, c::green.darker(130), c::green);
    p.drawPolygon(QPolygonF{{4.5, 2.5}, {13, 8}, {4.5, 13.5}});
}
void Pause(QPainter& p) {
    Shape(p, c::blue.darker(130), c::blue);
    p.drawRect(QRectF(3.5, 2.5, 3, 11));
    p.drawRect(QRectF(9.5, 2.5, 3, 11));
}
void Stop(QPainter& p) {
    Shape(p, c::red.darker(130), c::red);
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
}
void ShowCurrent(QPainter& p) {
    NodeBox(p, QRectF(5.5, 3.5, 9, 9), c::lightYellow);
    Shape(p, c::orange.darker(130), c::yellow);
    p.drawPolygon(QPolygonF{{0.5, 5}, {5, 8}, {0.5, 11}});
}
void Step(QPainter& p) {
    Dot(p, QPointF(8, 13), 1.8, c::grey, c::ink);
    // The middle point lies above the image on purpose, since a curve only leans towards it: a
    // quadratic curve through these ends has its middle at y = 3 - 1 + 2.875 = 4.875, well inside.
    CurvedArrow(p, QPointF(2.5, 12), QPointF(8, -2), QPointF(13.5, 11.5), c::blue);
}
void StepInto(QPainter& p) {
    Line(p, c::ink);
    // The tray stays open between x = 4.5 and 11.5 for the arrow, which stops at 12.5, short of
    // the floor at 14.5.
    p.drawPolyline(QPolygonF{{4.5, 9.5}, {2.5, 9.5}, {2.5, 14.5}, {13.5, 14.5}, {13.5, 9.5}, {11.5, 9.5}});
    Arrow(p, QPointF(8, 1.5), QPointF(8, 12.5), c::blue);
}
void StepOneTick(QPainter& p) {
    Shape(p, c::ink, c::paper);
    // With its centre at y = 9 and a radius of 5.5 the dial begins at 3.5, which leaves the top of
    // the image free for the arrow at y = 2.
    p.drawEllipse(QPointF(7, 9), 5.5, 5.5);
    Line(p, c::ink, 1.5);
    p.drawLine(QPointF(7, 9), QPointF(7, 5.5));
    p.drawLine(QPointF(7, 9), QPointF(9.5, 9));
    Arrow(p, QPointF(10, 2), QPointF(15, 2), c::blue, 1.5, 3);
}
void RunToFinal(QPainter& p) {
    Shape(p, c::green.darker(130), c::green);
    p.drawPolygon(QPolygonF{{0.5, 3.5}, {6.5, 8}, {0.5, 12.5}});
    NodeBox(p, QRectF(7.5, 3.5, 8, 9), c::lightRed);
    Shape(p, c::ink, Qt::transparent);
    p.drawRect(QRectF(9.5, 5.5, 4, 5));
}
void Breakpoint(QPainter& p) {
    Dot(p, QPointF(8, 8), 5.5, c::red, c::red.darker(140));
    // The outline is transparent so that the highlight, up and left of the centre, has no rim of
    // its own.
    Shape(p, Qt::transparent, c::lightRed);
    p.drawEllipse(QPointF(6.5, 6.5), 1.5, 1.5);
}
void Entities(QPainter& p) {
    // The two back figures come first and the front one last, so it covers them. Its offset of 2
    // also picks its colour: a back figure moved below 0 would turn blue as well.
    for (QPointF at : {QPointF(4.5, 0), QPointF(11.5, 0), QPointF(8, 2)}) {
        const QColor fill = at.y() > 0 ? c::lightBlue : c::lightGrey;
        Dot(p, at + QPointF(0, 4.5), 2.2, fill, c::ink);
        Shape(p, c::ink, fill);
        // Qt counts angles in sixteenths of a degree, so this is the half turn from 0 to 180, the
        // upper half of the ellipse. Of its 8 units of height only the first 4 show: for the front
        // figure, y = 10 to 14.
        p.drawChord(QRectF(at.x() - 3.5, at.y() + 8, 7, 8), 0, 180 * 16);
    }
}
void ExecutionStack(QPainter& p) {
    const QColor fills[] = {c::lightBlue, c::lightGreen, c::lightYellow};
    for (int i = 0; i < 3; ++i) {
        Shape(p, c::ink, fills[i]);
        // Each bar starts one unit further right and is two narrower, which keeps them centred on
        // x = 8: the first spans 2.5 to 13.5, the third 4.5 to 11.5.
        p.drawRect(QRectF(2.5 + i, 2.5 + i * 4, 11 - 2 * i, 3));
    }
    Arrow(p, QPointF(0.5, 14.5), QPointF(0.5, 10), c::blue, 1.0, 2.5);
}
void VariablesBar(QPainter& p) {
    Shape(p, c::ink, c::paper);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    Shape(p, c::ink, c::lightGreen);
    p.drawRect(QRectF(1.5, 1.5, 5, 13));
    // The row lines follow both fills, so that they run through the green column as well as the
    // white one.
    Line(p, c::ink);
    for (double y : {5.5, 9.5})
        p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
    Glyph(p, QRectF(2.5, 2.5, 3, 2.5), "x", c::green.darker(140), true);
}
void BreakpointList(QPainter& p) {
    Page(p, QRectF(1.5, 1.5, 13, 13));
    for (double y : {5.5, 8.5, 11.5}) {
        Dot(p, QPointF(4.5, y), 1.2, c::red, c::red);
        Line(p, c::grey);
        p.drawLine(QPointF(7, y), QPointF(12.5, y));
    }
}

// ---- menu commands without a toolbar button ----
void Delete(QPainter& p) {
    Line(p, c::red, 2.5);
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}
void NewRectangle(QPainter& p) {
    // The box ends at 12.5 by 10.5, which leaves the lower right corner to the badge. The badge
    // sits at the same point in the other New images, except that of the binding.
    NodeBox(p, QRectF(1.5, 2.5, 11, 8));
    PlusBadge(p, QPointF(11.5, 11.5));
}
void NewCondition(QPainter& p) {
    ConditionOval(p, QRectF(0.5, 2.5, 12, 8));
    PlusBadge(p, QPointF(11.5, 11.5));
}
void NewCompound(QPainter& p) {
    NodeBox(p, QRectF(3.5, 0.5, 10, 7));
    NodeBox(p, QRectF(1.5, 3.5, 10, 7));
    PlusBadge(p, QPointF(11.5, 11.5));
}
void Find(QPainter& p) {
    // The handle is drawn before the lens and begins just inside it, about 4.2 from its centre
    // with a radius of 4.5, so the lens covers the joint.
    Line(p, c::ink, 2.5);
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    Shape(p, c::ink, c::lightBlue, 1.5);
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
}
void Help(QPainter& p) {
    Dot(p, QPointF(8, 8), 7, c::blue, c::blue.darker(130));
    Glyph(p, QRectF(5, 3, 6, 10), "?", c::paper);
}

// One row for each command: its ID, an icon name from the desktop's theme or null where there is
// none, and the function that draws it. The table is filled before main() runs, so GetCatalogArt
// has to work that early too. A new image needs its row here to be found.
const std::vector<CCommandArt> kArt = {
    {ID_FILE_NEW, "document-new", New},
    {ID_FILE_OPEN, "document-open", Open},
    {ID_FILE_SAVE, "document-save", Save},
    {ID_EDIT_CUT, "edit-cut", Cut},
    {ID_EDIT_COPY, "edit-copy", Copy},
    {ID_EDIT_PASTE, "edit-paste", Paste},
    {ID_EDIT_UNDO, "edit-undo", Undo},
    {ID_EDIT_REDO, "edit-redo", Redo},
    {ID_COMMENT, nullptr, Comment},
    {ID_REMINDER, nullptr, Reminder},
    {ID_VIEW_PROJECT, nullptr, ProjectBar},
    {ID_VIEW_OUTPUT, nullptr, OutputBar},
    {ID_FILE_PRINT, "document-print", Print},
    {ID_BACK, nullptr, Back},
    {ID_FORWARD, nullptr, Forward},
    {ID_MAIN, nullptr, Main},
    {ID_INITIAL, nullptr, Initial},
    {ID_FINAL, nullptr, Final},
    {ID_CATCH, nullptr, Catch},
    {ID_ALWAYS, nullptr, Always},
    {ID_SELECT_MODE, nullptr, Select},
    {ID_CONNECTOR_MODE, nullptr, AddConnector},
    {ID_TEXT_MODE, nullptr, AddText},
    {ID_STRAIGHT, nullptr, Straight},
    {ID_COUNTER_CLOCKWISE, nullptr, CounterClockwise},
    {ID_CLOCKWISE, nullptr, Clockwise},
    {ID_INTERRUPT, nullptr, Interrupt},
    // The Variables buttons show the variable kinds as the trees draw them.
    {ID_LOCALS, nullptr, GetCatalogArt(8)},
    {ID_PARAMS, nullptr, GetCatalogArt(5)},
    {ID_GLOBALS, nullptr, GetCatalogArt(6)},
    {ID_CONSTS, nullptr, GetCatalogArt(9)},
    {ID_EXPRESSION, nullptr, Expression},
    {ID_BINDINGS, nullptr, Bindings},
    {ID_BINDING, nullptr, Binding},
    {ID_COMPILE, nullptr, Compile},
    {ID_CONNECT, nullptr, Connect},
    {ID_QUICK_RUN, nullptr, QuickRun},
    {ID_START, nullptr, Start},
    {ID_PAUSE, nullptr, Pause},
    {ID_STOP, nullptr, Stop},
    {ID_SHOW_CURRENT, nullptr, ShowCurrent},
    {ID_STEP, nullptr, Step},
    {ID_STEP_INTO, nullptr, StepInto},
    {ID_STEP_ONE_TICK, nullptr, StepOneTick},
    {ID_RUN_TO_FINAL, nullptr, RunToFinal},
    {ID_BREAKPOINT, nullptr, Breakpoint},
    {ID_ENTITIES_BAR, nullptr, Entities},
    {ID_EXEC_STACK_BAR, nullptr, ExecutionStack},
    {ID_VARIABLES_BAR, nullptr, VariablesBar},
    {ID_BREAKPOINT_LIST, nullptr, BreakpointList},
    {ID_EDIT_DELETE, nullptr, Delete},
    {ID_NEW_RECTANGLE, nullptr, NewRectangle},
    {ID_NEW_CONDITION, nullptr, NewCondition},
    {ID_NEW_COMPOUND, nullptr, NewCompound},
    {ID_EDIT_FIND, "edit-find", Find},
    {ID_HELP, nullptr, Help},
};

}  // namespace

// The reference stays valid for the whole run, as the table is constant and never rebuilt.
const std::vector<CCommandArt>& GetCommandArt() { return kArt; }
