#include "widgets/theme/rounded_box.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <vector>

namespace rounded_box {

namespace {

void drawPath(QPainter* painter, const QRectF& rect, const Look& look) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(look.penWidth > 0 ? QPen(look.pen, look.penWidth) : QPen(Qt::NoPen));
    painter->setBrush(look.fill);
    painter->drawRoundedRect(rect.adjusted(look.inset, look.inset, -look.inset, -look.inset), look.radius, look.radius);
    painter->restore();
}

// How far the pen reaches out of the box (a pen wider than twice the inset), with its antialiasing.
int outsideOf(const Look& look) {
    const qreal out = look.penWidth / 2 - look.inset;
    return out > 0 ? int(std::ceil(out)) + 1 : 0;
}

// How far a corner's piece reaches into the box and around it: its arc, the pen and the
// antialiasing, in whole pixels.
int cornerOf(const Look& look) { return int(std::ceil(look.radius + look.inset + look.penWidth)) + 1 + outsideOf(look); }

// How long the edges' strips are: an edge is laid from as many strips as its length needs.
constexpr int kStripLength = 128;

// A look drawn once at a scale: the box at the smallest size that holds its four corners and one
// pixel of straight edge between them, with the room its pen takes around it (the corners are
// copied from it), and its four edges as long strips (that one pixel repeated along the edge).
struct Tile {
    QRgb pen;
    qreal penWidth;
    QRgb fill;
    qreal radius;
    qreal inset;
    int scale;
    QImage corners;
    QImage top, bottom, left, right;
};

// The tile's pixels from (x, y), w x h device pixels, repeated to a strip of kStripLength logical pixels.
QImage stripOf(const QImage& tile, int x, int y, int w, int h, bool across, int scale) {
    const int length = kStripLength * scale;
    QImage strip(across ? length : w, across ? h : length, QImage::Format_ARGB32_Premultiplied);
    for (int j = 0; j < strip.height(); ++j)
        for (int i = 0; i < strip.width(); ++i)
            strip.setPixel(i, j, tile.pixel(x + (across ? 0 : i), y + (across ? j : 0)));
    strip.setDevicePixelRatio(scale);
    return strip;
}

// The few looks in use are kept.
const Tile& tileOf(const Look& look, int scale) {
    static std::vector<Tile> tiles;
    for (const Tile& t : tiles)
        if (t.pen == look.pen.rgba() && t.penWidth == look.penWidth && t.fill == look.fill.rgba() &&
            t.radius == look.radius && t.inset == look.inset && t.scale == scale)
            return t;
    if (tiles.size() >= 16) tiles.erase(tiles.begin());
    const int c = cornerOf(look);
    const int side = 2 * c + 1;
    QImage image(side * scale, side * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        const int out = outsideOf(look);
        drawPath(&painter, QRectF(out, out, side - 2 * out, side - 2 * out), look);
    }
    const int s = scale;
    Tile tile{look.pen.rgba(), look.penWidth, look.fill.rgba(), look.radius, look.inset, scale, image,
              stripOf(image, c * s, 0, s, c * s, true, s), stripOf(image, c * s, (c + 1) * s, s, c * s, true, s),
              stripOf(image, 0, c * s, c * s, s, false, s), stripOf(image, (c + 1) * s, c * s, c * s, s, false, s)};
    tiles.push_back(std::move(tile));
    return tiles.back();
}

bool isWhole(qreal v) { return v == std::round(v); }

// The whole number of device pixels to a logical one when the painter only shifts by whole pixels
// and scales by a whole number alike on both axes, else 0.
int wholeScale(const QPainter* painter) {
    const QPaintEngine* engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return 0;
    if (painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver) return 0;
    const QTransform t = painter->deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || !isWhole(t.m11()) || t.m11() < 1) return 0;
    if (!isWhole(t.dx()) || !isWhole(t.dy())) return 0;
    return int(t.m11());
}

}  // namespace

void paint(QPainter* painter, const QRect& rect, const Look& look) {
    const int scale = wholeScale(painter);
    const int c = cornerOf(look);
    const int out = outsideOf(look);
    const QRect around = rect.adjusted(-out, -out, out, out);
    // A see-through pen over a see-through fill blends otherwise once the two are in one tile.
    const bool opaque = look.pen.alpha() == 255 && look.fill.alpha() == 255;
    if (scale == 0 || !opaque || around.width() < 2 * c || around.height() < 2 * c) {
        drawPath(painter, QRectF(rect), look);
        return;
    }
    const Tile& tile = tileOf(look, scale);
    const int x = around.x(), y = around.y(), w = around.width(), h = around.height();
    const int s = scale;
    // The corners, copied (logical pixels where they go, device pixels where they come from).
    const auto corner = [&](int tx, int ty, int sx, int sy) {
        painter->drawImage(QRectF(tx, ty, c, c), tile.corners, QRectF(sx * s, sy * s, c * s, c * s));
    };
    // An edge from `from` over `length` logical pixels, laid from its strip.
    const auto edge = [&](const QImage& strip, int tx, int ty, int length, bool across) {
        for (int done = 0; done < length; done += kStripLength) {
            const int n = std::min(kStripLength, length - done);
            if (across) painter->drawImage(QRectF(tx + done, ty, n, c), strip, QRectF(0, 0, n * s, c * s));
            else painter->drawImage(QRectF(tx, ty + done, c, n), strip, QRectF(0, 0, c * s, n * s));
        }
    };
    // Every piece stands on whole pixels and is copied as it is.
    const QPainter::RenderHints hints = painter->renderHints();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    corner(x, y, 0, 0);
    corner(x + w - c, y, c + 1, 0);
    corner(x, y + h - c, 0, c + 1);
    corner(x + w - c, y + h - c, c + 1, c + 1);
    edge(tile.top, x + c, y, w - 2 * c, true);
    edge(tile.bottom, x + c, y + h - c, w - 2 * c, true);
    edge(tile.left, x, y + c, h - 2 * c, false);
    edge(tile.right, x + w - c, y + c, h - 2 * c, false);
    // The inside is the fill, which is opaque.
    if (w > 2 * c && h > 2 * c) painter->fillRect(QRect(x + c, y + c, w - 2 * c, h - 2 * c), look.fill);
    painter->setRenderHints(hints, true);
}

}  // namespace rounded_box
