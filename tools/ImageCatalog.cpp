/*
 * Holds a table from picture names to sizes and drawing functions, and renders any of them on
 * request. Small factory functions return closures that remember a variant, such as a hover state
 * or an angle, and the table stores those closures beside each picture's size. drawImage strips a
 * scale suffix from the name, looks up the entry, prepares an image and painter and runs the
 * closure. Every drawing is written in the pixels of the unscaled picture, so the closures know
 * nothing of the scale. imageNames lists the table's keys without drawing anything.
 */
#include "tools/ImageCatalog.h"

#include "tools/ImagePainting.h"
#include "ui/foundation/ThemeBackground.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QtMath>
#include <cmath>
#include <functional>
#include <map>

namespace imagegen
{
namespace
{

using Painter = std::function<void(QPainter&, const QSize&)>;

// The size is that of the unscaled picture. It sets the image's dimensions and is also what paint
// receives, at scale 1 as at scale 3, so a drawing function must not expect physical pixels.
struct Entry {
    QSize size;
    Painter paint;
};

constexpr double kPi = 3.14159265358979323846;
const QColor kAccent(34, 149, 255);
const QColor kGlyph(200, 208, 218);
const QColor kWhite(255, 255, 255);

// The size is set in pixels rather than points, so text keeps its proportion to the drawing
// whatever the DPI of the device. Where DejaVu Sans is not installed Qt substitutes another
// family, and the text's width can change with it.
QFont uiFont(int pixelSize, int weight = QFont::Normal)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// Flat-topped button faces, in the families the sheets use.
enum class Face { Normal, Hover, Pressed, On, OnHover, Link, LinkHover, Warn, WarnHover, Off };

// Fills the whole picture with one family's colours, passed on as three colours to drawButtonFace.
// There is no default case, so a new Face value needs its own case here or nothing is drawn for
// it. connectButton and arrowButton call this for their background and then paint on top.
void drawFace(QPainter& p, const QSize& s, Face face)
{
    const QRectF r(0, 0, s.width(), s.height());
    switch (face) {
    case Face::Normal:
        drawButtonFace(p, r, QColor(64, 74, 86), QColor(44, 52, 62), QColor(78, 92, 106));
        break;
    case Face::Hover:
        drawButtonFace(p, r, QColor(76, 88, 102), QColor(54, 64, 76), QColor(34, 149, 255, 180));
        break;
    case Face::Pressed:
        drawButtonFace(p, r, QColor(32, 38, 46), QColor(44, 52, 62), kAccent);
        break;
    case Face::On:
        drawButtonFace(p, r, QColor(72, 170, 255), QColor(26, 120, 220), QColor(110, 190, 255));
        break;
    case Face::OnHover:
        drawButtonFace(p, r, QColor(98, 186, 255), QColor(40, 138, 236), QColor(150, 210, 255));
        break;
    case Face::Link:
        drawButtonFace(p, r, QColor(10, 128, 176), QColor(0, 93, 134), QColor(48, 168, 214));
        break;
    case Face::LinkHover:
        drawButtonFace(p, r, QColor(24, 146, 196), QColor(6, 108, 152), QColor(80, 190, 230));
        break;
    case Face::Warn:
        drawButtonFace(p, r, QColor(214, 144, 22), QColor(167, 107, 0), QColor(236, 176, 60));
        break;
    case Face::WarnHover:
        drawButtonFace(p, r, QColor(230, 162, 40), QColor(186, 124, 10), QColor(250, 196, 90));
        break;
    case Face::Off:
        drawButtonFace(p, r, QColor(46, 51, 57), QColor(38, 42, 47), QColor(58, 63, 70));
        break;
    }
}

// Binds a face to the signature the catalogue stores. The value is captured by copy because the
// closure is called long after this function has returned.
Painter face(Face f)
{
    return [f](QPainter& p, const QSize& s) { drawFace(p, s, f); };
}

// The logo leaves its lowest rows empty so the name plate of the window's
// background shows there.
constexpr int kLogoDrawnRows = 22;

void paintLogo(QPainter& p, const QSize& s)
{
    // With 22 drawn rows the badge is 20 px square and spans 1 to 21, leaving one clear pixel
    // above it and one below it within those rows. The picture itself is 29 px high, so its last 7
    // rows stay empty.
    const QRectF badge(1, 1, kLogoDrawnRows - 2, kLogoDrawnRows - 2);
    drawButtonFace(p, badge, QColor(72, 170, 255), QColor(20, 100, 190), QColor(120, 196, 255), 5);
    QPainterPath wave;
    // One full sine period in 40 straight segments. It runs from x 4 to x 18, 3 px in from each
    // side of the badge, and swings 0.28 * 20 = 5.6 px either way about the middle. The minus sign
    // makes the first half rise, since y grows downwards.
    for (int i = 0; i <= 40; ++i) {
        const qreal x = badge.left() + 3 + (badge.width() - 6) * i / 40.0;
        const qreal y = badge.center().y() - std::sin(i / 40.0 * 2 * kPi) * badge.height() * 0.28;
        i == 0 ? wave.moveTo(x, y) : wave.lineTo(x, y);
    }
    p.setPen(QPen(kWhite, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wave);
    p.setPen(kWhite);
    p.setFont(uiFont(15, QFont::Bold));
    // The rectangle starts at 21 + 6 = 27 and is as wide as the whole picture, so it reaches past
    // the right edge. That does no harm to left-aligned text, whose position depends on the left
    // edge alone. Its height is the drawn rows, not the picture's, which centres the text beside
    // the badge.
    p.drawText(QRectF(badge.right() + 6, 0, s.width(), kLogoDrawnRows), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("AUDIO DSP"));
}

// The kinds pair a state with its hover look: 0 and 1 connected, 2 and 3 disconnected. Any other
// number gives the picture for no device, which has no hover look of its own; the catalogue passes
// 4 for it.
Painter connectButton(int kind)
{
    return [kind](QPainter& p, const QSize& s) {
        const QRectF r(0, 0, s.width(), s.height());
        // On the 26 px high button this is (13, 13), so the lamp is as far from the left edge as
        // from the top and bottom.
        QPointF lamp(13, s.height() / 2.0);
        switch (kind) {
        case 0: // connected
            drawButtonFace(p, r, QColor(150, 212, 255), QColor(84, 170, 240), QColor(190, 228, 255));
            drawLamp(p, lamp, 4, QColor(40, 210, 110), true);
            break;
        case 1: // connected, hover
            drawButtonFace(p, r, QColor(176, 224, 255), QColor(104, 186, 248), QColor(220, 240, 255));
            drawLamp(p, lamp, 4, QColor(40, 210, 110), true);
            break;
        case 2: // disconnected
            drawFace(p, s, Face::Normal);
            drawLamp(p, lamp, 4, QColor(230, 70, 60), true);
            break;
        case 3: // disconnected, hover
            drawFace(p, s, Face::Hover);
            drawLamp(p, lamp, 4, QColor(240, 90, 80), true);
            break;
        default: // no device
            drawFace(p, s, Face::Off);
            drawLamp(p, lamp, 4, QColor(0, 0, 0), false);
            break;
        }
    };
}

// Glyph 0 is a single low line, 1 a box with a second line under its top edge, and any other value
// a cross. Without hot there is no backing at all, so whatever lies behind the button shows around
// the strokes.
Painter titleGlyph(int glyph, bool hot)
{
    return [glyph, hot](QPainter& p, const QSize& s) {
        if (hot) {
            // Only glyph 2, the cross, turns red when hot; the others get a neutral fill.
            const QColor fill = glyph == 2 ? QColor(214, 58, 52) : QColor(62, 74, 88);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(0, 0, s.width(), s.height()), 3, 3);
        }
        const QPointF c(s.width() / 2.0, s.height() / 2.0);
        p.setPen(QPen(hot ? kWhite : kGlyph, 1.5, Qt::SolidLine, Qt::RoundCap));
        // The hot branch leaves its fill set as the brush, and drawRect below would use it to fill
        // the box. Clearing it keeps the glyph an outline in both states.
        p.setBrush(Qt::NoBrush);
        if (glyph == 0) {
            p.drawLine(c + QPointF(-5, 4), c + QPointF(5, 4));
        } else if (glyph == 1) {
            p.drawRect(QRectF(c + QPointF(-5, -4), QSizeF(10, 8)));
            p.drawLine(c + QPointF(-5, -3), c + QPointF(5, -3));
        } else {
            p.drawLine(c + QPointF(-4.5, -4.5), c + QPointF(4.5, 4.5));
            p.drawLine(c + QPointF(4.5, -4.5), c + QPointF(-4.5, 4.5));
        }
    };
}

// Draws the same cross as titleGlyph, but with a round backing when hot. In the 22 px picture the
// disc's radius is 10, which leaves a pixel free on each side for its smoothed edge.
Painter dialogClose(bool hot)
{
    return [hot](QPainter& p, const QSize& s) {
        const QPointF c(s.width() / 2.0, s.height() / 2.0);
        if (hot) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(214, 58, 52));
            p.drawEllipse(c, s.width() / 2.0 - 1, s.height() / 2.0 - 1);
        }
        p.setPen(QPen(hot ? kWhite : kGlyph, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(-4.5, -4.5), c + QPointF(4.5, 4.5));
        p.drawLine(c + QPointF(4.5, -4.5), c + QPointF(-4.5, 4.5));
    };
}

Painter lamp(bool lit)
{
    return [lit](QPainter& p, const QSize& s) {
        drawLamp(p, QPointF(s.width() / 2.0, s.height() / 2.0), 5.5, QColor(46, 214, 120), lit);
    };
}

// The colour arrives by reference but is captured by value. The closure lives in the static
// catalogue, so a captured reference to a temporary colour would dangle by the time the picture is
// drawn.
Painter chevron(qreal angle, const QColor& colour)
{
    return [angle, colour](QPainter& p, const QSize& s) {
        drawChevron(p, QPointF(s.width() / 2.0, s.height() / 2.0 + 0.5), 8, angle, colour, 1.8);
    };
}

// Knows just three looks: Hover, On, and the default one that every other Face value falls into.
// It does not go through drawFace, because these buttons have colours of their own and pass an
// extra 5 to drawButtonFace.
Painter modeButton(Face f)
{
    return [f](QPainter& p, const QSize& s) {
        const QRectF r(0, 0, s.width(), s.height());
        switch (f) {
        case Face::Hover:
            drawButtonFace(p, r, QColor(70, 82, 96), QColor(50, 60, 72), kAccent, 5);
            break;
        case Face::On:
            drawButtonFace(p, r, QColor(72, 170, 255), QColor(26, 120, 220), QColor(150, 210, 255), 5);
            break;
        default:
            drawButtonFace(p, r, QColor(58, 68, 80), QColor(40, 48, 58), QColor(78, 92, 106), 5);
            break;
        }
    };
}

Painter checkBox(int state) // 0 off, 1 off hover, 2 on
{
    return [state](QPainter& p, const QSize& s) {
        // The half pixels put a 1 px pen exactly on a pixel row or column, where whole coordinates
        // would smear it over two. In a 20 px picture the box spans 2.5 to 17.5.
        const QRectF box(2.5, 2.5, s.width() - 5, s.height() - 5);
        if (state == 2) {
            p.setPen(QPen(QColor(110, 190, 255), 1));
            p.setBrush(kAccent);
        } else {
            p.setPen(QPen(state == 1 ? kAccent : QColor(110, 124, 140), 1));
            p.setBrush(QColor(24, 30, 37));
        }
        p.drawRoundedRect(box, 2.5, 2.5);
        if (state == 2) {
            QPainterPath tick;
            // The tick's corners are fractions of the box, so it follows the picture's size. For
            // the 15 px box they fall at about (5.8, 10.3), (9.0, 13.3) and (14.5, 7.0).
            tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.72);
            tick.lineTo(box.left() + box.width() * 0.80, box.top() + box.height() * 0.30);
            p.setPen(QPen(kWhite, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
    };
}

Painter toggle(bool on)
{
    return [on](QPainter& p, const QSize& s) {
        const QRectF track(0.5, 0.5, s.width() - 1, s.height() - 1);
        // Half the track's height serves both as the corner radius, which makes the ends full half
        // circles, and as the knob's distance from the end. At 44 by 17 the radius is 8, so the
        // knob's centre is at x 35.5 when on and 8.5 when off, and its own radius of 6 leaves a 2
        // px rim.
        const qreal r = track.height() / 2.0;
        p.setPen(QPen(on ? QColor(110, 190, 255) : QColor(78, 92, 106), 1));
        p.setBrush(on ? kAccent : QColor(52, 60, 70));
        p.drawRoundedRect(track, r, r);
        const QPointF knob(on ? track.right() - r : track.left() + r, track.center().y());
        // Centring the gradient 2 px up and left of the knob puts the bright spot there, as if lit
        // from that side.
        QRadialGradient fill(knob - QPointF(2, 2), r * 1.5);
        fill.setColorAt(0, kWhite);
        fill.setColorAt(1, QColor(190, 198, 208));
        p.setPen(QPen(QColor(20, 24, 30, 120), 1));
        p.setBrush(fill);
        p.drawEllipse(knob, r - 2, r - 2);
    };
}

Painter speakerIcon(const QColor& colour, bool muted)
{
    return [colour, muted](QPainter& p, const QSize& s) {
        drawSpeaker(p, QRectF(1, 1, s.width() - 2, s.height() - 2), colour, muted);
    };
}

// The glow is a translucent backing over the full picture and has to be painted before the link,
// which is inset by 2 px on each side and lies on top of it.
Painter link(const QColor& colour, bool glow)
{
    return [colour, glow](QPainter& p, const QSize& s) {
        if (glow) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(34, 149, 255, 50));
            p.drawRoundedRect(QRectF(0, 0, s.width(), s.height()), 4, 4);
        }
        drawChainLink(p, QRectF(2, 2, s.width() - 4, s.height() - 4), colour);
    };
}

// All five numbers go unchanged to drawVerticalGroove and are captured by copy. The margin has to
// suit the handle that runs in the groove, or the end ticks no longer meet the handle's centre;
// change the two together.
Painter verticalGroove(int trackWidth, int margin, int intervals, int majorEvery, int centreTick)
{
    return [=](QPainter& p, const QSize& s) {
        drawVerticalGroove(p, s, trackWidth, margin, intervals, majorEvery, centreTick);
    };
}

Painter dot(bool on)
{
    return [on](QPainter& p, const QSize& s) {
        // The radius follows the width less 1.2 px, which gives 3.8 in the 10 px picture and keeps
        // the disc's edge inside it.
        drawLamp(p, QPointF(s.width() / 2.0, s.height() / 2.0), s.width() / 2.0 - 1.2,
            on ? kAccent : QColor(0, 0, 0), on);
    };
}

// Hot selects the Pressed face rather than the Hover one, together with an accent triangle. Angle
// 0 is used for the right-hand buttons and 180 for the left-hand ones.
Painter arrowButton(qreal angle, bool hot)
{
    return [angle, hot](QPainter& p, const QSize& s) {
        drawFace(p, s, hot ? Face::Pressed : Face::Normal);
        drawTriangle(p, QPointF(s.width() / 2.0, s.height() / 2.0), 8, angle, hot ? kAccent : kGlyph);
    };
}

Painter smallArrow(qreal angle, bool hot)
{
    return [angle, hot](QPainter& p, const QSize& s) {
        drawTriangle(
            p, QPointF(s.width() / 2.0, s.height() / 2.0), 10, angle, hot ? kAccent : QColor(220, 226, 234));
    };
}

// Page x of each routing column's cells (the cell offset included), with
// its caption.
struct RouteColumn {
    int x;
    const char* caption;
};
// The columns are 55 px apart, x = 10 + 55 * index, and their order matters: the group headers,
// the separators and the right edge of the grid all refer to entries by index. Inserting or
// removing a column means adjusting those indices in paintRouteBackground too.
constexpr RouteColumn kRouteColumns[] = {
    { 10, "Hi-1" },
    { 65, "Hi-2" },
    { 120, "Hi-3" },
    { 175, "Hi-4" },
    { 230, "Hi-5" },
    { 285, "Hi-6" },
    { 340, "Low-1" },
    { 395, "Low-2" },
    { 450, "Low-3" },
    { 505, "Low-4" },
    { 560, "Low-5" },
    { 615, "Low-6" },
    { 670, "BT-L" },
    { 725, "BT-R" },
    { 780, "UDISK-L" },
    { 835, "UDISK-R" },
    { 890, "OPT-L" },
    { 945, "OPT-R" },
    { 1000, "USB-L" },
    { 1055, "USB-R" },
};
// One pixel less than the distance between columns, so a 1 px gap stays free between neighbouring
// cells. The separators are drawn in that gap.
constexpr int kRouteCellWidthPx = 54;
constexpr int kRouteGridTopPx = 57;
constexpr int kRouteRowPitchPx = 28;

// Where the routing page lies on the window.
constexpr int kRoutePageX = 8;
constexpr int kRoutePageY = 56;

void paintRouteBackground(QPainter& p, const QSize& s)
{
    // Opaque to its edge: the page lies over a channel page, and nothing of
    // it may show beside the rounded panel. Around the panel the page shows
    // the window's own background as it lies there.
    p.fillRect(QRect(QPoint(0, 0), s), QColor(21, 27, 34));
    p.save();
    // Moves the window's point (8, 56) to the page's origin, so the part of the window's
    // background under the page lands where it would be seen there. If the page is placed
    // elsewhere, the two constants must follow or the pattern will show a seam at the page's edge.
    // The save and restore around it keep the shift from affecting the drawing that follows.
    p.translate(-kRoutePageX, -kRoutePageY);
    paintThemeBackground(p, ThemeBackground::Window);
    p.restore();

    p.setPen(QPen(QColor(52, 64, 76), 1));
    // Opaque: the page lies over a channel page, which must not show through.
    p.setBrush(QColor(16, 21, 27));
    p.drawRoundedRect(QRectF(5.5, 4.5, s.width() - 11, s.height() - 9), 6, 6);

    // Group headers above the captions.
    struct Group {
        int first, last;
        const char* name;
    };
    // Each pair is the first and last column index of a group, both inclusive. The first group
    // therefore reaches from x 10 to 285 + 54 = 339, and its line, shortened by 2 px at each end,
    // runs from 12 to 337 so that neighbouring lines don't touch.
    const Group groups[] = { { 0, 5, "HIGH LEVEL" }, { 6, 11, "LOW LEVEL" }, { 12, 19, "DIGITAL" } };
    p.setFont(uiFont(10, QFont::Bold));
    for (const Group& g : groups) {
        const int left = kRouteColumns[g.first].x;
        const int right = kRouteColumns[g.last].x + kRouteCellWidthPx;
        p.setPen(QPen(QColor(34, 149, 255, 160), 1));
        p.drawLine(left + 2, 21, right - 2, 21);
        p.setPen(QColor(120, 150, 180));
        p.drawText(QRect(left, 8, right - left, 12), Qt::AlignCenter, QString::fromLatin1(g.name));
    }
    p.setFont(uiFont(11));
    p.setPen(QColor(220, 226, 234));
    for (const RouteColumn& c : kRouteColumns)
        p.drawText(QRect(c.x, 28, kRouteCellWidthPx, 26), Qt::AlignCenter, QString::fromLatin1(c.caption));
    // Index 19 is the last column, so the grid ends at 1055 + 54 = 1109 and the row labels start
    // at 1117.
    const int gridRight = kRouteColumns[19].x + kRouteCellWidthPx;
    for (int row = 0; row < 12; ++row) {
        // Rows are 28 px apart while a label is 27 px high, which leaves a pixel between them as
        // with the columns. The twelfth row starts at 57 + 28 * 11 = 365.
        const int y = kRouteGridTopPx + kRouteRowPitchPx * row;
        p.setPen(QColor(220, 226, 234));
        p.drawText(QRect(gridRight + 8, y, 60, 27), Qt::AlignVCenter | Qt::AlignLeft,
            QStringLiteral("CH%1").arg(row + 1));
    }
    // Column separators between the three groups.
    p.setPen(QPen(QColor(52, 64, 76), 1));
    // These are the first columns of the second and third groups and must agree with the groups
    // table above. One pixel left of column 6 is x 339, the free gap after column 5, so the line
    // covers neither cell.
    for (int i : { 6, 12 }) {
        const int x = kRouteColumns[i].x - 1;
        p.drawLine(x, 26, x, kRouteGridTopPx + kRouteRowPitchPx * 12);
    }
}

void paintBalanceLine(QPainter& p, const QSize& s)
{
    // The line is invisible at both ends, reaches its full strength a fifth of the way in and
    // holds it to four fifths; at a width of 961 the fades are about 192 px long. The gradient
    // colours the stroke because it is given to the pen as a brush.
    QLinearGradient line(0, 0, s.width(), 0);
    line.setColorAt(0.0, QColor(34, 149, 255, 0));
    line.setColorAt(0.2, QColor(34, 149, 255, 170));
    line.setColorAt(0.8, QColor(34, 149, 255, 170));
    line.setColorAt(1.0, QColor(34, 149, 255, 0));
    p.setPen(QPen(QBrush(line), 1));
    p.drawLine(QPointF(0, s.height() / 2.0), QPointF(s.width(), s.height() / 2.0));
}

void paintBalancePicture(QPainter& p, const QSize& s)
{
    // Seven frequency classes under labels placed at these x, left-aligned in
    // 12 px glyphs; each band is centred on its label's text and the dividers
    // sit midway between one text's end and the next one's start, so a
    // divider never runs into a word.
    constexpr int kGlyphPx = 12;
    // Label positions and character counts, matched by index with each other and with the colours.
    // The positions must increase, since each divider is worked out from a label and its
    // right-hand neighbour. They are fixed pixels and don't adapt to another picture width.
    const int starts[] = { 63, 234, 350, 522, 707, 842, 911 };
    const int glyphs[] = { 3, 2, 3, 2, 3, 2, 3 };
    const QColor colours[] = { QColor(120, 60, 200), QColor(60, 90, 220), QColor(34, 149, 255),
        QColor(0, 180, 170), QColor(80, 190, 90), QColor(220, 170, 40), QColor(230, 100, 50) };
    const QRectF bar(0.5, 2.5, s.width() - 1, s.height() - 5);
    QLinearGradient fill(bar.topLeft(), bar.topRight());
    for (int i = 0; i < 7; ++i) {
        QColor c = colours[i];
        c.setAlpha(120);
        // The first label starts at 63 and has three 12 px characters, so its centre is 63 + 18 =
        // 81 and its colour stop lies at 81 / 961, about 0.084. Qt accepts stops from 0 to 1 only,
        // so the picture has to be wider than the last centre, 911 + 18 = 929.
        const double centre = starts[i] + glyphs[i] * kGlyphPx / 2.0;
        fill.setColorAt(centre / s.width(), c);
    }
    p.setPen(QPen(QColor(59, 75, 87), 1));
    p.setBrush(fill);
    p.drawRoundedRect(bar, 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // Seven labels have six gaps between them, and stopping at 6 also keeps starts[i + 1] inside
    // the array. The first text ends at 63 + 36 = 99 and the next starts at 234, which puts the
    // first divider at 166.5.
    for (int i = 0; i < 6; ++i) {
        const qreal x = (starts[i] + glyphs[i] * kGlyphPx + starts[i + 1]) / 2.0;
        p.drawLine(QPointF(x, bar.top() + 3), QPointF(x, bar.bottom() - 3));
    }
}

Painter car(bool withSeats)
{
    return [withSeats](QPainter& p, const QSize& s) {
        drawCarTopView(p, QRectF(0, 0, s.width(), s.height()), withSeats);
    };
}

// Three concentric discs painted from the outside in: rim, cone and centre cap. At 16 px the outer
// radius is 7, the cone's 4.34 and the cap's 1.26. The order matters, because each disc covers the
// middle of the one before.
Painter speakerButton(bool hot)
{
    return [hot](QPainter& p, const QSize& s) {
        const QPointF c(s.width() / 2.0, s.height() / 2.0);
        const qreal r = s.width() / 2.0 - 1;
        p.setPen(QPen(hot ? kAccent : QColor(150, 160, 172), 1.2));
        p.setBrush(QColor(22, 27, 33));
        p.drawEllipse(c, r, r);
        QRadialGradient cone(c, r * 0.7);
        cone.setColorAt(0, hot ? QColor(140, 205, 255) : QColor(170, 178, 188));
        cone.setColorAt(1, hot ? QColor(20, 100, 190) : QColor(70, 78, 88));
        p.setPen(Qt::NoPen);
        p.setBrush(cone);
        p.drawEllipse(c, r * 0.62, r * 0.62);
        p.setBrush(QColor(20, 24, 30));
        p.drawEllipse(c, r * 0.18, r * 0.18);
    };
}

Painter radio(int state) // 0 normal, 1 hover, 2 chosen
{
    return [state](QPainter& p, const QSize& s) {
        const QPointF c(s.width() / 2.0, s.height() / 2.0);
        const qreal r = s.width() / 2.0 - 2.5;
        // Hover and chosen share the accent ring, so the inner disc alone tells them apart.
        p.setPen(QPen(state == 0 ? QColor(120, 132, 146) : kAccent, 1.4));
        p.setBrush(QColor(24, 30, 37));
        p.drawEllipse(c, r, r);
        if (state == 2) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            p.drawEllipse(c, r * 0.5, r * 0.5);
        }
    };
}

Painter delayDot(int state) // 0 normal, 1 hover, 2 chosen
{
    return [state](QPainter& p, const QSize& s) {
        const QPointF c(s.width() / 2.0, s.height() / 2.0);
        const qreal r = s.width() / 2.0 - 1.5;
        // The chosen look is a lamp in place of the ring and centre point, hence the early return.
        // In the 17 px picture the lamp's radius is 5.5, against 6 for the ring of the other two
        // states.
        if (state == 2) {
            drawLamp(p, c, r - 1.5, kAccent, true);
            return;
        }
        p.setPen(QPen(state == 1 ? kAccent : QColor(150, 160, 172), 1.3));
        p.setBrush(QColor(30, 36, 44, 220));
        p.drawEllipse(c, r - 1, r - 1);
        p.setPen(Qt::NoPen);
        p.setBrush(state == 1 ? kAccent : QColor(150, 160, 172));
        p.drawEllipse(c, r * 0.3, r * 0.3);
    };
}

// Built on the first call and kept until the program ends, so references and iterators into it
// stay valid between calls. The names are unique keys: of two entries with the same name only one
// would survive, without any message. A new picture needs just an entry here, and both public
// functions then find it.
const std::map<QString, Entry>& catalogue()
{
    static const std::map<QString, Entry> entries = {
        { "logo-ZQF402-775T.png", { { 151, 29 }, paintLogo } },
        { "connected_but.png", { { 127, 26 }, connectButton(0) } },
        { "connected_but_move.png", { { 127, 26 }, connectButton(1) } },
        { "ununited_but.png", { { 127, 26 }, connectButton(2) } },
        { "ununited_but_move.png", { { 127, 26 }, connectButton(3) } },
        { "no_but.png", { { 127, 26 }, connectButton(4) } },
        { "top_options_but.png", { { 64, 26 }, face(Face::Normal) } },
        { "top_options_but_move.png", { { 64, 26 }, face(Face::Hover) } },
        { "top_options_but_click.png", { { 64, 26 }, face(Face::Pressed) } },
        { "btn_on.png", { { 64, 26 }, face(Face::On) } },
        { "btn_on_move.png", { { 64, 26 }, face(Face::OnHover) } },
        { "btn_link.png", { { 64, 26 }, face(Face::Link) } },
        { "btn_link_move.png", { { 64, 26 }, face(Face::LinkHover) } },
        { "btn_warn.png", { { 64, 26 }, face(Face::Warn) } },
        { "btn_warn_move.png", { { 64, 26 }, face(Face::WarnHover) } },
        { "title_min.png", { { 27, 22 }, titleGlyph(0, false) } },
        { "title_min_click.png", { { 27, 22 }, titleGlyph(0, true) } },
        { "title_max.png", { { 27, 22 }, titleGlyph(1, false) } },
        { "title_max_click.png", { { 27, 22 }, titleGlyph(1, true) } },
        { "title_close.png", { { 27, 22 }, titleGlyph(2, false) } },
        { "title_close_click.png", { { 27, 22 }, titleGlyph(2, true) } },
        { "top_close_but.png", { { 22, 22 }, dialogClose(false) } },
        { "top_close_but_click.png", { { 22, 22 }, dialogClose(true) } },
        { "lamp_on.png", { { 20, 20 }, lamp(true) } },
        { "lamp_off.png", { { 20, 20 }, lamp(false) } },
        { "dropDown.png", { { 20, 20 }, chevron(90, kGlyph) } },
        { "dropDown_click.png", { { 20, 20 }, chevron(90, kAccent) } },
        { "menu_arrow.png",
            { { 8, 8 },
                [](QPainter& p, const QSize& s) {
                    drawTriangle(p, QPointF(s.width() / 2.0, s.height() / 2.0), 6, 0, kGlyph);
                } } },
        { "mode_but.png", { { 36, 36 }, modeButton(Face::Normal) } },
        { "mode_but_move.png", { { 36, 36 }, modeButton(Face::Hover) } },
        { "mode_but_click.png", { { 36, 36 }, modeButton(Face::On) } },
        { "check_off.png", { { 20, 20 }, checkBox(0) } },
        { "check_off_move.png", { { 20, 20 }, checkBox(1) } },
        { "check_on.png", { { 20, 20 }, checkBox(2) } },
        { "switch_on.png", { { 44, 17 }, toggle(true) } },
        { "switch_off.png", { { 44, 17 }, toggle(false) } },
        { "mute_on.png", { { 20, 20 }, speakerIcon(QColor(240, 80, 70), true) } },
        { "mute_off.png", { { 20, 20 }, speakerIcon(kGlyph, false) } },
        { "mute_off_move.png", { { 20, 20 }, speakerIcon(kAccent, false) } },
        { "link_on.png", { { 20, 20 }, link(kAccent, true) } },
        { "link_off.png", { { 20, 20 }, link(QColor(120, 132, 146), false) } },
        { "link_off_move.png", { { 20, 20 }, link(QColor(120, 180, 240), false) } },
        // Tick marks line up with the handle's centre at both ends of its travel.
        { "groove_v_channel.png", { { 47, 86 }, verticalGroove(4, 6, 12, 2, -1) } },
        { "groove_v_main.png", { { 70, 128 }, verticalGroove(5, 6, 22, 2, 2) } },
        { "groove_v_eq.png", { { 20, 83 }, verticalGroove(3, 5, 8, 2, 4) } },
        { "groove_h_pass.png",
            { { 77, 20 }, [](QPainter& p, const QSize& s) { drawHorizontalGroove(p, s, 4, 8, 10, 5); } } },
        { "handle_v20.png", { { 20, 11 }, [](QPainter& p, const QSize& s) { drawFaderCap(p, s, false); } } },
        { "handle_v20_on.png",
            { { 20, 11 }, [](QPainter& p, const QSize& s) { drawFaderCap(p, s, true); } } },
        { "handle_v16.png", { { 16, 9 }, [](QPainter& p, const QSize& s) { drawFaderCap(p, s, false); } } },
        { "handle_v16_on.png", { { 16, 9 }, [](QPainter& p, const QSize& s) { drawFaderCap(p, s, true); } } },
        { "handle_h16.png", { { 16, 16 }, [](QPainter& p, const QSize& s) { drawKnob(p, s, false); } } },
        { "handle_h16_on.png", { { 16, 16 }, [](QPainter& p, const QSize& s) { drawKnob(p, s, true); } } },
        { "dot_on.png", { { 10, 10 }, dot(true) } },
        { "dot_off.png", { { 10, 10 }, dot(false) } },
        { "pass_left.png", { { 20, 20 }, arrowButton(180, false) } },
        { "pass_left_click.png", { { 20, 20 }, arrowButton(180, true) } },
        { "pass_right.png", { { 20, 20 }, arrowButton(0, false) } },
        { "pass_right_click.png", { { 20, 20 }, arrowButton(0, true) } },
        { "arrow_left.png", { { 13, 14 }, smallArrow(180, false) } },
        { "arrow_left_click.png", { { 13, 14 }, smallArrow(180, true) } },
        { "arrow_right.png", { { 13, 14 }, smallArrow(0, false) } },
        { "arrow_right_click.png", { { 13, 14 }, smallArrow(0, true) } },
        { "route_bg.png", { { 1200, 404 }, paintRouteBackground } },
        { "balance_line.png", { { 961, 26 }, paintBalanceLine } },
        { "balance_pic.png", { { 961, 26 }, paintBalancePicture } },
        { "car_img.png", { { 53, 105 }, car(false) } },
        { "car2_img.png", { { 94, 147 }, car(true) } },
        { "speaker_but.png", { { 16, 16 }, speakerButton(false) } },
        { "speaker_but_move.png", { { 16, 16 }, speakerButton(true) } },
        { "unit_select_but.png", { { 20, 20 }, radio(0) } },
        { "unit_select_but_move.png", { { 20, 20 }, radio(1) } },
        { "unit_select_but_click.png", { { 20, 20 }, radio(2) } },
        { "delay_dot.png", { { 17, 17 }, delayDot(0) } },
        { "delay_dot_move.png", { { 17, 17 }, delayDot(1) } },
        { "delay_dot_click.png", { { 17, 17 }, delayDot(2) } },
    };
    return entries;
}

} // namespace

// The names come out sorted, since the map keeps its keys in order, and without any scaled
// variants such as those ending in @2x.png.
QStringList imageNames()
{
    QStringList names;
    for (const auto& entry : catalogue())
        names << entry.first;
    return names;
}

// Returns a null image for a name that isn't in the catalogue, so callers should test isNull.
// Names are matched exactly, upper and lower case included. Pictures with text need a running
// QGuiApplication, as Qt's fonts do.
QImage drawImage(const QString& name)
{
    // "name@2x.png" is name.png drawn with twice its pixels each way.
    static const QRegularExpression scaled(QStringLiteral("^(.*)@([2-9])x(\\.[^.]*)$"));
    const QRegularExpressionMatch match = scaled.match(name);
    const int scale = match.hasMatch() ? match.captured(2).toInt() : 1;
    const auto it = catalogue().find(match.hasMatch() ? match.captured(1) + match.captured(3) : name);
    if (it == catalogue().end())
        return QImage();
    const QSize size = it->second.size;
    QImage image = canvas(size.width() * scale, size.height() * scale);
    // Every drawing is in the 1x picture's pixels; the painter scales them.
    image.setDevicePixelRatio(scale);
    QPainter painter;
    beginPainting(painter, image);
    // The painter gets the unscaled size on purpose: passing the image's own size would apply the
    // factor twice.
    it->second.paint(painter, size);
    painter.end();
    return image;
}

} // namespace imagegen
