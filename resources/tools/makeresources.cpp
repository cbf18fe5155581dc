// Draws the client's pictures and writes the agreement documents. The outputs are
// committed; run this again (target zq_makeresources) after changing a drawing:
//   QT_QPA_PLATFORM=offscreen <build>/bin/zq_makeresources <source>/resources
#include "gifwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// These colours are shared by the drawings below. kBlue is also the end colour of the loading
// GIF's palette, so changing it recolours both the PNGs and the animation on the next run.
const QColor kBlue(0x00, 0x6F, 0xFF);
const QColor kBlueHover(0x1A, 0x8C, 0xFF);
const QColor kText(0x33, 0x33, 0x33);
const QColor kGrey(0x66, 0x66, 0x66);
const QColor kBorder(0xCA, 0xCA, 0xCA);
const QColor kDot(0xC5, 0xC5, 0xC5);

// Set once in main() before anything is drawn; save() and writeLoadingGif() build their paths from
// it.
QString g_imageDir;
// Failed writes are counted instead of ending the run, so one bad file does not stop the others.
// main() turns a count above zero into exit code 1.
int g_failures = 0;

QImage canvas(int w, int h)
{
    // A new QImage holds uninitialised memory, so the fill is what makes the untouched parts of a
    // picture transparent. Premultiplied ARGB is the alpha format QPainter blends into most
    // directly.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void save(const QImage& img, const QString& name)
{
    const QString path = g_imageDir + QLatin1Char('/') + name;
    // The format is passed explicitly, so it follows this test alone: a name ending in ".ico"
    // gives an icon, and other names give PNG data whatever their extension.
    const char* format = name.endsWith(QLatin1String(".ico")) ? "ICO" : "PNG";
    if (!img.save(path, format)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
}

// Each picture is drawn twice: at its size, and at twice its size as "name@2x.png", which
// Qt takes instead on displays scaled above 100 % so that pictures stay sharp there.
void draw(const QString& name, int w, int h, const std::function<void(QPainter&)>& paint)
{
    // The callback runs once per scale and must therefore draw the same thing each time. It keeps
    // using unscaled coordinates: for a 12 × 12 picture the second pass has a 24 × 24 image, and
    // p.scale(2, 2) maps the point (6, 6) to pixel (12, 12).
    for (int scale : {1, 2}) {
        QImage img = canvas(w * scale, h * scale);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        paint(p);
        // The painter has to let go of the image before it is written out.
        p.end();
        QString file = name;
        if (scale > 1)
            file.insert(name.lastIndexOf(QLatin1Char('.')), QStringLiteral("@%1x").arg(scale));
        save(img, file);
    }
}

QPen pen(const QColor& c, qreal width)
{
    // Round caps reach half the pen width beyond the end points, so callers have to keep lines at
    // least that far from the picture's edge or the ends are cut off.
    QPen pn(c, width);
    pn.setCapStyle(Qt::RoundCap);
    pn.setJoinStyle(Qt::RoundJoin);
    return pn;
}

// The mark: a blue rounded square with a white camera lens and an island wave.
void drawMark(QPainter& p, const QRectF& r)
{
    // With no pen the gradient fills exactly r; an outline would spill half its width over the
    // edge.
    p.setPen(Qt::NoPen);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kBlueHover);
    g.setColorAt(1, kBlue);
    p.setBrush(g);
    p.drawRoundedRect(r, r.width() * 0.22, r.height() * 0.22);
    // Everything inside the mark is placed in tenths of the width, vertical offsets included, so r
    // is expected to be square. For the 60-unit icon u is 6, which puts the camera body at 12 to
    // 37.2 across and the lens from 39 on, leaving a gap of 1.8 between them.
    const qreal u = r.width() / 10.0;
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(r.left() + 2 * u, r.top() + 3 * u, 4.2 * u, 3.6 * u), u * 0.8, u * 0.8);
    QPolygonF lens;
    lens << QPointF(r.left() + 6.5 * u, r.top() + 4.4 * u) << QPointF(r.left() + 8.2 * u, r.top() + 3.4 * u)
         << QPointF(r.left() + 8.2 * u, r.top() + 6.2 * u) << QPointF(r.left() + 6.5 * u, r.top() + 5.2 * u);
    p.drawPolygon(lens);
    // The wave's line scales with the mark but never gets thinner than one unit, which would fade
    // under antialiasing. A side of 24 gives u = 2.4 and a width of 1.44; the floor takes over
    // below a side of about 16.7.
    p.setPen(pen(Qt::white, qMax<qreal>(1.0, u * 0.6)));
    p.setBrush(Qt::NoBrush);
    QPainterPath wave;
    wave.moveTo(r.left() + 2 * u, r.top() + 8 * u);
    wave.cubicTo(r.left() + 3.5 * u, r.top() + 7 * u, r.left() + 5 * u, r.top() + 9 * u, r.left() + 8.2 * u,
                 r.top() + 7.6 * u);
    p.drawPath(wave);
}

void drawLogo(const QString& name, int w, int h, int fontPx)
{
    draw(name, w, h, [&](QPainter& p) {
        // The mark is a square as high as the picture, and the text gets what is left after a gap
        // of a fifth of the height. For 260 × 64 the text starts at 76.8 and has 183.2 units,
        // enough for five characters of 30 pixels.
        const qreal side = h;
        drawMark(p, QRectF(0, 0, side, side));
        // A font size of zero or less leaves the mark alone, as smallLogo.png needs, being only as
        // wide as it is high.
        if (fontPx <= 0)
            return;
        // Qt substitutes another font when this one is not installed, so the pictures with text
        // can come out differently on another machine.
        QFont f(QStringLiteral("WenQuanYi Micro Hei"));
        f.setPixelSize(fontPx);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kText);
        p.drawText(QRectF(side + h * 0.2, 0, w - side - h * 0.2, h), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("澄屿云会议"));
    });
}

void drawCheckBox(bool checked)
{
    draw(checked ? QStringLiteral("checkboxChecked.png") : QStringLiteral("checkboxUnchecked.png"), 14, 14,
         [&](QPainter& p) {
             // The checked box is a borderless fill and covers the full 14 units, so it has the
             // same outer size as the outlined one.
             if (checked) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(kBlue);
                 p.drawRoundedRect(QRectF(0, 0, 14, 14), 2, 2);
                 p.setPen(pen(Qt::white, 1.6));
                 p.drawPolyline(QPolygonF() << QPointF(3.2, 7.2) << QPointF(6, 10) << QPointF(10.8, 4.2));
             } else {
                 p.setPen(QPen(kBorder, 1));
                 p.setBrush(Qt::white);
                 // A one-unit pen is centred on its path. Insetting by 0.5 puts the border on
                 // whole pixels, from 0 to 1 and from 13 to 14; without it the line would straddle
                 // pixels, look blurred and be clipped at the edge.
                 p.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 2, 2);
             }
         });
}

void drawRadio(bool checked)
{
    draw(checked ? QStringLiteral("radioButtonChecked.png") : QStringLiteral("radioButtonUnchecked.png"), 14,
         14, [&](QPainter& p) {
             // The ring is inset by 0.5 for the same reason as the check box border. Both states
             // share its geometry, so switching changes the colour and adds the dot without moving
             // the outline.
             p.setPen(QPen(checked ? kBlue : kBorder, 1));
             p.setBrush(Qt::white);
             p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
             if (checked) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(kBlue);
                 // The dot spans 3.5 to 10.5 on both axes, which centres it on (7, 7) like the
                 // ring.
                 p.drawEllipse(QRectF(3.5, 3.5, 7, 7));
             }
         });
}

void drawChevron(const QString& name, int w, int h, const QColor& c, bool up, qreal width)
{
    draw(name, w, h, [&](QPainter& p) {
        p.setPen(pen(c, width));
        // The margin equals the line width: half of it is taken by the round caps and the other
        // half stays clear. For 12 × 12 with width 1.5 the downward chevron runs (1.5, 1.5), (6,
        // 10.5), (10.5, 1.5).
        const qreal m = width;
        if (up)
            p.drawPolyline(QPolygonF() << QPointF(m, h - m) << QPointF(w / 2.0, m) << QPointF(w - m, h - m));
        else
            p.drawPolyline(QPolygonF() << QPointF(m, m) << QPointF(w / 2.0, h - m) << QPointF(w - m, m));
    });
}

void drawTriangle(const QString& name, int w, int h, const QColor& c, bool up)
{
    draw(name, w, h, [&](QPainter& p) {
        // Without a pen the triangle can touch all four edges and not be clipped. At 8 × 5 the
        // upward one is (0, 5), (4, 0), (8, 5), as y grows downwards.
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        QPolygonF t;
        if (up)
            t << QPointF(0, h) << QPointF(w / 2.0, 0) << QPointF(w, h);
        else
            t << QPointF(0, 0) << QPointF(w, 0) << QPointF(w / 2.0, h);
        p.drawPolygon(t);
    });
}

void drawCalendar(const QString& name, const QColor& c)
{
    draw(name, 16, 16, [&](QPainter& p) {
        p.setPen(pen(c, 1.2));
        p.setBrush(Qt::NoBrush);
        // The body covers 1.5 to 14.5 across and 2.5 to 14.5 down. The two short strokes begin
        // above it, at y = 1, and cross its top edge like binding rings.
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 1.5, 1.5);
        p.drawLine(QPointF(1.5, 6), QPointF(14.5, 6));
        p.drawLine(QPointF(5, 1), QPointF(5, 4));
        p.drawLine(QPointF(11, 1), QPointF(11, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // The day squares start at x = 4, 7, 10 and y = 8, 11. The last one ends at (11.8, 12.8),
        // which keeps it clear of the outline.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(4 + col * 3, 8 + row * 3, 1.8, 1.8));
    });
}

void drawQrGlyph(QPainter& p, const QRectF& r, const QColor& c)
{
    // The glyph is laid out on a grid of 7 × 7 cells measured from the width alone, so r should be
    // square. Widths divisible by 7 give whole-unit cells: 21 gives 3 and 56 gives 8.
    const qreal u = r.width() / 7.0;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Each finder is painted from the outside in: a block of 3 × 3 cells, a white square inset by
    // 0.6 of a cell, then one cell in the middle. The white is real paint, so the holes stay white
    // on a tinted background, while the gaps between the cells let it show through.
    auto finder = [&](qreal x, qreal y) {
        p.setBrush(c);
        p.drawRect(QRectF(x, y, 3 * u, 3 * u));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(x + u * 0.6, y + u * 0.6, 1.8 * u, 1.8 * u));
        p.setBrush(c);
        p.drawRect(QRectF(x + u, y + u, u, u));
    };
    finder(r.left(), r.top());
    finder(r.left() + 4 * u, r.top());
    finder(r.left(), r.top() + 4 * u);
    // These single cells form an X in the lower right 3 × 3 block, the one corner that has no
    // finder.
    p.setBrush(c);
    p.drawRect(QRectF(r.left() + 4 * u, r.top() + 4 * u, u, u));
    p.drawRect(QRectF(r.left() + 6 * u, r.top() + 4 * u, u, u));
    p.drawRect(QRectF(r.left() + 5 * u, r.top() + 5 * u, u, u));
    p.drawRect(QRectF(r.left() + 4 * u, r.top() + 6 * u, u, u));
    p.drawRect(QRectF(r.left() + 6 * u, r.top() + 6 * u, u, u));
}

void drawPcGlyph(QPainter& p, const QRectF& r, const QColor& c)
{
    // The line width follows the size of the glyph, about 1.7 for the 20-unit one in the corner
    // tab.
    p.setPen(pen(c, r.width() / 12));
    p.setBrush(Qt::NoBrush);
    // The screen takes the height from 8 % to 70 %, the stand continues from there to 90 %, and
    // the foot spans the middle half of the width. The stand has to start at the screen's lower
    // edge, so both fractions change together.
    p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.08, r.width(), r.height() * 0.62), 2, 2);
    p.drawLine(QPointF(r.center().x(), r.top() + r.height() * 0.7),
               QPointF(r.center().x(), r.bottom() - r.height() * 0.1));
    p.drawLine(QPointF(r.left() + r.width() * 0.25, r.bottom() - r.height() * 0.1),
               QPointF(r.right() - r.width() * 0.25, r.bottom() - r.height() * 0.1));
}

// A corner tab (top right triangle) that switches between QR and account sign-in.
void drawCorner(const QString& name, bool qr)
{
    draw(name, 52, 52, [&](QPainter& p) {
        // The triangle covers the part of the square where x is greater than y; the rest stays
        // transparent.
        QPainterPath tri;
        tri.moveTo(0, 0);
        tri.lineTo(52, 0);
        tri.lineTo(52, 52);
        tri.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE6, 0xF0, 0xFF));
        p.drawPath(tri);
        // The corner of the glyph nearest the diagonal is its lower left, (28, 24). As 28 is
        // greater than 24 it still lies on the tab; moving the glyph left or down by more than 4
        // would push it over the edge.
        const QRectF glyph(28, 4, 20, 20);
        if (qr)
            drawQrGlyph(p, glyph, kBlue);
        else
            drawPcGlyph(p, glyph, kBlue);
    });
}

void drawMeetingButton(const QString& name, const QColor& top, const QColor& bottom, int kind, bool hover)
{
    draw(name, 72, 72, [&](QPainter& p) {
        QLinearGradient g(0, 0, 0, 72);
        // lighter(112) gives a colour 12 % brighter. Both ends of the gradient are treated alike,
        // so the hover picture keeps the shading of the normal one.
        g.setColorAt(0, hover ? top.lighter(112) : top);
        g.setColorAt(1, hover ? bottom.lighter(112) : bottom);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0, 0, 72, 72), 18, 18);
        // This white outline pen serves the symbols drawn with lines; the filled lightning
        // replaces it with a white brush.
        p.setPen(pen(Qt::white, 4));
        p.setBrush(Qt::NoBrush);
        // The numbers come from the table in drawAll(). A value outside 0 to 2 ends in the default
        // branch, so a new symbol needs its own case before that.
        switch (kind) {
        case 0: // join: plus
            p.drawLine(QPointF(36, 22), QPointF(36, 50));
            p.drawLine(QPointF(22, 36), QPointF(50, 36));
            break;
        case 1: // quick: lightning
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF() << QPointF(40, 16) << QPointF(24, 40) << QPointF(35, 40)
                                      << QPointF(31, 56) << QPointF(48, 31) << QPointF(37, 31));
            break;
        case 2: // create: calendar
            p.drawRoundedRect(QRectF(20, 22, 32, 30), 4, 4);
            p.drawLine(QPointF(20, 31), QPointF(52, 31));
            p.drawLine(QPointF(28, 17), QPointF(28, 25));
            p.drawLine(QPointF(44, 17), QPointF(44, 25));
            break;
        default: // cast: screen with arrow
            p.drawRoundedRect(QRectF(18, 20, 36, 26), 3, 3);
            p.drawLine(QPointF(28, 54), QPointF(44, 54));
            p.drawLine(QPointF(36, 46), QPointF(36, 54));
            p.drawLine(QPointF(36, 40), QPointF(36, 27));
            p.drawPolyline(QPolygonF() << QPointF(30, 32) << QPointF(36, 26) << QPointF(42, 32));
            break;
        }
    });
}

void drawAll()
{
    drawLogo(QStringLiteral("largeLogo.png"), 260, 64, 30);
    drawLogo(QStringLiteral("middleLogo.png"), 170, 40, 19);
    drawLogo(QStringLiteral("smallLogo.png"), 24, 24, 0);
    {
        // The icon bypasses draw(), which would also write a doubled "@2x" file beside it. The
        // mark keeps a margin of 2 units on each side.
        QImage icon = canvas(64, 64);
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        drawMark(p, QRectF(2, 2, 60, 60));
        p.end();
        save(icon, QStringLiteral("ZQMeeting.ico"));
    }

    draw(QStringLiteral("account.png"), 16, 16, [](QPainter& p) {
        p.setPen(pen(kGrey, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 180
        // * 16 is the upper half of the circle. The shoulders therefore reach from y = 9 to 15,
        // although the full rectangle would run past the picture.
        p.drawArc(QRectF(2, 9, 12, 12), 0, 180 * 16);
    });
    draw(QStringLiteral("phone.png"), 16, 16, [](QPainter& p) {
        p.setPen(pen(kGrey, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(4, 1, 8, 14), 1.5, 1.5);
        p.drawLine(QPointF(7, 12.5), QPointF(9, 12.5));
    });
    drawCalendar(QStringLiteral("calendar.png"), kGrey);
    drawCalendar(QStringLiteral("calendar_hover.png"), kBlue);
    draw(QStringLiteral("clock.png"), 16, 16, [](QPainter& p) {
        p.setPen(pen(kGrey, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawPolyline(QPolygonF() << QPointF(8, 4) << QPointF(8, 8) << QPointF(11, 10));
    });
    drawCheckBox(true);
    drawCheckBox(false);
    drawRadio(true);
    drawRadio(false);
    draw(QStringLiteral("close.png"), 16, 16, [](QPainter& p) {
        p.setPen(pen(kGrey, 1.4));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
    });
    draw(QStringLiteral("minimize.png"), 16, 16, [](QPainter& p) {
        p.setPen(pen(kGrey, 1.4));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
    });
    draw(QStringLiteral("dot.png"), 4, 4, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kDot);
        p.drawEllipse(QRectF(0, 0, 4, 4));
    });
    drawChevron(QStringLiteral("down.png"), 12, 12, QColor(0x99, 0x99, 0x99), false, 1.5);
    drawChevron(QStringLiteral("downHover.png"), 12, 12, kBlue, false, 1.5);
    draw(QStringLiteral("edit.png"), 16, 16, [](QPainter& p) {
        p.setPen(pen(kGrey, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF() << QPointF(10.5, 2) << QPointF(14, 5.5) << QPointF(5.5, 14)
                                  << QPointF(2, 14) << QPointF(2, 10.5));
        // Both ends lie on the pencil's long edges, so the line crosses the body exactly: 9 + 3.5
        // equals 10.5 + 2, and 12.5 + 7 equals 14 + 5.5.
        p.drawLine(QPointF(9, 3.5), QPointF(12.5, 7));
    });
    drawCorner(QStringLiteral("halfQrcode.png"), true);
    drawCorner(QStringLiteral("halfPc.png"), false);
    draw(QStringLiteral("qrcode.png"), 24, 24,
         [](QPainter& p) { drawQrGlyph(p, QRectF(1.5, 1.5, 21, 21), kText); });
    draw(QStringLiteral("largeQrcode.png"), 64, 64,
         [](QPainter& p) { drawQrGlyph(p, QRectF(4, 4, 56, 56), kText); });
    // The row keeps a 20 × 20 place for it beside the subject, so one character on a
    // filled badge rather than the word.
    draw(QStringLiteral("mtgActTip.png"), 20, 20, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFA, 0xAD, 0x14));
        p.drawRoundedRect(QRectF(1, 1, 18, 18), 4, 4);
        QFont f(QStringLiteral("WenQuanYi Micro Hei"));
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(1, 1, 18, 18), Qt::AlignCenter, QStringLiteral("活"));
    });
    const QColor blueTop(0x3D, 0x94, 0xFF), blueBottom(0x00, 0x6F, 0xFF);
    const QColor orangeTop(0xFF, 0xAB, 0x4A), orangeBottom(0xFF, 0x85, 0x1B);
    const QColor greenTop(0x3F, 0xD1, 0x8E), greenBottom(0x14, 0xB3, 0x6C);
    const QColor violetTop(0x8F, 0x7B, 0xFF), violetBottom(0x6A, 0x54, 0xF0);
    // Each row yields two files, for example "mtgJoin.png" and "mtgJoinHover.png". The last column
    // picks the symbol in drawMeetingButton().
    const struct {
        const char* name;
        QColor top, bottom;
        int kind;
    } buttons[] = {{"mtgJoin", blueTop, blueBottom, 0},
                   {"mtgQuick", orangeTop, orangeBottom, 1},
                   {"mtgCreate", greenTop, greenBottom, 2},
                   {"mtgCast", violetTop, violetBottom, 3}};
    for (const auto& b : buttons) {
        drawMeetingButton(QString::fromLatin1(b.name) + QStringLiteral(".png"), b.top, b.bottom, b.kind,
                          false);
        drawMeetingButton(QString::fromLatin1(b.name) + QStringLiteral("Hover.png"), b.top, b.bottom, b.kind,
                          true);
    }
    draw(QStringLiteral("mtgEmpty.png"), 160, 120, [](QPainter& p) {
        // The scene is painted from back to front: shadow, board, paper, text lines and clips.
        // Each shape covers part of the earlier ones, so the order matters.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0xF4, 0xFA));
        p.drawEllipse(QRectF(20, 92, 120, 20));
        p.setBrush(QColor(0xE0, 0xEA, 0xF8));
        p.drawRoundedRect(QRectF(40, 20, 80, 80), 8, 8);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(48, 36, 64, 56), 4, 4);
        p.setBrush(QColor(0xB8, 0xCF, 0xF0));
        // The three lines sit at y = 46, 60 and 74 and shrink from 48 to 38 to 28 units.
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(56, 46 + i * 14, 48 - i * 10, 6), 3, 3);
        p.drawRect(QRectF(58, 14, 6, 14));
        p.drawRect(QRectF(96, 14, 6, 14));
    });
    draw(QStringLiteral("mtgSet.png"), 16, 16, [](QPainter& p) {
        p.setPen(pen(kGrey, 1.3));
        p.setBrush(Qt::NoBrush);
        QPolygonF gear;
        // Sixteen points 22.5 degrees apart alternate between radius 7 and 5.5, which gives eight
        // teeth. The first two are (15, 8) and about (13.1, 10.1). With half the pen width added
        // the tips reach 15.65, just inside the 16 units.
        for (int i = 0; i < 16; ++i) {
            const qreal a = i * M_PI / 8;
            const qreal r = (i % 2 == 0) ? 7 : 5.5;
            gear << QPointF(8 + r * qCos(a), 8 + r * qSin(a));
        }
        p.drawPolygon(gear);
        p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
    });
    draw(QStringLiteral("return.png"), 16, 16, [](QPainter& p) {
        p.setPen(pen(kGrey, 1.5));
        p.drawPolyline(QPolygonF() << QPointF(10, 2.5) << QPointF(4.5, 8) << QPointF(10, 13.5));
    });
    draw(QStringLiteral("signComplete.png"), 64, 64, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x14, 0xB3, 0x6C));
        p.drawEllipse(QRectF(2, 2, 60, 60));
        p.setPen(pen(Qt::white, 5));
        p.drawPolyline(QPolygonF() << QPointF(18, 33) << QPointF(28, 43) << QPointF(46, 23));
    });
    drawTriangle(QStringLiteral("step_up.png"), 8, 5, QColor(0x99, 0x99, 0x99), true);
    drawTriangle(QStringLiteral("step_up_hover.png"), 8, 5, kBlue, true);
    drawTriangle(QStringLiteral("step_down.png"), 8, 5, QColor(0x99, 0x99, 0x99), false);
    drawTriangle(QStringLiteral("step_down_hover.png"), 8, 5, kBlue, false);
    drawChevron(QStringLiteral("white_down.png"), 10, 7, Qt::white, false, 1.5);
}

// Twelve dots around a circle, the brightest one stepping on each frame.
void writeLoadingGif()
{
    const int size = 40, frames = 12;
    GifWriter gif(size, size);
    // Palette: 0 transparent, then white → blue in 255 steps (dots are blue on white).
    QVector<QRgb> palette;
    // Entries 0 and 1 are both white, but only entry 0 is declared transparent below; entry 1 is
    // the faintest visible shade.
    palette << qRgb(255, 255, 255);
    for (int i = 1; i < 256; ++i) {
        // t runs from 0 at entry 1 to 1 at entry 255, so the last entry is exactly kBlue. Entry
        // 128 has t = 0.5 and becomes (127, 183, 255).
        const qreal t = (i - 1) / 254.0;
        palette << qRgb(int(255 + (kBlue.red() - 255) * t), int(255 + (kBlue.green() - 255) * t),
                        int(255 + (kBlue.blue() - 255) * t));
    }
    gif.setPalette(palette, 0);
    for (int f = 0; f < frames; ++f) {
        QImage img = canvas(size, size);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < frames; ++i) {
            // The age is how many frames ago dot i was the brightest. Adding frames keeps the
            // remainder from going negative: in frame 0 dot 11 gives (0 - 11 + 12) % 12 = 1, so it
            // trails directly behind dot 0.
            const int age = (f - i + frames) % frames;
            // Strength falls from 1.0 at age 0 to about 0.22 at age 11. That leaves the oldest dot
            // an alpha of 56, above the cut-off of 40 used below, so no dot disappears completely.
            const qreal strength = 1.0 - age / qreal(frames) * 0.85;
            // Subtracting a quarter turn puts dot 0 at the top. Since y grows downwards, larger
            // angles run clockwise, and so does the bright dot.
            const qreal a = i * 2 * M_PI / frames - M_PI / 2;
            // Only the alpha of this black is used; the colour comes from the palette later.
            p.setBrush(QColor(0, 0, 0, int(255 * strength)));
            // Neighbouring centres are about 7.2 units apart and the dots 6.4 wide, so they don't
            // overlap and their alphas don't add up.
            p.drawEllipse(QPointF(size / 2.0 + 14 * qCos(a), size / 2.0 + 14 * qSin(a)), 3.2, 3.2);
        }
        p.end();
        QVector<uchar> indices(size * size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int alpha = qAlpha(img.pixel(x, y));
                // A GIF pixel is either transparent or opaque, so the faint rim below 40 is
                // dropped and the rest becomes a shade between white and blue. Alpha 56 gives
                // entry 57 and alpha 255 gives 255, the highest index that fits a uchar.
                indices[y * size + x] = alpha < 40 ? 0 : uchar(1 + qRound(alpha / 255.0 * 254));
            }
        }
        // Twelve frames of 8 hundredths make one turn last 0.96 seconds.
        gif.addFrame(indices, 8);
    }
    const QString path = g_imageDir + QStringLiteral("/loading.gif");
    if (!gif.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
}

void writePdf(const QString& path, const QString& title, const QStringList& paragraphs)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // The resolution is needed again below to convert the page area to pixels, so both must use
    // the same value.
    writer.setResolution(96);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("澄屿云会议"));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    QTextDocument doc;
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    doc.setDefaultFont(font);
    // Titles and paragraphs are escaped before they enter the markup, so characters such as < or &
    // print as text.
    QString html = QStringLiteral("<h2 align=\"center\">%1</h2>").arg(title.toHtmlEscaped());
    for (const QString& para : paragraphs)
        html += QStringLiteral("<p style=\"line-height:150%\">%1</p>").arg(para.toHtmlEscaped());
    doc.setHtml(html);
    // Giving the document a page size makes print() use its pages as they are. Otherwise Qt would
    // lay out a copy with another 2 cm margin and page numbers. A4 less 20 mm on each side is 170
    // × 257 mm, about 642 × 971 pixels at 96 dpi.
    doc.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
    doc.print(&writer);
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
}

void writeDocuments(const QString& dir)
{
    // The folder must already exist, which main() sees to; the file names are in Chinese, like the
    // titles.
    writePdf(dir + QStringLiteral("/软件许可及服务协议.pdf"), QStringLiteral("澄屿云会议软件许可及服务协议"),
             {QStringLiteral("欢迎使用澄屿云会议（以下简称“本软件”）。本协议是您与本软件提供方之间关于下载、"
                             "安装、使用本软件及相关服务所订立的协议。"),
              QStringLiteral("一、许可范围：提供方授予您一项个人的、不可转让的、非排他的许可，仅为参加您所在"
                             "机构组织的会议而安装和使用本软件。"),
              QStringLiteral("二、使用规范：您应妥善保管账号与密码，不得利用本软件从事违反法律法规或侵犯他人"
                             "合法权益的活动，不得对本软件进行反向工程、反编译或拆分。"),
              QStringLiteral("三、服务变更：提供方可根据业务需要升级本软件或调整服务内容，重要变更将通过软件"
                             "内提示等方式告知您。"),
              QStringLiteral("四、免责与责任限制：因网络、设备或不可抗力造成的服务中断，提供方将尽力恢复，但"
                             "不承担由此产生的间接损失。"),
              QStringLiteral("五、其他：本协议的订立、履行与解释适用中华人民共和国法律。如您对本协议有任何疑"
                             "问，请通过在线客服与我们联系。")});
    writePdf(
        dir + QStringLiteral("/隐私政策.pdf"), QStringLiteral("澄屿云会议隐私政策"),
        {QStringLiteral("我们重视您的个人信息保护。本政策说明澄屿云会议在您使用过程中如何收集、使用、存储和保"
                        "护您的信息。"),
         QStringLiteral("一、我们收集的信息：为完成登录与入会，我们需要您的公司代码、账号、手机号码以及您在会"
                        "议中使用的昵称；为保障服务稳定，我们会记录本机生成的设备序列号与运行日志。"),
         QStringLiteral("二、信息的使用：上述信息仅用于身份验证、会议组织与参会管理、问题排查，不会用于与会议"
                        "服务无关的用途。"),
         QStringLiteral("三、信息的存储与保护：您选择记住的密码以仅本机当前用户可读的加密形式保存在本机；运行"
                        "日志与错误报告仅保存在本机，超过九天自动删除。"),
         QStringLiteral("四、您的权利：您可以随时在登录界面取消记住密码或自动登录，删除本机保存的登录信息。"),
         QStringLiteral("五、联系我们：如您对本政策有任何疑问、意见或建议，请通过在线客服与我们联系。")});
}

} // namespace

int main(int argc, char* argv[])
{
    // Fonts and text painting need a QGuiApplication, so it is created before any drawing.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zq_makeresources <resources folder>\n");
        // Exit code 2 stands for wrong usage, as distinct from 1 for files that could not be
        // written.
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    g_imageDir = root + QStringLiteral("/images");
    // mkpath() also succeeds when the folder is already there, so repeated runs write over the
    // earlier pictures.
    QDir().mkpath(g_imageDir);
    QDir().mkpath(root + QStringLiteral("/docs"));
    drawAll();
    writeLoadingGif();
    writeDocuments(root + QStringLiteral("/docs"));
    return g_failures == 0 ? 0 : 1;
}
