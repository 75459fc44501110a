// Draws the program's icons into app/image/. Not part of the build: run it after changing a
// picture and commit the files it writes. From the top folder of the sources (Qt5Svg from
// libqt5svg5-dev):
//   g++ -fPIC -o /tmp/drawicons tools/icons/drawicons.cpp \
//       $(pkg-config --cflags --libs Qt5Gui Qt5Svg)
//   QT_QPA_PLATFORM=offscreen /tmp/drawicons app/image [/tmp/icons.png]
//   QT_QPA_PLATFORM=offscreen /tmp/drawicons --hicolor packaging/icons
// The optional second argument also writes a contact sheet of every icon at 16, 32 and 48 px
// for checking them by eye. --hicolor writes the installed program icon, the window's icon, in
// the desktop's icon theme layout: PNGs from 16 to 256 px and a scalable SVG.
// Every picture is drawn on a 16 × 16 grid: 1-unit outlines on pixel centres and accents of
// 2 units on whole pixels, so the 32 px PNGs scale down to sharp 16 px tool-bar icons.
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QtMath>
#include <cstdio>
#include <initializer_list>

namespace {

const QColor ink(0x33, 0x41, 0x55);
const QColor accent(0xd5, 0x7d, 0x00);
const QColor alert(0xc6, 0x28, 0x28);
const QColor paper(0xff, 0xff, 0xff);

using Draw = void (*)(QPainter &);

// Round caps reach half the width past the end points, so a 1-unit line from 0.5 to 15.5 covers
// the grid from 0 to 16.
QPen line(const QColor &colour, qreal width = 1)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Joins the points in order. An open path can still be filled, since Qt closes it for the fill,
// but a stroke then leaves out the edge from the last point to the first.
QPainterPath path(std::initializer_list<QPointF> points, bool closed = false)
{
    QPainterPath result;
    for (const QPointF &point : points) {
        if (result.elementCount() == 0)
            result.moveTo(point);
        else
            result.lineTo(point);
    }
    if (closed)
        result.closeSubpath();
    return result;
}

QPainterPath roundRect(qreal x, qreal y, qreal w, qreal h, qreal radius)
{
    QPainterPath result;
    result.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return result;
}

QPainterPath circle(qreal x, qreal y, qreal radius)
{
    QPainterPath result;
    result.addEllipse(QPointF(x, y), radius, radius);
    return result;
}

void stroke(QPainter &p, const QPainterPath &shape, const QColor &colour, qreal width = 1)
{
    p.strokePath(shape, line(colour, width));
}

void fill(QPainter &p, const QPainterPath &shape, const QColor &colour)
{
    p.fillPath(shape, colour);
}

// The fill comes first: the stroke is centred on the edge, and a later fill would cover its inner
// half.
void outline(QPainter &p, const QPainterPath &shape, const QColor &inside = paper)
{
    fill(p, shape, inside);
    stroke(p, shape, ink);
}

// Clears the picture around a badge so that it stays readable where it overlaps.
void cut(QPainter &p, const QPainterPath &shape, qreal margin)
{
    p.save();
    // Clear mode makes the covered pixels transparent whatever the colour, so the black never
    // shows. The pen is centred on the edge, so a width of 2 * margin clears one margin outside
    // the shape. Call this before drawing the badge, or the badge is cleared too.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(shape, Qt::black);
    p.strokePath(shape, line(Qt::black, 2 * margin));
    p.restore();
}

void arrow(QPainter &p, QPointF from, QPointF to, const QColor &colour)
{
    // back is one unit long and points from the tip towards the tail; direction and side are each
    // 4 units, so the barbs lie at 45 degrees to the shaft. From (8, 11) to (8, 1.5) they end at
    // (4, 5.5) and (12, 5.5). The two points must differ, as a line without length has no
    // direction.
    const QLineF back = QLineF(to, from).unitVector();
    const QPointF direction = (back.p2() - back.p1()) * 4;
    const QPointF side(-direction.y(), direction.x());
    stroke(p, path({from, to}), colour, 2);
    stroke(p, path({to + direction + side, to, to + direction - side}), colour, 2);
}

void ring(QPainter &p)
{
    outline(p, circle(8, 8, 6.5));
}

void drawAbout(QPainter &p)
{
    ring(p);
    fill(p, circle(8, 5, 1.1), accent);
    fill(p, roundRect(7, 7, 2, 5, 0.5), accent);
}

void drawHelp(QPainter &p)
{
    ring(p);
    QPainterPath hook;
    hook.moveTo(5.9, 6);
    // The arc's circle has its centre at (8, 6) and a radius of 2.1, so 180 degrees is the point
    // just moved to and no joining line appears. The negative sweep runs clockwise over the top to
    // -55 degrees, at the lower right, from where the line leads down to the middle.
    hook.arcTo(QRectF(5.9, 3.9, 4.2, 4.2), 180, -235);
    hook.lineTo(8, 9.2);
    stroke(p, hook, accent, 2);
    fill(p, circle(8, 11.9, 1.1), accent);
}

QPainterPath star(QPointF centre, qreal outer, qreal inner)
{
    QPainterPath result;
    for (int i = 0; i < 10; ++i) {
        // y grows downwards, so -90 degrees is the top. Ten steps of 36 degrees alternate between
        // tips (even i) and notches (odd i).
        const qreal angle = qDegreesToRadians(-90 + 36.0 * i);
        const qreal radius = i % 2 ? inner : outer;
        const QPointF point = centre + QPointF(qCos(angle), qSin(angle)) * radius;
        if (i == 0)
            result.moveTo(point);
        else
            result.lineTo(point);
    }
    result.closeSubpath();
    return result;
}

void drawActive(QPainter &p)
{
    // The centre sits below the middle because a star reaches less far down than up: with radius
    // 7.2 it spans about 1.4 to 14.4.
    outline(p, star(QPointF(8, 8.6), 7.2, 3.0), accent);
}

void drawCalculate(QPainter &p)
{
    outline(p, roundRect(2.5, 0.5, 11, 15, 1.5));
    fill(p, roundRect(4, 2, 8, 3, 0.5), accent);
    // Keys are 2 units wide and 3 apart, so the columns run from 4 to 12, flush with the display
    // above.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            fill(p, roundRect(4 + 3 * column, 7 + 3 * row, 2, 2, 0.4), ink);
    }
}

void drawChart(QPainter &p)
{
    stroke(p, path({{1.5, 1.5}, {1.5, 14.5}, {14.5, 14.5}}), ink);
    stroke(p, path({{4, 11}, {7, 7}, {10, 9}, {14, 3}}), accent, 2);
}

void drawClose(QPainter &p)
{
    QPainterPath arc;
    // arcMoveTo() starts the path on the arc; otherwise arcTo() would first draw a line from the
    // origin. Going 290 degrees clockwise from 55 ends at 125, which leaves a gap of 70 degrees
    // centred on the top for the bar.
    arc.arcMoveTo(QRectF(2, 2.5, 12, 12), 55);
    arc.arcTo(QRectF(2, 2.5, 12, 12), 55, -290);
    stroke(p, arc, ink, 2);
    stroke(p, path({{8, 1.5}, {8, 7.5}}), accent, 2);
}

void drawExit(QPainter &p)
{
    // The frame is open on the right between 4.5 and 11.5, so the arrow's shaft passes through
    // without crossing a line.
    stroke(
        p, path({{9.5, 4.5}, {9.5, 1.5}, {1.5, 1.5}, {1.5, 14.5}, {9.5, 14.5}, {9.5, 11.5}}), ink);
    arrow(p, QPointF(5, 8), QPointF(14.5, 8), accent);
}

// A plug on the left whose pins end at pinsEnd, and a socket on the right from socketLeft; an
// empty socket shows the slots the pins go into.
void plug(QPainter &p, qreal pinsEnd, qreal socketLeft, const QColor &socket)
{
    // The body is 4 units wide and the pins stand out 2 units from it. With pinsEnd 7 the body
    // covers 1 to 5 and the pins end at 7, their round caps included.
    const qreal bodyRight = pinsEnd - 2;
    stroke(p, path({{0.5, 8.5}, {bodyRight - 4, 8.5}}), ink);
    stroke(p, path({{bodyRight, 6.5}, {pinsEnd - 0.5, 6.5}}), ink);
    stroke(p, path({{bodyRight, 10.5}, {pinsEnd - 0.5, 10.5}}), ink);
    fill(p, roundRect(bodyRight - 4, 5, 4, 7, 1), ink);
    QPainterPath socketShape = roundRect(socketLeft, 4, 4, 9, 1);
    // The slots are centred on 6.5 and 10.5, the heights of the pins. They are subtracted from the
    // shape, not painted over it, so the background shows through. When the pins reach into the
    // socket there are no slots, and the socket, filled after the pins, hides their ends.
    if (pinsEnd < socketLeft) {
        QPainterPath holes;
        holes.addRect(socketLeft, 6, 2, 1);
        holes.addRect(socketLeft, 10, 2, 1);
        socketShape = socketShape.subtracted(holes);
    }
    fill(p, socketShape, socket);
    stroke(p, path({{socketLeft + 4, 8.5}, {15.5, 8.5}}), ink);
}

void drawConnect(QPainter &p)
{
    plug(p, 10, 9, accent);
}

void drawDisconnect(QPainter &p)
{
    plug(p, 7, 11, ink);
}

void drawDelete(QPainter &p)
{
    stroke(p, path({{6.5, 3.5}, {6.5, 1.5}, {9.5, 1.5}, {9.5, 3.5}}), alert);
    // The bin is filled as a closed shape but stroked open, because the lid line at 3.5 draws its
    // upper edge.
    fill(p, path({{3.5, 3.5}, {4.5, 14.5}, {11.5, 14.5}, {12.5, 3.5}}, true), paper);
    stroke(p, path({{3.5, 3.5}, {4.5, 14.5}, {11.5, 14.5}, {12.5, 3.5}}), alert);
    stroke(p, path({{1.5, 3.5}, {14.5, 3.5}}), alert);
    stroke(p, path({{6.5, 6.5}, {6.5, 11.5}}), alert);
    stroke(p, path({{9.5, 6.5}, {9.5, 11.5}}), alert);
}

void drawDocumentation(QPainter &p)
{
    // The last curve returns to (8, 4), so the outline is complete without closing it. The spine
    // and the text lines must follow outline(), whose fill would hide them.
    QPainterPath book;
    book.moveTo(8, 4);
    book.quadTo(5, 2.3, 1.5, 2.5);
    book.lineTo(1.5, 12.5);
    book.quadTo(5, 12.3, 8, 14);
    book.quadTo(11, 12.3, 14.5, 12.5);
    book.lineTo(14.5, 2.5);
    book.quadTo(11, 2.3, 8, 4);
    outline(p, book);
    stroke(p, path({{8, 4}, {8, 14}}), ink);
    for (qreal y : {5.5, 8.5}) {
        stroke(p, path({{3.5, y}, {5.5, y}}), accent);
        stroke(p, path({{10.5, y}, {12.5, y}}), accent);
    }
}

// Shared by export and import, which differ in the arrow. The sides rise to 9.5 and the base lies
// at 14.5, so an arrow ending at 11 stays clear of the base.
void tray(QPainter &p)
{
    stroke(p, path({{1.5, 9.5}, {1.5, 14.5}, {14.5, 14.5}, {14.5, 9.5}}), ink);
}

void drawExport(QPainter &p)
{
    tray(p);
    arrow(p, QPointF(8, 11), QPointF(8, 1.5), accent);
}

void drawImport(QPainter &p)
{
    tray(p);
    arrow(p, QPointF(8, 1), QPointF(8, 11), accent);
}

void drawFunction(QPainter &p)
{
    // Reads as f(x): the curved stem with its crossbar, two brackets made of straight pieces, and
    // the x in the accent colour.
    QPainterPath f;
    f.moveTo(7, 2.5);
    f.cubicTo(5.2, 1.7, 4.6, 2.8, 4.4, 4.5);
    f.lineTo(3.6, 12.5);
    f.cubicTo(3.4, 14.2, 2.6, 14.5, 1.5, 14);
    stroke(p, f, ink, 1.5);
    stroke(p, path({{2.5, 6.5}, {6.5, 6.5}}), ink, 1.5);
    stroke(p, path({{9.5, 4.5}, {8.5, 6}, {8.5, 11}, {9.5, 12.5}}), ink);
    stroke(p, path({{13.5, 4.5}, {14.5, 6}, {14.5, 11}, {13.5, 12.5}}), ink);
    stroke(p, path({{10.3, 6.8}, {12.7, 10.2}}), accent, 1.5);
    stroke(p, path({{12.7, 6.8}, {10.3, 10.2}}), accent, 1.5);
}

void drawItem(QPainter &p)
{
    // Upper edges of the four bars; a smaller value is a taller bar, as y grows downwards. Bars
    // are 3 units wide and share their edges, so neighbouring outlines fall on the same line
    // instead of doubling it. The base line comes last, over their lower ends.
    const qreal tops[] = {10.5, 5.5, 2.5, 7.5};
    for (int i = 0; i < 4; ++i)
        outline(p,
            path({{1.5 + 3 * i, 14.5}, {1.5 + 3 * i, tops[i]}, {4.5 + 3 * i, tops[i]},
                     {4.5 + 3 * i, 14.5}},
                true),
            accent);
    stroke(p, path({{0.5, 14.5}, {15.5, 14.5}}), ink);
}

void drawLive(QPainter &p)
{
    fill(p, circle(8, 8, 2), accent);
    for (qreal radius : {4.5, 7.0}) {
        const QRectF box(8 - radius, 8 - radius, 2 * radius, 2 * radius);
        // Each arc spans 80 degrees centred on the horizontal: -40 to 40 on the right and 140 to
        // 220 on the left.
        for (qreal start : {-40.0, 140.0}) {
            QPainterPath arc;
            arc.arcMoveTo(box, start);
            arc.arcTo(box, start, 80);
            stroke(p, arc, ink, 1.5);
        }
    }
}

void drawMeasure(QPainter &p)
{
    outline(p, roundRect(0.5, 4.5, 15, 7, 1), accent);
    // Ticks stand 2 units apart from 3.5 to 13.5, long ones for even i and short ones for odd i.
    for (int i = 0; i < 6; ++i) {
        const qreal x = 3.5 + 2 * i;
        stroke(p, path({{x, 5}, {x, i % 2 ? 6.5 : 8.5}}), ink);
    }
}

// The upper right corner is cut off over 3 units. Code that draws the fold has to use the same
// measure: drawNew has its right edge at 11.5 and so folds at 8.5.
QPainterPath document(qreal left, qreal right)
{
    return path({{left, 1.5}, {right - 3, 1.5}, {right, 4.5}, {right, 14.5}, {left, 14.5}}, true);
}

void drawNew(QPainter &p)
{
    outline(p, document(2.5, 11.5));
    stroke(p, path({{8.5, 1.5}, {8.5, 4.5}, {11.5, 4.5}}), ink);
    QPainterPath plus;
    plus.addRect(11, 8, 2, 8);
    plus.addRect(8, 11, 8, 2);
    // The bars overlap in the middle, which the default odd-even rule would leave as a hole.
    // simplified() merges them into one outline for cut(), which must run before the plus is
    // filled.
    plus.setFillRule(Qt::WindingFill);
    cut(p, plus.simplified(), 1);
    fill(p, plus, accent);
}

void drawOptions(QPainter &p)
{
    QPainterPath gear;
    const QPointF centre(8, 8);
    // Eight teeth, 45 degrees apart and offset by half a step so that gaps face up, down, left and
    // right. The four corners are angles from the tooth's middle with their radii: tooth 0 rises
    // from 7.5 to 13.5 degrees and falls from 31.5 to 37.5. The straight line to the next tooth,
    // starting at 52.5, forms the gap.
    for (int tooth = 0; tooth < 8; ++tooth) {
        const qreal middle = 45.0 * tooth + 22.5;
        const struct
        {
            qreal angle;
            qreal radius;
        } corners[] = {{-15, 5.2}, {-9, 7.4}, {9, 7.4}, {15, 5.2}};
        for (const auto &corner : corners) {
            const qreal angle = qDegreesToRadians(middle + corner.angle);
            const QPointF point = centre + QPointF(qCos(angle), qSin(angle)) * corner.radius;
            if (gear.elementCount() == 0)
                gear.moveTo(point);
            else
                gear.lineTo(point);
        }
    }
    gear.closeSubpath();
    // The default odd-even rule turns the circle inside the gear into a transparent hole.
    gear.addEllipse(centre, 2.2, 2.2);
    fill(p, gear, ink);
}

void drawPcDownload(QPainter &p)
{
    outline(p, roundRect(0.5, 1.5, 15, 10, 1));
    stroke(p, path({{8, 12}, {8, 14.5}}), ink);
    stroke(p, path({{4.5, 14.5}, {11.5, 14.5}}), ink);
    arrow(p, QPointF(8, 3), QPointF(8, 9.5), accent);
}

void drawPicture(QPainter &p)
{
    outline(p, roundRect(0.5, 2.5, 15, 11, 1));
    fill(p, circle(11.5, 6.5, 1.5), accent);
    // The hills stop at 1, 13 and 15, the inner edges of the frame line.
    fill(p, path({{1, 13}, {6, 7}, {9.5, 10.5}, {11, 9}, {15, 13}}, true), ink);
}

void drawPlay(QPainter &p)
{
    const QPainterPath triangle = path({{4, 2}, {13.5, 8}, {4, 14}}, true);
    fill(p, triangle, accent);
    // Stroking in the fill's own colour rounds the corners and widens the triangle by half a unit.
    stroke(p, triangle, accent);
}

void drawPrint(QPainter &p)
{
    // Order matters: the printer's body covers the lower end of the sheet going in, and the sheet
    // coming out covers the body's lower edge.
    outline(p, roundRect(4.5, 0.5, 7, 5, 0.5));
    outline(p, roundRect(0.5, 4.5, 15, 7, 1));
    fill(p, roundRect(11, 6, 2, 2, 0.6), accent);
    outline(p, roundRect(4.5, 9.5, 7, 5.5, 0.5));
    stroke(p, path({{6.5, 12}, {9.5, 12}}), ink);
}

void drawRename(QPainter &p)
{
    p.save();
    // The pencil is drawn lying along the x axis around the origin with its tip at -7.5. Moving
    // the origin to the centre before turning makes it rotate about the middle of the icon; -45
    // degrees is counterclockwise, so the tip lands at the lower left, near (2.7, 13.3).
    p.translate(8, 8);
    p.rotate(-45);
    outline(p, path({{-3.5, -2}, {5.5, -2}, {5.5, 2}, {-3.5, 2}}, true), accent);
    outline(p, path({{-3.5, -2}, {-7.5, 0}, {-3.5, 2}}, true));
    fill(p, path({{-6.3, -0.6}, {-7.5, 0}, {-6.3, 0.6}}, true), ink);
    outline(p, roundRect(5.5, -2, 2, 4, 0.5), ink);
    p.restore();
}

void drawRom(QPainter &p)
{
    // Pins are drawn right across, and the body then covers their middle, leaving stubs on both
    // sides.
    for (int pin = 0; pin < 4; ++pin) {
        const qreal y = 3.5 + 3 * pin;
        stroke(p, path({{1.5, y}, {14.5, y}}), ink);
    }
    fill(p, roundRect(4, 1, 8, 14, 1), ink);
    fill(p, circle(6, 4, 1), accent);
}

void drawSave(QPainter &p)
{
    outline(p, path({{1.5, 1.5}, {12, 1.5}, {14.5, 4}, {14.5, 14.5}, {1.5, 14.5}}, true));
    // Left open at the top, where the case's own outline already runs.
    outline(p, path({{4.5, 1.5}, {4.5, 5.5}, {10.5, 5.5}, {10.5, 1.5}}));
    fill(p, roundRect(3, 9, 10, 6, 0.5), accent);
    // The label reaches down to 15 and covers part of the lower edge, so the outline is drawn
    // again on top.
    stroke(p, path({{1.5, 1.5}, {12, 1.5}, {14.5, 4}, {14.5, 14.5}, {1.5, 14.5}}, true), ink);
}

void drawStop(QPainter &p)
{
    fill(p, roundRect(3, 3, 10, 10, 1.5), alert);
}

void drawTable(QPainter &p)
{
    outline(p, roundRect(0.5, 2.5, 15, 12, 0.5));
    p.fillRect(QRectF(1, 3, 14, 3.5), accent);
    for (qreal x : {5.5, 10.5})
        stroke(p, path({{x, 2.5}, {x, 14.5}}), ink);
    // The line at 6.5 also covers the lower edge of the header band, which ends there.
    for (qreal y : {6.5, 10.5})
        stroke(p, path({{0.5, y}, {15.5, y}}), ink);
    stroke(p, roundRect(0.5, 2.5, 15, 12, 0.5), ink);
}

void drawText(QPainter &p)
{
    fill(p, roundRect(2, 1, 12, 2, 0.5), ink);
    fill(p, roundRect(7, 1, 2, 11, 0.5), ink);
    fill(p, roundRect(5, 11, 6, 1, 0.5), ink);
    stroke(p, path({{2.5, 14.5}, {13.5, 14.5}}), accent);
}

// The gauge: a hand-held unit with its display, cabled to a probe standing on a coated part.
void gauge(QPainter &p, const QColor &body, const QColor &screen, const QColor &lines)
{
    fill(p, roundRect(1, 1, 8, 14, 1.5), body);
    fill(p, roundRect(2, 2, 6, 5, 0.5), screen);
    fill(p, roundRect(2, 9, 2, 2, 0.6), screen);
    fill(p, roundRect(6, 9, 2, 2, 0.6), screen);
    QPainterPath cable;
    // Runs from the unit's right edge at 9 to the top of the probe at (13, 6); move either shape
    // and these points must follow. The probe's point ends at 13, where the coating begins.
    cable.moveTo(9, 3.5);
    cable.cubicTo(12.5, 2.5, 13.2, 3.5, 13, 6);
    stroke(p, cable, lines);
    fill(p, roundRect(12, 6, 2, 6, 0.5), lines);
    fill(p, path({{12, 12}, {14, 12}, {13, 13}}, true), lines);
    p.fillRect(QRectF(10, 13, 6, 1), accent);
    p.fillRect(QRectF(10, 14, 6, 1), lines);
}

void drawApp(QPainter &p)
{
    gauge(p, ink, accent, ink);
}

void drawAppVariant(QPainter &p)
{
    gauge(p, accent, paper, ink);
}

struct Icon
{
    const char *name;
    Draw draw;
};

// The name is the file name without its suffix. main() writes these as 32 px PNGs and writeSheet()
// reads them back by the same name, so a new row here is enough to add a picture to both.
const Icon pictures[] = {
    {"about", drawAbout},
    {"active", drawActive},
    {"calculate", drawCalculate},
    {"chart", drawChart},
    {"close", drawClose},
    {"connect", drawConnect},
    {"delete", drawDelete},
    {"disconnect", drawDisconnect},
    {"documentation", drawDocumentation},
    {"exit", drawExit},
    {"export", drawExport},
    {"function", drawFunction},
    {"help", drawHelp},
    {"import", drawImport},
    {"item", drawItem},
    {"live", drawLive},
    {"measure", drawMeasure},
    {"new", drawNew},
    {"options", drawOptions},
    {"pcdownload", drawPcDownload},
    {"picture", drawPicture},
    {"play", drawPlay},
    {"print", drawPrint},
    {"rename", drawRename},
    {"rom", drawRom},
    {"save", drawSave},
    {"stop", drawStop},
    {"table", drawTable},
    {"text", drawText},
};

// Written as ICO files instead of PNGs. Two drawings serve four names.
const Icon programIcons[] = {
    {"app", drawApp},
    {"app2", drawAppVariant},
    {"KESTRA", drawApp},
    {"KESTRA2", drawAppVariant},
};

// writeIco() stores a size in one byte, so values up to 255 fit as they are. writeSheet() looks
// for these same three sizes.
const int icoSizes[] = {16, 32, 48};

QImage render(Draw draw, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The divisor is floating point so that sizes between multiples of 16 work: 24 px gives a
    // factor of 1.5, where integer division would give 1.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    p.end();
    // Painting uses premultiplied alpha; the result is converted to straight alpha, the form that
    // PNG files hold.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// One icon image as a 32-bit DIB with its AND mask, the form every ICO reader accepts.
QByteArray dib(const QImage &image)
{
    // The image must be square, as its width serves as the height too.
    const int size = image.width();
    // The mask has one bit a pixel, and its rows are padded to 4 bytes: 16 and 32 px need 4 bytes
    // a row, 48 px needs 8.
    const int maskStride = (size + 31) / 32 * 4;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The header gives twice the height because it counts the colour rows and the mask rows
    // together. For 16 px the data size is 1024 + 64 = 1088 bytes, and with the 40-byte header the
    // whole image takes 1128.
    out << quint32(40) << qint32(size) << qint32(2 * size) << quint16(1) << quint16(32)
        << quint32(0) << quint32(size * size * 4 + maskStride * size) << qint32(0) << qint32(0)
        << quint32(0) << quint32(0);
    // A positive height means that rows are stored from the bottom up, here and in the mask below.
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel))
                << quint8(qAlpha(pixel));
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < size; ++x) {
            // A set bit marks a fully transparent pixel, with the leftmost pixel in the highest
            // bit: x = 10 sets 0x20 in byte 1.
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        // Raw, because streaming a QByteArray with << would put its length in front.
        out.writeRawData(row.constData(), row.size());
    }
    return data;
}

// Qt's ico writer stores a single image; Windows wants all three sizes in one file.
bool writeIco(const QString &fileName, Draw draw)
{
    QVector<QByteArray> images;
    for (int size : icoSizes)
        images.append(dib(render(draw, size)));
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());
    // Image data starts after the 6-byte header and one 16-byte entry an image, at 54 for three.
    // The 16 px image takes 1128 bytes, so the next begins at 1182. The images must be written
    // below in the order of their entries for these offsets to hold.
    quint32 offset = 6 + 16 * images.size();
    for (int i = 0; i < images.size(); ++i) {
        out << quint8(icoSizes[i]) << quint8(icoSizes[i]) << quint8(0) << quint8(0) << quint16(1)
            << quint16(32) << quint32(images[i].size()) << quint32(offset);
        offset += images[i].size();
    }
    for (const QByteArray &image : images)
        out.writeRawData(image.constData(), image.size());
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Gives a null image when the file cannot be read or holds no image of that width.
QImage readIcoImage(const QString &fileName, int size)
{
    QImageReader reader(fileName);
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        const QImage image = reader.read();
        if (image.width() == size)
            return image;
    }
    return QImage();
}

// Each icon as the tool bar shows it (the PNG scaled to 16 px), at 32 and 48 px, and its 16 px
// form magnified, on white and on a grey tool-bar background.
bool writeSheet(const QString &folder, const QString &fileName)
{
    const int columns = 3;
    const int cellWidth = 250;
    const int cellHeight = 92;
    const int count = int(std::size(pictures) + std::size(programIcons));
    // Rounds the number of rows up: 33 icons in 3 columns need 35 / 3 = 11 rows, or 1012 px.
    QImage sheet(
        columns * cellWidth, (count + columns - 1) / columns * cellHeight, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    int index = 0;
    auto place = [&](const QString &name, const QImage &small, const QImage &large,
                     const QImage &largest) {
        // Cells fill row by row: index 4 lies in column 1 of row 1, at (250, 92). place() advances
        // index itself, so the second loop carries on where the first stopped.
        const QPoint origin(index % columns * cellWidth, index / columns * cellHeight);
        ++index;
        p.setPen(Qt::black);
        p.drawText(origin + QPoint(4, 12), name);
        p.fillRect(QRect(origin + QPoint(2, 16), QSize(44, 72)), QColor(0xe4, 0xe4, 0xe4));
        p.drawImage(origin + QPoint(8, 20), small);
        p.drawImage(origin + QPoint(8, 44), large);
        p.drawImage(origin + QPoint(54, 20), small);
        p.drawImage(origin + QPoint(54, 40), large);
        // The PNG pictures have no 48 px form and pass a null image here.
        if (!largest.isNull())
            p.drawImage(origin + QPoint(90, 20), largest);
        // The default scaling does not smooth, so each pixel appears as a 4 × 4 block.
        p.drawImage(origin + QPoint(150, 20), small.scaled(64, 64));
        p.setPen(QColor(0xdd, 0xdd, 0xdd));
        p.drawRect(QRect(origin + QPoint(150, 20), QSize(64, 64)));
    };
    for (const Icon &icon : pictures) {
        const QImage image(QDir(folder).filePath(QString::fromLatin1(icon.name) + ".png"));
        place(icon.name, image.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation), image,
            QImage());
    }
    for (const Icon &icon : programIcons) {
        const QString ico = QDir(folder).filePath(QString::fromLatin1(icon.name) + ".ico");
        place(icon.name, readIcoImage(ico, 16), readIcoImage(ico, 32), readIcoImage(ico, 48));
    }
    p.end();
    return sheet.save(fileName);
}

bool writeHicolor(const QString &folder, Draw draw)
{
    const QString name = QStringLiteral("t3861");
    const QDir root(folder + QStringLiteral("/hicolor"));
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Both %1 are replaced by the same size, giving a folder such as 16x16/apps.
        const QString apps = QStringLiteral("%1x%1/apps").arg(size);
        // ok is tested last so that one failed size does not keep the others from being written.
        ok = root.mkpath(apps) && render(draw, size).save(root.filePath(apps + '/' + name + ".png"))
            && ok;
    }
    if (!root.mkpath(QStringLiteral("scalable/apps")))
        return false;
    QSvgGenerator svg;
    svg.setFileName(root.filePath(QStringLiteral("scalable/apps/") + name + ".svg"));
    // Size and view box equal the drawing grid, so the drawing needs no scaling here, unlike in
    // render().
    svg.setSize(QSize(16, 16));
    svg.setViewBox(QRect(0, 0, 16, 16));
    svg.setTitle(QStringLiteral("T3861"));
    QPainter p(&svg);
    draw(p);
    // end() completes the SVG and comes first, so that it runs even when a PNG has failed.
    return p.end() && ok;
}

} // namespace

int main(int argc, char *argv[])
{
    // Needed before any text is painted, as writeSheet() does with the icon names.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr,
            "usage: drawicons <image folder> [contact sheet.png]\n"
            "       drawicons --hicolor <folder>\n");
        return 2;
    }
    // This mode writes the theme icons alone and leaves the pictures and ICO files untouched.
    if (argc == 3 && QByteArray(argv[1]) == "--hicolor") {
        const bool written = writeHicolor(QString::fromLocal8Bit(argv[2]), drawAppVariant);
        if (!written)
            std::fprintf(stderr, "drawicons: could not write every file\n");
        return written ? 0 : 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    // Drawn and saved before ok is looked at, so a failure does not stop the remaining files; it
    // shows in the exit code.
    for (const Icon &icon : pictures)
        ok = render(icon.draw, 32).save(folder.filePath(QString::fromLatin1(icon.name) + ".png"))
            && ok;
    for (const Icon &icon : programIcons)
        ok = writeIco(folder.filePath(QString::fromLatin1(icon.name) + ".ico"), icon.draw) && ok;
    // Must come after both loops, since the sheet is made from the files they have just written.
    if (argc > 2)
        ok = writeSheet(folder.path(), QString::fromLocal8Bit(argv[2])) && ok;
    if (!ok)
        std::fprintf(stderr, "drawicons: could not write every file\n");
    return ok ? 0 : 1;
}
