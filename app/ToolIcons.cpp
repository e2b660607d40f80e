/*
 * Draws the toolbar glyphs with QPainter in a 24-unit box and turns them into icons. Each helper
 * sets its own pen and brush before drawing, so the helpers can be called in any order. draw picks
 * the helpers for a glyph, render scales the box onto a transparent square pixmap, and icon builds
 * every state and size from that. appIcon instead loads picture files from the shared data
 * directory and falls back to the desktop theme.
 */
#include "app/ToolIcons.h"

#include "common/Paths.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <iterator>

namespace ks {

namespace {

const QColor Ink(0x3b, 0x4a, 0x57);
const QColor Accent(0x1f, 0x6f, 0xd0);
const QColor Green(0x2e, 0x9d, 0x4f);
const QColor Red(0xd2, 0x3f, 0x31);

QPen outline(const QColor& c, qreal width = 2) {
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void fillWith(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}

// A head and shoulders in a 24-unit box.
void person(QPainter& p, const QColor& c, qreal dx = 0) {
    // dx shifts the whole figure sideways; the body is a curve closed back along y = 20.
    fillWith(p, c);
    p.drawEllipse(QRectF(5.5 + dx, 3, 7, 7));
    QPainterPath body;
    body.moveTo(2 + dx, 20);
    body.cubicTo(2 + dx, 13.5, 16 + dx, 13.5, 16 + dx, 20);
    body.closeSubpath();
    p.drawPath(body);
}

void badge(QPainter& p, const QColor& c, bool plus) {
    // A 10-unit disc in the lower right corner. The white bar is always drawn, and `plus` adds the
    // upright stroke that turns the minus into a plus.
    fillWith(p, c);
    p.drawEllipse(QRectF(13, 12, 10, 10));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15.5, 17), QPointF(20.5, 17));
    if (plus)
        p.drawLine(QPointF(18, 14.5), QPointF(18, 19.5));
}

void tray(QPainter& p, const QColor& c) {
    // The path is left open at the top, giving a U-shaped tray that the arrow can pass into or out
    // of.
    p.setPen(outline(c));
    p.setBrush(Qt::NoBrush);
    QPainterPath t;
    t.moveTo(3, 14);
    t.lineTo(3, 20.5);
    t.lineTo(21, 20.5);
    t.lineTo(21, 14);
    p.drawPath(t);
}

void arrow(QPainter& p, const QColor& c, bool down) {
    p.setPen(outline(c, 2.2));
    const qreal top = 3, bottom = 15;
    p.drawLine(QPointF(12, top), QPointF(12, bottom));
    // The head sits at the tip end: pointing down, the barbs run from y = 10 to the tip at 15;
    // pointing up, from 8 to 3.
    const qreal tip = down ? bottom : top;
    const qreal back = down ? bottom - 5 : top + 5;
    p.drawLine(QPointF(7, back), QPointF(12, tip));
    p.drawLine(QPointF(17, back), QPointF(12, tip));
}

// A closed shape through the points, filled with the brush the painter has.
void drawShape(QPainter& p, std::initializer_list<QPointF> points) {
    QPainterPath path;
    // The path starts at the first point, so at least one point is required.
    path.moveTo(*points.begin());
    for (auto it = points.begin() + 1; it != points.end(); ++it)
        path.lineTo(*it);
    path.closeSubpath();
    p.drawPath(path);
}

void pencil(QPainter& p, const QColor& c) {
    fillWith(p, c);
    drawShape(p, {{15.5, 3.5}, {20.5, 8.5}, {9, 20}, {3.5, 20.5}, {4, 15}});
    p.setPen(QPen(Qt::white, 1.3));
    p.drawLine(QPointF(13.5, 5.5), QPointF(18.5, 10.5));
}

void handset(QPainter& p, const QColor& c) {
    fillWith(p, c);
    QPainterPath h;
    h.moveTo(6.5, 2.5);
    h.lineTo(9.5, 7.5);
    h.lineTo(7.5, 10);
    h.cubicTo(8.5, 12.5, 11.5, 15.5, 14, 16.5);
    h.lineTo(16.5, 14.5);
    h.lineTo(21.5, 17.5);
    h.lineTo(19, 21.5);
    h.cubicTo(10, 21.5, 2.5, 14, 2.5, 5);
    h.closeSubpath();
    p.drawPath(h);
}

void printer(QPainter& p, const QColor& c) {
    p.setPen(outline(c));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(7, 3, 10, 5));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 14, 10, 7));
    p.setPen(QPen(c, 1.2));
    p.drawLine(QPointF(9, 17), QPointF(15, 17));
}

void magnifier(QPainter& p, const QColor& c) {
    p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3.5, 3.5, 11, 11));
    p.setPen(QPen(c, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
}

void disk(QPainter& p, const QColor& c) {
    p.setPen(outline(c));
    p.setBrush(Qt::NoBrush);
    drawShape(p, {{3.5, 3.5}, {17, 3.5}, {20.5, 7}, {20.5, 20.5}, {3.5, 20.5}});
    p.setBrush(c);
    p.drawRect(QRectF(7.5, 3.5, 8, 5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(7, 13, 10, 7.5));
}

void exitDoor(QPainter& p, const QColor& c) {
    p.setPen(outline(c));
    p.setBrush(Qt::NoBrush);
    // Six points joined pairwise give an open frame; the gap on the right, between y = 7 and y =
    // 17, is where the arrow leaves.
    const QPointF frame[] = {{13, 7}, {13, 3.5}, {3.5, 3.5}, {3.5, 20.5}, {13, 20.5}, {13, 17}};
    for (int i = 0; i + 1 < int(std::size(frame)); ++i)
        p.drawLine(frame[i], frame[i + 1]);
    // The arrow is always red, whatever colour the icon state passes in.
    p.setPen(outline(Red, 2.2));
    p.drawLine(QPointF(8.5, 12), QPointF(20.5, 12));
    p.drawLine(QPointF(16.5, 8), QPointF(20.5, 12));
    p.drawLine(QPointF(16.5, 16), QPointF(20.5, 12));
}

void draw(QPainter& p, ToolIcons::Glyph g, const QColor& c) {
    using G = ToolIcons::Glyph;
    switch (g) {
    case G::Add:
    case G::Remove:
        person(p, c);
        // Add gets a green plus badge, Remove a red minus.
        badge(p, g == G::Add ? Green : Red, g == G::Add);
        break;
    case G::Edit:
        pencil(p, c);
        break;
    case G::Dial:
        handset(p, c);
        break;
    case G::Print:
        printer(p, c);
        break;
    case G::Search:
        magnifier(p, c);
        break;
    case G::Import:
    case G::Export:
        tray(p, c);
        // Import points the arrow down into the tray, Export up out of it.
        arrow(p, c, g == G::Import);
        break;
    case G::Backup:
        disk(p, c);
        break;
    case G::Exit:
        exitDoor(p, c);
        break;
    }
}

QPixmap render(ToolIcons::Glyph g, const QColor& c, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by size/24 maps the box onto the pixmap: at 16 px the factor is 0.667, so a 2-unit
    // outline is about 1.3 px wide.
    p.scale(size / 24.0, size / 24.0);
    draw(p, g, c);
    return pm;
}

} // namespace

QIcon ToolIcons::icon(Glyph glyph) {
    QIcon icon;
    // Four sizes in three modes give twelve pixmaps; QIcon picks the closest size for each use.
    for (int size : {16, 24, 32, 48}) {
        icon.addPixmap(render(glyph, Ink, size), QIcon::Normal);
        icon.addPixmap(render(glyph, Accent, size), QIcon::Active);
        QColor faded = Ink;
        // Disabled draws the same ink at alpha 90 of 255.
        faded.setAlpha(90);
        icon.addPixmap(render(glyph, faded, size), QIcon::Disabled);
    }
    return icon;
}

QIcon ToolIcons::appIcon() {
    QIcon icon;
    const QString dir = sharedDataDirectory() + QStringLiteral("/data/");
    for (const QString& name :
         {QStringLiteral("kestrum-48.png"), QStringLiteral("kestrum-128.png"), QStringLiteral("kestrum.png")})
        if (QFile::exists(dir + name))
            icon.addFile(dir + name);
    // If no file is found the icon stays null, and the theme icon is used instead.
    return icon.isNull() ? QIcon::fromTheme(QStringLiteral("kestrum")) : icon;
}

} // namespace ks
