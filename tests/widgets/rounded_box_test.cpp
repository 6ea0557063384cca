// A rounded box put together from its tile gives the pixels of the box drawn as a path: at any
// size, pen and radius, where the painter stands, on a screen of two device pixels to one, over a
// coloured ground, and where the tile cannot serve (the painter between pixels, turned or see-through,
// a see-through look, too small a box).
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

#include "widgets/theme/rounded_box.h"

namespace {

// The largest difference of one colour channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

QImage pictureOf(int scale, const std::function<void(QPainter&)>& setUp, const std::function<void(QPainter&)>& draw) {
    QImage image(260 * scale, 140 * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(0xF4, 0xF6, 0xF8));
    QPainter painter(&image);
    setUp(painter);
    draw(painter);
    return image;
}

}  // namespace

TEST(RoundedBox, PutTogetherFromItsTileAsTheDrawnPathWouldBe) {
    const rounded_box::Look cell{QColor(0xE0, 0xE4, 0xEA), 1, Qt::white, 8, 0.5};
    const rounded_box::Look card{QColor(0x1E, 0x5A, 0xA8), 2, QColor(0xF1, 0xF4, 0xF8), 12, 0.5};
    const rounded_box::Look tinted{QColor(30, 90, 168, 90), 1.2, QColor(30, 90, 168, 15), 12, 1};
    const auto none = [](QPainter&) {};
    const struct {
        const char* name;
        rounded_box::Look look;
        QRect rect;
        int scale;
        std::function<void(QPainter&)> setUp;
    } cases[] = {
        {"a card's cell", cell, QRect(10, 12, 180, 64), 1, none},
        {"a current row's card", card, QRect(3, 5, 250, 120), 1, none},
        {"a see-through look", tinted, QRect(20, 20, 200, 90), 1, none},
        {"two device pixels to one", card, QRect(7, 9, 201, 77), 2, none},
        {"the painter moved by whole pixels", cell, QRect(4, 6, 150, 50), 1, [](QPainter& p) { p.translate(31, 17); }},
        {"the painter between pixels", cell, QRect(4, 6, 150, 50), 1, [](QPainter& p) { p.translate(10.5, 3.25); }},
        {"the painter scaled", cell, QRect(4, 6, 100, 40), 1, [](QPainter& p) { p.scale(1.5, 1.5); }},
        {"the painter turned", cell, QRect(40, 6, 100, 40), 1, [](QPainter& p) { p.rotate(8); }},
        {"a box smaller than its corners", card, QRect(10, 10, 22, 90), 1, none},
        {"half seen", cell, QRect(10, 12, 180, 64), 1, [](QPainter& p) { p.setOpacity(0.5); }},
        {"smooth pictures asked for", cell, QRect(10, 12, 180, 64), 1,
         [](QPainter& p) { p.setRenderHint(QPainter::SmoothPixmapTransform); }},
    };
    for (const auto& c : cases) {
        const QImage drawn = pictureOf(c.scale, c.setUp, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(c.look.penWidth > 0 ? QPen(c.look.pen, c.look.penWidth) : QPen(Qt::NoPen));
            p.setBrush(c.look.fill);
            const qreal i = c.look.inset;
            p.drawRoundedRect(QRectF(c.rect).adjusted(i, i, -i, -i), c.look.radius, c.look.radius);
        });
        bool leftAsItWas = true;
        const QImage tiled = pictureOf(c.scale, c.setUp, [&](QPainter& p) {
            const QTransform before = p.transform();
            const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
            p.setPen(Qt::red);
            rounded_box::paint(&p, c.rect, c.look);
            leftAsItWas = p.transform() == before && p.pen().color() == Qt::red &&
                          p.testRenderHint(QPainter::SmoothPixmapTransform) == smooth;
        });
        // Blending the pieces rounds once more than drawing the path: one step of a channel at most.
        EXPECT_LE(largestDifference(drawn, tiled), 1) << c.name;
        EXPECT_TRUE(leftAsItWas) << c.name;
    }
}
