// The mascot's sprite sheet (faces.png), its contact sheet and the application icon.
//
// Every face is drawn whole, as a vector picture, for each eye frame and mouth frame; the
// strips of the sheet are crops of those whole pictures. Only the eye layer and the mouth layer
// change between frames, and each is clipped to its own rectangle, so a pasted frame always
// matches the base portrait around it. The program then composes every face from the finished
// sheet exactly as the viewer does and compares the result with the whole picture.
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

#include "draw_common.h"

namespace {

struct FaceRow {
    int baseX, baseY, eyeX, eyeY, mouthX, mouthY, partX, partY;
};

// The layout the viewer's face table uses (faces 1 to 19).
constexpr FaceRow kFaces[20] = {
    {0, 0, 0, 0, 0, 0, 0, 0},  // unused: faces count from 1
    {0, 0, 0, 64, 0, 232, 24, 16},
    {0, 0, 0, 88, 0, 248, 24, 16},
    {0, 0, 0, 112, 0, 264, 24, 16},
    {0, 0, 0, 136, 0, 280, 24, 16},
    {0, 0, 0, 160, 0, 296, 24, 16},
    {0, 0, 0, 184, 0, 312, 24, 16},
    {0, 0, 0, 208, 0, 328, 24, 16},
    {96, 0, 96, 64, 96, 136, 24, 8},
    {96, 0, 96, 88, 96, 152, 24, 8},
    {96, 0, 96, 112, 96, 168, 24, 8},
    {192, 0, 192, 64, 192, 112, 24, 16},
    {192, 0, 192, 88, 192, 128, 24, 16},
    {288, 0, 288, 64, 288, 88, 16, 16},
    {384, 0, 384, 64, 384, 112, 16, 16},
    {384, 0, 384, 88, 384, 112, 16, 16},
    {96, 232, -1, -1, 96, 296, 24, 16},
    {192, 232, -1, -1, 192, 312, 24, 16},
    {288, 232, -1, -1, 288, 312, 24, 16},
    {384, 232, -1, -1, 384, 312, 24, 16},
};

bool hasEyes(int n) {
    return kFaces[n].eyeX >= 0;
}
QRect eyeRect(int n) {
    return QRect(kFaces[n].partX, kFaces[n].partY, 32, 24);
}
QRect mouthRect(int n) {
    return QRect(kFaces[n].partX + 8, kFaces[n].partY + 24, 16, 16);
}

// ---- palette ---------------------------------------------------------------------------------
const QColor kHairTop(0xfb, 0xc4, 0xe0);
const QColor kHairMid(0xf2, 0xb0, 0xd6);
const QColor kHairLow(0xcc, 0xb6, 0xf4);
const QColor kHairLine(0x8a, 0x46, 0x80);
const QColor kHairStrand(0xd9, 0x8c, 0xc0);
const QColor kSkin(0xff, 0xe9, 0xde);
const QColor kSkinShade(0xf6, 0xcb, 0xc0);
const QColor kSkinLine(0xa0, 0x5c, 0x58);
const QColor kLash(0x3c, 0x1a, 0x38);
const QColor kBrow(0x86, 0x3a, 0x74);
const QColor kIrisTop(0x46, 0x24, 0x86);
const QColor kIrisLow(0xb8, 0x8e, 0xf6);
const QColor kPupil(0x28, 0x10, 0x44);
const QColor kMouthLine(0x6e, 0x1c, 0x38);
const QColor kMouthIn(0x84, 0x22, 0x3e);
const QColor kTongue(0xff, 0x8c, 0xa0);
const QColor kBlush(0xff, 0x86, 0xa6);
const QColor kDrop(0x9c, 0xdc, 0xff);
const QColor kDropLine(0x3a, 0x7c, 0xc0);

QPen pen(QColor c, double w) {
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// A stroke kept inside `area`, cut as a path rather than by clipping, so the scalable icon
// (whose SVG writer ignores clips) shows it the same.
void strokeInside(QPainter& p, const QPainterPath& line, const QPen& pen,
                  const QPainterPath& area) {
    p.fillPath(QPainterPathStroker(pen).createStroke(line).intersected(area), pen.color());
}

// ---- geometry --------------------------------------------------------------------------------
// fx: the centre line of the features; ey: the top of the eye rectangle of the head's usual
// place. The faces whose parts sit at x 24 are turned a little towards the balloon on the right
// (three-quarter view); the others look straight ahead.
//
// Every face draws the head at one size and in one place, so it never jumps when the face
// changes. Faces 8 to 10 have their eye frames 8 pixels higher than the others (the sheet's
// layout fixes that): their eyes and brows sit `lift` pixels higher in the same head, with the
// bangs shortened to match, so the blink frames still fit inside the eye rectangle.
struct Geo {
    double fx, ey;
    bool turned;
    double lift = 0;
    double hx() const { return turned ? fx - 4 : fx; }  // centre of the head (hair mass)
    double lx() const { return fx - 8.2; }              // left eye centre
    double rx() const { return turned ? fx + 7.8 : fx + 8.2; }
    double fy() const { return ey - lift; }  // top of the features' eye band
    double eyeY() const { return fy() + 14.4; }
    double mx() const { return turned ? fx + 0.6 : fx; }  // mouth centre
    double my() const { return ey + 26.6; }
};

// How much higher the features of the high-eyed faces sit: the lowest lash of an open eye must
// stay above the bottom of their eye rectangle (y 32).
constexpr double kHighEyeLift = 5.0;
constexpr int kUsualPartY = 16;

Geo geoOf(int n) {
    const FaceRow& f = kFaces[n];
    const double lift = f.partY < kUsualPartY ? kHighEyeLift : 0;
    return Geo{f.partX + 16.0, double(kUsualPartY), f.partX == 24, lift};
}

// ---- eyes ------------------------------------------------------------------------------------
enum class EyeKind { Normal, Wink, HappyArcs, Sleepy, Spiral };

struct Look {
    EyeKind kind = EyeKind::Normal;
    double dx = 0, dy = 0;                         // where the irises look
    double iris = 1.0;                             // iris size
    double lid = 0;                                // how far the upper lid is lowered when "open"
    double tilt = 0;                               // degrees; positive lowers the outer corners
    bool flatLid = false;                          // a straight, sulky lid
    bool sparkle = false;                          // extra shine
    bool star = false;                             // star-shaped shine
    bool tiny = false;                             // shrunken pupils, wide whites
    double browIn = 0, browOut = 0, browLift = 0;  // brow ends (negative raises)
    bool blush = false, blushLines = false, sweat = false, tear = false, gloom = false;
};

QPainterPath eyeShape(double cx, double cy) {
    QPainterPath s;
    s.moveTo(cx - 5.0, cy - 1.6);
    s.cubicTo(cx - 4.8, cy - 6.4, cx + 4.8, cy - 6.4, cx + 5.0, cy - 1.9);
    s.cubicTo(cx + 5.2, cy + 3.4, cx + 3.0, cy + 5.9, cx, cy + 5.9);
    s.cubicTo(cx - 3.0, cy + 5.9, cx - 5.2, cy + 3.4, cx - 5.0, cy - 1.6);
    return s;
}

void star(QPainter& p, double cx, double cy, double r, QColor c) {
    QPainterPath s;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = (i % 2) ? r * 0.42 : r;
        const QPointF q(cx + rr * std::cos(a), cy + rr * std::sin(a));
        if (i == 0)
            s.moveTo(q);
        else
            s.lineTo(q);
    }
    s.closeSubpath();
    p.fillPath(s, c);
}

void sparkle4(QPainter& p, double cx, double cy, double r, QColor c) {
    QPainterPath s;
    s.moveTo(cx, cy - r);
    s.quadTo(cx, cy, cx + r, cy);
    s.quadTo(cx, cy, cx, cy + r);
    s.quadTo(cx, cy, cx - r, cy);
    s.quadTo(cx, cy, cx, cy - r);
    p.fillPath(s, c);
}

// One eye. side: −1 the left eye on the picture, +1 the right one. state 0 open, 1 half, 2 shut.
void drawEye(QPainter& p, double cx, double cy, int side, int state, const Look& look) {
    p.save();
    p.translate(cx, cy);
    p.rotate(side * look.tilt);
    p.translate(-cx, -cy);
    const double top = cy - 5.6;
    const double outer = cx + side * 5.2;
    if (state == 2) {
        // Shut: a soft downward curve with a lash at the outer corner.
        QPainterPath l;
        l.moveTo(cx - 5.2, cy + 0.6);
        l.quadTo(cx, cy + 3.6, cx + 5.2, cy + 0.6);
        p.strokePath(l, pen(kLash, 1.4));
        QPainterPath f;
        f.moveTo(outer, cy + 0.6);
        f.lineTo(outer + side * 1.4, cy - 0.2);
        p.strokePath(f, pen(kLash, 1.0));
        p.restore();
        return;
    }
    double lidY = top + look.lid;
    if (state == 1) lidY = std::max(lidY, cy - 0.2) + (look.lid > 0 ? 0.8 : 0);
    const QPainterPath shape = eyeShape(cx, cy);
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.setClipRect(QRectF(cx - 8, lidY, 16, 12), Qt::IntersectClip);
    p.fillPath(shape, Qt::white);
    // a soft lid shadow along the top of the white
    p.fillRect(QRectF(cx - 6, lidY, 12, 1.1), QColor(0xd8, 0xc4, 0xe8));
    const double ix = cx + look.dx, iy = cy + 0.6 + look.dy;
    if (look.kind == EyeKind::Spiral) {
        QPainterPath s;
        for (int i = 0; i <= 44; ++i) {
            const double a = i * 0.36;
            const double r = 0.3 + i * 0.1;
            const QPointF q(cx + r * std::cos(a * side), cy + 0.4 + r * std::sin(a * side));
            if (i == 0)
                s.moveTo(q);
            else
                s.lineTo(q);
        }
        p.strokePath(s, pen(QColor(0x5a, 0x30, 0xa8), 0.85));
    } else if (look.tiny) {
        p.setBrush(kIrisTop);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(ix, iy), 1.5 * look.iris, 1.9 * look.iris);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(ix - 0.5, iy - 0.7), 0.5, 0.5);
    } else {
        const double rx = 3.9 * look.iris, ry = 4.9 * look.iris;
        QLinearGradient g(0, iy - ry, 0, iy + ry);
        g.setColorAt(0, kIrisTop);
        g.setColorAt(0.45, QColor(0x7a, 0x4c, 0xcc));
        g.setColorAt(1, kIrisLow);
        p.setPen(pen(kPupil, 0.5));
        p.setBrush(g);
        p.drawEllipse(QPointF(ix, iy), rx, ry);
        p.setPen(Qt::NoPen);
        p.setBrush(kPupil);
        p.drawEllipse(QPointF(ix, iy + 0.2), 1.7 * look.iris, 2.3 * look.iris);
        if (look.star) {
            star(p, ix - 0.2, iy + 0.2, 2.8, QColor(0xff, 0xf4, 0x9a));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(ix - 1.6, iy - 2.0), 0.9, 0.9);
        } else {
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(ix - 1.5, iy - 1.8), 1.5, 1.6);
            p.drawEllipse(QPointF(ix + 1.7, iy + 2.5), 0.7, 0.7);
            if (look.sparkle) sparkle4(p, ix + 1.4, iy - 1.9, 1.5, Qt::white);
        }
    }
    p.restore();
    // Lashes: the upper line follows the lid; a flick at the outer corner.
    QPainterPath l;
    if (lidY <= top + 0.01) {
        l.moveTo(cx - 5.4, cy - 1.7);
        l.cubicTo(cx - 4.8, cy - 6.7, cx + 4.8, cy - 6.7, cx + 5.4, cy - 1.9);
    } else if (look.flatLid) {
        l.moveTo(cx - 5.4, lidY + 0.3);
        l.lineTo(cx + 5.4, lidY + 0.3);
    } else {
        l.moveTo(cx - 5.4, lidY + 1.3);
        l.quadTo(cx, lidY - 1.1, cx + 5.4, lidY + 1.3);
    }
    p.strokePath(l, pen(kLash, 1.6));
    QPainterPath f;
    const double fy = (lidY <= top + 0.01) ? cy - 1.7 : lidY + (look.flatLid ? 0.3 : 1.2);
    f.moveTo(outer, fy);
    f.lineTo(outer + side * 1.5, fy - 1.1);
    p.strokePath(f, pen(kLash, 1.1));
    // lower lash
    QPainterPath b;
    b.moveTo(cx - 2.0 + side * 0.9, cy + 6.1);
    b.lineTo(cx + 2.0 + side * 0.9, cy + 6.1);
    p.strokePath(b, pen(QColor(0x9a, 0x5a, 0x80), 0.55));
    p.restore();
}

void happyArc(QPainter& p, double cx, double cy) {
    QPainterPath l;
    l.moveTo(cx - 4.4, cy + 1.6);
    l.quadTo(cx, cy - 3.8, cx + 4.4, cy + 1.6);
    p.strokePath(l, pen(kLash, 1.5));
}

void sleepyEye(QPainter& p, double cx, double cy, int side) {
    QPainterPath l;
    l.moveTo(cx - 4.6, cy + 0.4);
    l.quadTo(cx, cy + 2.8, cx + 4.6, cy + 0.4);
    p.strokePath(l, pen(kLash, 1.3));
    QPainterPath f;
    f.moveTo(cx + side * 4.6, cy + 0.4);
    f.lineTo(cx + side * 5.6, cy + 1.4);
    p.strokePath(f, pen(kLash, 0.9));
}

void brow(QPainter& p, double cx, double y, int side, double inDy, double outDy) {
    // inner end toward the nose, outer end toward the temple
    const QPointF in(cx - side * 2.6, y + inDy), out(cx + side * 3.8, y + outDy);
    QPainterPath b;
    b.moveTo(in);
    b.quadTo((in.x() + out.x()) / 2, std::min(in.y(), out.y()) - 1.0, out.x(), out.y());
    p.strokePath(b, pen(kBrow, 1.3));
}

void drop(QPainter& p, double x, double y, double h) {
    QPainterPath d;
    d.moveTo(x, y);
    d.cubicTo(x + h * 0.15, y + h * 0.35, x + h * 0.42, y + h * 0.55, x + h * 0.38, y + h * 0.78);
    d.cubicTo(x + h * 0.33, y + h * 1.02, x - h * 0.33, y + h * 1.02, x - h * 0.38, y + h * 0.78);
    d.cubicTo(x - h * 0.42, y + h * 0.55, x - h * 0.15, y + h * 0.35, x, y);
    p.fillPath(d, kDrop);
    p.strokePath(d, pen(kDropLine, 0.6));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x - h * 0.14, y + h * 0.7), h * 0.09, h * 0.14);
}

void blush(QPainter& p, const Geo& g, bool lines, int alpha = 120) {
    QColor c = kBlush;
    c.setAlpha(alpha);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(g.lx() - 2.2, g.ey + 21.6), 3.6, 1.6);
    p.drawEllipse(QPointF(g.rx() + 2.4, g.ey + 21.6), 3.4, 1.6);
    if (lines) {
        const QPen lp = pen(QColor(0xf0, 0x5a, 0x86), 0.55);
        for (double cx : {g.lx() - 2.2, g.rx() + 2.4})
            for (int i = -1; i <= 1; ++i) {
                p.setPen(lp);
                p.drawLine(QPointF(cx + i * 1.7 + 0.6, g.ey + 20.5),
                           QPointF(cx + i * 1.7 - 0.6, g.ey + 22.7));
            }
    }
}

// The per-face details of the eye layer.
Look lookOf(int n) {
    Look l;
    switch (n) {
        case 1:  // friendly smile
            l.browIn = 0.3;
            l.blush = true;
            break;
        case 2:  // overjoyed
            l.sparkle = true;
            l.browIn = -1.2;
            l.browOut = -1.0;
            l.iris = 1.05;
            l.blush = true;
            break;
        case 3:  // worried
            l.browIn = -1.8;
            l.browOut = 1.0;
            l.tilt = 6;
            l.dy = 0.3;
            l.iris = 0.9;
            break;
        case 4:  // troubled
            l.browIn = -2.0;
            l.browOut = 1.2;
            l.lid = 2.2;
            l.tilt = 8;
            l.dx = -1.0;
            l.dy = 0.4;
            break;
        case 5:  // cheering
            l.browIn = 1.9;
            l.browOut = -1.6;
            l.sparkle = true;
            l.blush = true;
            break;
        case 6:  // flustered
            l.tiny = true;
            l.browIn = -1.6;
            l.browOut = 0.2;
            l.blush = true;
            l.blushLines = true;
            break;
        case 7:  // sulky, a drop of sweat
            l.lid = 3.6;
            l.flatLid = true;
            l.dx = 1.0;
            l.dy = 0.8;
            l.browIn = 0.8;
            l.browOut = -0.2;
            l.sweat = true;
            break;
        case 8:  // sad
            l.browIn = -1.8;
            l.browOut = 1.2;
            l.tilt = 9;
            l.lid = 1.4;
            l.dy = 1.2;
            l.tear = true;
            break;
        case 9:  // thinking
            l.dx = 1.4;
            l.dy = -1.3;
            l.browIn = 0.6;
            l.browOut = -0.6;
            l.browLift = 0;
            break;
        case 10:  // explaining
            l.lid = 1.2;
            l.browIn = -0.6;
            l.browOut = -1.4;
            l.sparkle = true;
            break;
        case 11:  // gentle
            l.lid = 1.8;
            l.tilt = 4;
            l.browIn = -0.2;
            l.browOut = 0.6;
            l.blush = true;
            break;
        case 12:  // embarrassed
            l.dx = 1.3;
            l.dy = 0.6;
            l.lid = 1.0;
            l.browIn = -1.4;
            l.browOut = 0.6;
            l.blush = true;
            l.blushLines = true;
            break;
        case 13:  // a playful wink
            l.kind = EyeKind::Wink;
            l.sparkle = true;
            l.browIn = -0.4;
            l.browOut = -0.8;
            l.blush = true;
            break;
        case 14:  // shocked
            l.tiny = true;
            l.browIn = -2.4;
            l.browOut = -1.4;
            l.gloom = true;
            break;
        case 15:  // dazed
            l.kind = EyeKind::Spiral;
            l.browIn = -1.4;
            l.browOut = 0.8;
            l.blush = true;
            break;
        case 16:  // happy, eyes closed
            l.kind = EyeKind::HappyArcs;
            l.browIn = -1.0;
            l.browOut = -0.6;
            l.blush = true;
            break;
        case 17:  // startled
            l.tiny = true;
            l.browIn = -2.6;
            l.browOut = -1.8;
            break;
        case 18:  // dozing
            l.kind = EyeKind::Sleepy;
            l.browIn = 0.2;
            l.browOut = 0.8;
            l.blush = true;
            break;
        case 19:  // delighted
            l.star = true;
            l.iris = 1.05;
            l.browIn = -1.2;
            l.browOut = -1.0;
            l.blush = true;
            l.blushLines = true;
            break;
    }
    return l;
}

// Eyes and cheeks; drawn under the front hair.
void eyeLayer(QPainter& p, const Geo& g, int n, int state) {
    const Look l = lookOf(n);
    if (l.blush) blush(p, g, l.blushLines, l.blushLines ? 150 : 105);
    const double cy = g.eyeY();
    switch (l.kind) {
        case EyeKind::HappyArcs:
            happyArc(p, g.lx(), cy);
            happyArc(p, g.rx(), cy);
            break;
        case EyeKind::Sleepy:
            sleepyEye(p, g.lx(), cy, -1);
            sleepyEye(p, g.rx(), cy, 1);
            break;
        case EyeKind::Wink:
            drawEye(p, g.lx(), cy, -1, state, l);
            happyArc(p, g.rx(), cy + 0.6);
            break;
        default:
            drawEye(p, g.lx(), cy, -1, state, l);
            drawEye(p, g.rx(), cy, 1, state, l);
    }
}

// Brows and marks; drawn over the front hair so the expression always reads.
void overLayer(QPainter& p, const Geo& g, int n) {
    const Look l = lookOf(n);
    const double by = g.fy() + 6.6 + l.browLift;
    brow(p, g.lx(), by, -1, l.browIn, l.browOut);
    if (n == 9)
        brow(p, g.rx(), by - 1.2, 1, -0.2, -0.8);  // one brow up while thinking
    else
        brow(p, g.rx(), by, 1, l.browIn, l.browOut);
    if (l.sweat) drop(p, g.fx + 13.2, g.fy() + 2.4, 7.0);
    if (l.tear) drop(p, g.lx() - 4.8, g.fy() + 17.2, 4.4);
    if (l.gloom) {
        const QPen gp = pen(QColor(0x58, 0x6c, 0xf0), 0.85);
        p.setPen(gp);
        for (int i = 0; i < 5; ++i) {
            const double x = g.fx - 6 + i * 3;
            p.drawLine(QPointF(x, g.fy() + 0.6), QPointF(x, g.fy() + 4.6 + (i % 2) * 1.4));
        }
    }
}

// ---- mouths ----------------------------------------------------------------------------------
void lineMouth(QPainter& p, const QPainterPath& path, double w = 1.1) {
    p.strokePath(path, pen(kMouthLine, w));
}

// An open mouth between two corners, its top edge sagging by `topSag`, its bottom by `depth`.
void openMouth(QPainter& p, double cx, double cy, double w, double depth, double topSag,
               bool teeth = false, double tongue = 1.0) {
    QPainterPath m;
    m.moveTo(cx - w / 2, cy);
    m.quadTo(cx, cy + topSag, cx + w / 2, cy);
    m.cubicTo(cx + w / 2, cy + depth * 0.9, cx + w * 0.2, cy + depth * 1.25, cx, cy + depth * 1.25);
    m.cubicTo(cx - w * 0.2, cy + depth * 1.25, cx - w / 2, cy + depth * 0.9, cx - w / 2, cy);
    p.fillPath(m, kMouthIn);
    p.save();
    p.setClipPath(m, Qt::IntersectClip);
    if (tongue > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(kTongue);
        p.drawEllipse(QPointF(cx + 0.3, cy + depth * 1.25), w * 0.32 * tongue, depth * 0.55);
    }
    if (teeth) p.fillRect(QRectF(cx - w / 2, cy - 2, w, 2 + topSag * 0.5 + 0.9), Qt::white);
    p.restore();
    p.strokePath(m, pen(kMouthLine, 0.8));
}

void ovalMouth(QPainter& p, double cx, double cy, double rx, double ry) {
    QPainterPath m;
    m.addEllipse(QPointF(cx, cy), rx, ry);
    p.fillPath(m, kMouthIn);
    p.save();
    p.setClipPath(m, Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    p.setBrush(kTongue);
    p.drawEllipse(QPointF(cx, cy + ry), rx * 0.75, ry * 0.55);
    p.restore();
    p.strokePath(m, pen(kMouthLine, 0.8));
}

QPainterPath smileLine(double cx, double cy, double w, double bend) {
    QPainterPath s;
    s.moveTo(cx - w / 2, cy - bend * 0.3);
    s.quadTo(cx, cy + bend, cx + w / 2, cy - bend * 0.3);
    return s;
}

QPainterPath wavyLine(double cx, double cy, double w, int waves, double amp) {
    QPainterPath s;
    s.moveTo(cx - w / 2, cy);
    const double step = w / (2 * waves);
    for (int i = 0; i < 2 * waves; ++i) {
        const double x0 = cx - w / 2 + i * step;
        s.quadTo(x0 + step / 2, cy + ((i % 2) ? amp : -amp), x0 + step, cy);
    }
    return s;
}

void mouthLayer(QPainter& p, const Geo& g, int n, int k) {
    const double cx = g.mx(), cy = g.my();
    switch (n) {
        case 1:  // friendly smile
        case 11:
            if (k == 0)
                lineMouth(p, smileLine(cx, cy, n == 1 ? 5.6 : 4.6, 1.6));
            else
                openMouth(p, cx, cy - 0.4, n == 1 ? 5.6 : 4.8, k == 1 ? 1.8 : 3.2, 0.6);
            break;
        case 2:  // overjoyed
        case 19:
            if (k == 0)
                openMouth(p, cx, cy - 0.6, 6.8, 1.5, 0.8, false, 1.0);
            else
                openMouth(p, cx, cy - 0.9, k == 1 ? 7.2 : 7.8, k == 1 ? 3.0 : 4.4, 0.5, true);
            break;
        case 3:  // worried
        case 12:
            if (k == 0)
                lineMouth(p, wavyLine(cx, cy + 0.4, 4.4, 1, 0.6));
            else
                ovalMouth(p, cx, cy + 0.8, k == 1 ? 1.5 : 2.0, k == 1 ? 1.1 : 1.9);
            break;
        case 4:  // troubled: a crooked mouth
            if (k == 0) {
                lineMouth(p, wavyLine(cx, cy + 0.6, 5.6, 2, 0.55));
            } else {
                openMouth(p, cx, cy + 0.6, 5.0, k == 1 ? 1.2 : 2.4, -1.0, false, 0.8);
            }
            break;
        case 5:  // cheering
            if (k == 0)
                openMouth(p, cx, cy - 0.6, 6.0, 1.6, 0.4, false, 0.8);
            else
                openMouth(p, cx, cy - 0.8, k == 1 ? 6.0 : 7.0, k == 1 ? 3.0 : 5.0, 0.2, k == 2);
            break;
        case 6:  // flustered
            if (k == 0)
                lineMouth(p, wavyLine(cx, cy + 0.4, 6.4, 2, 0.8));
            else
                openMouth(p, cx, cy + 0.2, 5.6, k == 1 ? 1.6 : 3.0, -0.6, false, 0.8);
            break;
        case 7:  // sulky pout
            if (k == 0) {
                QPainterPath s;
                s.moveTo(cx - 2.2, cy + 1.2);
                s.quadTo(cx - 1.1, cy - 0.4, cx, cy + 0.6);
                s.quadTo(cx + 1.1, cy - 0.4, cx + 2.2, cy + 1.2);
                lineMouth(p, s);
            } else {
                openMouth(p, cx, cy + 1.0, k == 1 ? 3.6 : 4.2, k == 1 ? 1.0 : 2.0, -1.2, false,
                          0.7);
            }
            break;
        case 8:  // sad
            if (k == 0) {
                QPainterPath s;
                s.moveTo(cx - 2.6, cy + 1.4);
                s.quadTo(cx, cy - 1.0, cx + 2.6, cy + 1.4);
                lineMouth(p, s);
            } else {
                openMouth(p, cx, cy + 1.2, k == 1 ? 4.4 : 5.0, k == 1 ? 1.2 : 2.2, -1.8, false,
                          0.7);
            }
            break;
        case 9:  // thinking: a mouth pushed to one side
            if (k == 0) {
                QPainterPath s;
                s.moveTo(cx - 0.6, cy + 0.8);
                s.quadTo(cx + 1.2, cy + 0.2, cx + 2.8, cy - 0.2);
                lineMouth(p, s);
            } else {
                ovalMouth(p, cx + 1.2, cy + 0.6, k == 1 ? 1.3 : 1.8, k == 1 ? 1.0 : 1.7);
            }
            break;
        case 10:  // explaining
            if (k == 0)
                lineMouth(p, smileLine(cx, cy, 4.2, 1.2));
            else
                openMouth(p, cx, cy - 0.2, k == 1 ? 4.0 : 4.6, k == 1 ? 1.6 : 2.8, 0.0, false, 0.9);
            break;
        case 13:  // playful, tongue out
            if (k == 0) {
                lineMouth(p, smileLine(cx, cy, 5.4, 1.5));
                QPainterPath t;
                t.moveTo(cx + 0.2, cy + 0.9);
                t.quadTo(cx + 1.3, cy + 3.4, cx + 2.4, cy + 0.6);
                p.fillPath(t, kTongue);
                p.strokePath(t, pen(kMouthLine, 0.6));
            } else {
                openMouth(p, cx, cy - 0.4, 5.6, k == 1 ? 2.0 : 3.2, 0.6, false, 1.3);
            }
            break;
        case 14:  // shocked and dazed share one mouth strip
        case 15:
            if (k == 0)
                lineMouth(p, wavyLine(cx, cy + 0.6, 5.0, 2, 0.6));
            else
                ovalMouth(p, cx, cy + 1.2, k == 1 ? 1.8 : 2.6, k == 1 ? 1.7 : 3.2);
            break;
        case 16: {  // happy: a cat-like mouth
            if (k == 0) {
                QPainterPath s;
                s.moveTo(cx - 3.0, cy - 0.2);
                s.quadTo(cx - 1.5, cy + 2.0, cx, cy + 0.2);
                s.quadTo(cx + 1.5, cy + 2.0, cx + 3.0, cy - 0.2);
                lineMouth(p, s);
            } else {
                openMouth(p, cx, cy - 0.4, 5.8, k == 1 ? 2.2 : 3.6, 0.9);
            }
            break;
        }
        case 17:  // startled
            if (k == 0)
                ovalMouth(p, cx, cy + 0.8, 1.3, 1.0);
            else
                ovalMouth(p, cx, cy + 1.2, k == 1 ? 2.0 : 2.6, k == 1 ? 2.0 : 3.2);
            break;
        case 18:  // dozing
            if (k == 0)
                lineMouth(p, smileLine(cx, cy + 0.4, 3.0, 0.8));
            else
                ovalMouth(p, cx, cy + 1.0, k == 1 ? 1.4 : 2.0, k == 1 ? 1.2 : 2.2);
            break;
    }
}

// ---- the whole picture -----------------------------------------------------------------------
QPainterPath circles(const std::vector<QPointF>& c, const std::vector<double>& r) {
    QPainterPath u;
    u.setFillRule(Qt::WindingFill);
    for (size_t i = 0; i < c.size(); ++i)
        u.addEllipse(c[i], r[i], r[i]);
    return u.simplified();
}

QLinearGradient hairGradient(const Geo& g) {
    QLinearGradient gr(0, g.ey - 14, 0, g.ey + 44);
    gr.setColorAt(0, kHairTop);
    gr.setColorAt(0.45, kHairMid);
    gr.setColorAt(1, kHairLow);
    return gr;
}

void backHair(QPainter& p, const Geo& g) {
    const double hx = g.hx(), hy = g.ey + 3;
    std::vector<QPointF> c;
    std::vector<double> r;
    c.push_back(QPointF(hx, hy));
    r.push_back(20.5);
    // a fluffy rim of curls
    for (int i = 0; i < 14; ++i) {
        const double a = M_PI * (0.92 + i * 1.16 / 13.0);
        c.push_back(QPointF(hx + 19.2 * std::cos(a), hy + 18.6 * std::sin(a)));
        r.push_back(4.8);
    }
    // long fluffy hair falling to the shoulders, fuller on the far side of the turned faces
    const double left = g.turned ? 23.0 : 21.0, right = g.turned ? 18.5 : 21.0;
    const double ys[] = {12, 21, 30, 38};
    for (int i = 0; i < 4; ++i) {
        c.push_back(QPointF(hx - left + (i % 2) * 1.2, hy + ys[i]));
        r.push_back(6.4 - i * 0.5);
        c.push_back(QPointF(hx + right - (i % 2) * 1.2, hy + ys[i]));
        r.push_back(6.0 - i * 0.5);
    }
    const QPainterPath hair = circles(c, r);
    p.fillPath(hair, hairGradient(g));
    p.strokePath(hair, pen(kHairLine, 0.9));
    // inner shade of the back hair behind the neck
    QPainterPath shade;
    shade.addEllipse(QPointF(g.fx, g.ey + 30), 15, 12);
    QColor s = kHairLow.darker(125);
    s.setAlpha(160);
    p.fillPath(shade.intersected(hair), s);
}

void body(QPainter& p, const Geo& g) {
    const double nx = g.fx + (g.turned ? 0.4 : 0), top = g.ey + 29;
    // neck
    QPainterPath neck;
    neck.addRect(QRectF(nx - 4.2, top, 8.4, 14));
    p.fillPath(neck, kSkin);
    p.fillRect(QRectF(nx - 4.2, top, 8.4, 6.5), kSkinShade);
    p.strokePath(neck, pen(kSkinLine, 0.7));
    // shoulders and a pastel blouse with a sailor collar and a ribbon
    QPainterPath b;
    const double sy = g.ey + 40.5;
    b.moveTo(g.hx() - 23, sy + 30);
    b.cubicTo(g.hx() - 22, sy + 4, g.hx() - 14, sy, nx, sy - 0.5);
    b.cubicTo(g.hx() + 14, sy, g.hx() + 22, sy + 4, g.hx() + 23, sy + 30);
    b.closeSubpath();
    p.fillPath(b, QColor(0xfa, 0xf6, 0xff));
    p.strokePath(b, pen(QColor(0x8c, 0x80, 0xb8), 0.8));
    QPainterPath collar;
    collar.moveTo(nx - 13, sy + 1.2);
    collar.lineTo(nx - 4.5, sy - 0.6);
    collar.lineTo(nx, sy + 7.5);
    collar.lineTo(nx + 4.5, sy - 0.6);
    collar.lineTo(nx + 13, sy + 1.2);
    collar.lineTo(nx + 9, sy + 9);
    collar.lineTo(nx, sy + 16);
    collar.lineTo(nx - 9, sy + 9);
    collar.closeSubpath();
    p.fillPath(collar, QColor(0xa8, 0xb4, 0xf0));
    p.strokePath(collar, pen(QColor(0x5a, 0x62, 0xb0), 0.7));
    QPainterPath stripe;
    stripe.moveTo(nx - 10.5, sy + 2.6);
    stripe.lineTo(nx - 7.6, sy + 8.2);
    stripe.moveTo(nx + 10.5, sy + 2.6);
    stripe.lineTo(nx + 7.6, sy + 8.2);
    p.strokePath(stripe, pen(Qt::white, 0.7));
    // ribbon
    QPainterPath rb;
    rb.moveTo(nx, sy + 6.8);
    rb.lineTo(nx - 4.6, sy + 4.2);
    rb.lineTo(nx - 4.2, sy + 9.4);
    rb.closeSubpath();
    rb.moveTo(nx, sy + 6.8);
    rb.lineTo(nx + 4.6, sy + 4.2);
    rb.lineTo(nx + 4.2, sy + 9.4);
    rb.closeSubpath();
    p.fillPath(rb, QColor(0xff, 0x6e, 0x9a));
    p.strokePath(rb, pen(QColor(0xb0, 0x30, 0x60), 0.6));
    p.setPen(pen(QColor(0xb0, 0x30, 0x60), 0.6));
    p.setBrush(QColor(0xff, 0x8e, 0xb0));
    p.drawEllipse(QPointF(nx, sy + 6.9), 1.3, 1.3);
}

QPainterPath faceShape(const Geo& g) {
    const double fx = g.fx, ey = g.ey;
    const double l = g.turned ? fx - 18.8 : fx - 17.2, r = g.turned ? fx + 15.6 : fx + 17.2;
    const double chinX = g.turned ? fx + 1.2 : fx;
    QPainterPath f;
    f.moveTo(l, ey - 2);
    f.lineTo(l, ey + 14);
    f.cubicTo(l + 0.4, ey + 25, chinX - 9.5, ey + 32.4, chinX, ey + 32.8);
    f.cubicTo(chinX + 8.5, ey + 32.4, r - 0.4, ey + 25, r, ey + 14);
    f.lineTo(r, ey - 2);
    f.closeSubpath();
    return f;
}

void faceSkin(QPainter& p, const Geo& g) {
    const QPainterPath f = faceShape(g);
    p.fillPath(f, kSkin);
    p.strokePath(f, pen(kSkinLine, 0.8));
    // nose: a small shade mark
    QPainterPath n;
    n.moveTo(g.mx() + 0.6, g.ey + 22.0);
    n.lineTo(g.mx() + 1.2, g.ey + 23.0);
    p.strokePath(n, pen(QColor(0xd8, 0x98, 0x90), 0.7));
}

void frontHair(QPainter& p, const Geo& g) {
    const double fx = g.fx, ey = g.ey, hx = g.hx();
    const double ll = g.turned ? fx - 22.5 : fx - 21.5;  // outer edge of the left lock
    const double rr = g.turned ? fx + 18.4 : fx + 21.5;
    QPainterPath h;
    h.moveTo(ll, ey + 2);
    // left lock down to its tip and back up along the cheek
    h.cubicTo(ll - 0.8, ey + 14, ll + 0.2, ey + 26, ll + 1.6, ey + 35.5);
    h.cubicTo(ll + 3.6, ey + 28, ll + 5.6, ey + 18, ll + 6.6, ey + 7);
    // bangs, left to right
    struct Tip {
        double x, y;
    };
    const Tip notches[] = {{-12.8, 2.6}, {-7.6, 1.2}, {-1.2, 1.6}, {5.6, 0.8}, {11.4, 2.4}};
    const Tip tips[] = {{-10.6, 7.8}, {-4.0, 8.4}, {2.2, 8.8}, {9.0, 7.8}, {13.4, 6.4}};
    double px = ll + 6.6, py = ey + 7;
    for (int i = 0; i < 5; ++i) {
        const double nx = fx + notches[i].x, ny = ey + notches[i].y;
        const double tx = fx + tips[i].x, ty = ey + tips[i].y - g.lift;
        h.quadTo((px + nx) / 2 - 0.4, (py + ny) / 2 - 0.6, nx, ny);
        h.quadTo(nx + 0.6, (ny + ty) / 2 + 1.5, tx, ty);
        px = tx;
        py = ty;
    }
    // right lock
    const double ri = g.turned ? fx + 14.6 : fx + 15.2;
    h.quadTo(ri - 0.4, ey + 6, ri, ey + 8);
    h.cubicTo(ri + 1.2, ey + 18, ri + 1.8, ey + 25, rr - 1.8, ey + 32.5);
    h.cubicTo(rr + 0.6, ey + 24, rr + 0.8, ey + 12, rr, ey + 2);
    // over the top of the head
    h.cubicTo(rr - 0.5, ey - 10, hx + 10, ey - 16.4, hx, ey - 16.6);
    h.cubicTo(hx - 11, ey - 16.4, ll + 0.4, ey - 10, ll, ey + 2);
    h.closeSubpath();
    p.fillPath(h, hairGradient(g));
    // strands
    const QPen sp = pen(kHairStrand, 0.6);
    const double sx[] = {-12.8, -7.6, -1.2, 5.6, 11.4};
    for (double s : sx) {
        QPainterPath st;
        st.moveTo(hx + s * 0.4, ey - 12);
        st.quadTo(fx + s * 0.85, ey - 4, fx + s, ey + 2.4);
        strokeInside(p, st, sp, h);
    }
    QPainterPath ls;
    ls.moveTo(ll + 2.0, ey + 8);
    ls.quadTo(ll + 2.6, ey + 22, ll + 2.6, ey + 32);
    strokeInside(p, ls, sp, h);
    // a shine ring across the crown
    QColor shine(0xff, 0xf4, 0xfa, 220);
    const QPen rp = pen(shine, 1.4);
    for (int i = 0; i < 4; ++i) {
        QPainterPath a;
        const QRectF box(hx - 14.5, ey - 15, 29, 22);
        a.arcMoveTo(box, 150 - i * 30);
        a.arcTo(box, 150 - i * 30, -16);
        strokeInside(p, a, rp, h);
    }
    p.strokePath(h, pen(kHairLine, 0.9));
    // a bow on the left of the crown
    const double bx = hx - 13.6, by = ey - 11.2;
    QPainterPath bow;
    bow.moveTo(bx, by);
    bow.cubicTo(bx - 3, by - 5.4, bx - 7.4, by - 2.4, bx - 5.4, by + 2.2);
    bow.cubicTo(bx - 4.2, by + 4.2, bx - 1.4, by + 2, bx, by);
    bow.cubicTo(bx + 1.2, by - 5.6, bx + 6.6, by - 4.6, bx + 5.6, by + 0.4);
    bow.cubicTo(bx + 5.2, by + 3.6, bx + 1.4, by + 2.6, bx, by);
    p.fillPath(bow, QColor(0x92, 0xe0, 0xee));
    p.strokePath(bow, pen(QColor(0x2e, 0x86, 0xa4), 0.75));
    p.setPen(pen(QColor(0x2e, 0x86, 0xa4), 0.75));
    p.setBrush(QColor(0xc8, 0xf4, 0xfa));
    p.drawEllipse(QPointF(bx, by), 1.4, 1.4);
}

// Marks that belong to the faces with their own base portrait (drawn in the free corners).
void baseMarks(QPainter& p, int n) {
    if (n == 17) {  // startled: an exclamation mark and shock lines
        const QColor yellow(0xff, 0xe0, 0x50);
        QPainterPath bar;
        bar.moveTo(59.6, 0.8);
        bar.lineTo(62.2, 0.8);
        bar.lineTo(61.4, 8.6);
        bar.lineTo(60.2, 8.6);
        bar.closeSubpath();
        p.fillPath(bar, yellow);
        p.setPen(Qt::NoPen);
        p.setBrush(yellow);
        p.drawEllipse(QPointF(60.8, 11.0), 1.2, 1.2);
        const QPen sp = pen(Qt::white, 0.9);
        for (int i = 0; i < 3; ++i) {
            const double a = 3.55 + i * 0.42;
            QPainterPath l;
            l.moveTo(16 + 6 * std::cos(a), 14 + 6 * std::sin(a));
            l.lineTo(16 + 12 * std::cos(a), 14 + 12 * std::sin(a));
            p.strokePath(l, sp);
        }
    } else if (n == 18) {  // dozing: small Zs
        const QPen zp = pen(QColor(0xc0, 0xd0, 0xff), 1.0);
        auto z = [&](double x, double y, double s) {
            QPainterPath q;
            q.moveTo(x, y);
            q.lineTo(x + s, y);
            q.lineTo(x, y + s);
            q.lineTo(x + s, y + s);
            p.strokePath(q, zp);
        };
        z(55.4, 7.4, 4.2);
        z(59.8, 1.2, 2.8);
    } else if (n == 19) {  // delighted: sparkles
        sparkle4(p, 59.0, 6.0, 3.6, QColor(0xff, 0xec, 0x70));
        sparkle4(p, 53.8, 1.8, 1.8, Qt::white);
        sparkle4(p, 7.0, 9.0, 2.8, QColor(0xff, 0xec, 0x70));
        sparkle4(p, 4.0, 28.0, 1.8, Qt::white);
    } else if (n == 16) {  // happy: a note
        const QColor c(0xff, 0xd8, 0xf0);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(57.6, 10.2), 1.9, 1.5);
        p.strokePath(
            [] {
                QPainterPath l;
                l.moveTo(59.3, 10.0);
                l.lineTo(59.3, 2.2);
                l.quadTo(61.0, 4.4, 62.6, 4.6);
                return l;
            }(),
            pen(c, 0.9));
        sparkle4(p, 7.0, 10.0, 2.4, QColor(0xff, 0xf0, 0xb0));
    }
}

// The whole 64 × 64 picture of face n with eye frame `eye` and mouth frame `mouth`, drawn at
// the painter's origin. The eye and mouth layers are clipped to their rectangles.
void paintFace(QPainter& p, int n, int eye, int mouth) {
    const Geo g = geoOf(n);
    backHair(p, g);
    body(p, g);
    faceSkin(p, g);
    p.save();
    p.setClipRect(eyeRect(n), Qt::IntersectClip);
    eyeLayer(p, g, n, eye);
    p.restore();
    p.save();
    p.setClipRect(mouthRect(n), Qt::IntersectClip);
    mouthLayer(p, g, n, mouth);
    p.restore();
    frontHair(p, g);
    p.save();
    p.setClipRect(eyeRect(n), Qt::IntersectClip);
    overLayer(p, g, n);
    p.restore();
    if (!hasEyes(n)) baseMarks(p, n);
}

QImage wholeFace(int n, int eye, int mouth) {
    QImage img = renderSmooth(
        64, 64, [&](QPainter& p) { paintFace(p, n, eye, mouth); }, 4, Qt::black);
    return img.convertToFormat(QImage::Format_RGB32);
}

// Composes face n from the sheet the way the viewer does.
QImage compose(const QImage& sheet, int n, int eye, int mouth) {
    const FaceRow& f = kFaces[n];
    QImage box = sheet.copy(f.baseX, f.baseY, 64, 64);
    if (hasEyes(n)) blitCopy(box, sheet.copy(f.eyeX + 32 * eye, f.eyeY, 32, 24), f.partX, f.partY);
    blitCopy(box, sheet.copy(f.mouthX + 16 * mouth, f.mouthY, 16, 16), f.partX + 8, f.partY + 24);
    return box;
}

void checkLayout() {
    std::vector<std::pair<QRect, QString>> used;
    auto claim = [&](QRect r, const QString& what) {
        require(QRect(0, 0, 480, 344).contains(r), "every part lies inside the sheet");
        for (const auto& [o, name] : used) {
            if (o == r) return;  // strips shared by several faces
            if (o.intersects(r)) {
                std::fprintf(stderr, "overlap: %s and %s\n", qPrintable(what), qPrintable(name));
                require(false, "no two parts of the sheet overlap");
            }
        }
        used.push_back({r, what});
    };
    for (int n = 1; n <= 19; ++n) {
        const FaceRow& f = kFaces[n];
        claim(QRect(f.baseX, f.baseY, 64, 64), QString("base of face %1").arg(n));
        if (hasEyes(n)) claim(QRect(f.eyeX, f.eyeY, 96, 24), QString("eyes of face %1").arg(n));
        claim(QRect(f.mouthX, f.mouthY, 48, 16), QString("mouth of face %1").arg(n));
        require(
            QRect(0, 0, 64, 64).contains(eyeRect(n)) && QRect(0, 0, 64, 64).contains(mouthRect(n)),
            "frames land inside the face box");
    }
}

}  // namespace

// The mascot drawn at any size (the painter scaled to a 64 × 64 design).
void paintMascot(QPainter& p, int face) {
    paintFace(p, face, 0, 0);
}

void drawFaceAssets(const QString& assets, const QString& docs, const QString& preview) {
    checkLayout();
    QImage sheet(480, 344, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    // Each base shows the rest pose of the first face that uses it.
    for (int n = 19; n >= 1; --n)
        blitCopy(sheet, wholeFace(n, 0, 0), kFaces[n].baseX, kFaces[n].baseY);
    for (int n = 1; n <= 19; ++n) {
        const FaceRow& f = kFaces[n];
        for (int k = 0; k < 3; ++k) {
            if (hasEyes(n))
                blitCopy(sheet, wholeFace(n, k, 0).copy(eyeRect(n)), f.eyeX + 32 * k, f.eyeY);
            blitCopy(sheet, wholeFace(n, 0, k).copy(mouthRect(n)), f.mouthX + 16 * k, f.mouthY);
        }
    }
    // Every face, every blink frame with every mouth frame, composed from the finished sheet,
    // must be exactly the whole picture: no seams, no strip overwritten by another.
    for (int n = 1; n <= 19; ++n)
        for (int e = 0; e < (hasEyes(n) ? 3 : 1); ++e)
            for (int m = 0; m < 3; ++m)
                if (compose(sheet, n, e, m) != wholeFace(n, e, m)) {
                    std::fprintf(stderr, "face %d eye %d mouth %d differs\n", n, e, m);
                    require(false, "faces compose seamlessly from the sheet");
                }
    savePng(sheet, assets, "faces.png");

    // Contact sheet: the rest pose of all faces (base, eye frame 0, mouth frame 0), then each
    // face's blink and mouth frames, magnified three times.
    const int cell = 72;
    QImage rest(10 * cell, 2 * cell, QImage::Format_RGB32);
    rest.fill(Qt::black);
    for (int n = 1; n <= 19; ++n) {
        const int i = n - 1, x = (i % 10) * cell + 4, y = (i / 10) * cell + 1;
        blitCopy(rest, compose(sheet, n, 0, 0), x, y);
        drawDigits(rest, x, y + 65, QString("%1").arg(n, 2, 10, QChar('0')), QColor(255, 255, 160));
    }
    savePng(magnify(rest, 3), docs, "faces-contact.png");

    // For review only: every face with its blink frames and its mouth frames.
    if (!preview.isEmpty()) {
        QImage frames(12 + 6 * 66, 19 * 66, QImage::Format_RGB32);
        frames.fill(Qt::black);
        for (int n = 1; n <= 19; ++n) {
            const int y = (n - 1) * 66;
            drawDigits(frames, 0, y + 30, QString("%1").arg(n, 2, 10, QChar('0')),
                       QColor(255, 255, 160));
            for (int k = 0; k < 3; ++k) {
                if (hasEyes(n)) blitCopy(frames, compose(sheet, n, k, 0), 12 + k * 66, y);
                blitCopy(frames, compose(sheet, n, 0, k), 12 + (3 + k) * 66, y);
            }
        }
        savePng(magnify(frames, 2), preview, "faces-frames.png");
    }

    savePng(renderSmooth(128, 128, paintAppIcon, 4), assets, "app_icon.png");
}

// The application icon in a 128 × 128 design: face 1 at double size on a soft rounded plate.
void paintAppIcon(QPainter& p) {
    QPainterPath plate;
    plate.addRoundedRect(QRectF(4, 4, 120, 120), 26, 26);
    QLinearGradient bg(0, 4, 0, 124);
    bg.setColorAt(0, QColor(0x3a, 0x2a, 0x5c));
    bg.setColorAt(1, QColor(0x1c, 0x14, 0x30));
    p.fillPath(plate, bg);
    p.strokePath(plate, pen(QColor(0xf6, 0xb8, 0xdc), 3));
    p.save();
    p.setClipPath(plate);
    p.scale(2, 2);
    p.translate(-8, 2);
    paintFace(p, 1, 0, 0);
    p.restore();
    p.strokePath(plate, pen(QColor(0xf6, 0xb8, 0xdc), 3));
}
