#pragma once
// The rounded boxes of the cards (a report row, its cells, a statement entry) in many copies of one
// look: an antialiased rounded rectangle with a pen and a fill. Drawn as a path, each box costs as
// much as a window of text; here its corners and edges are drawn once per look into a small tile
// and every box of that look is put together from the tile's pieces (four corners, four edges
// stretched along their length, the middle stretched over the inside), which gives the pixels the
// path gives. Where the pieces cannot give the same pixels (a painter that scales, rotates, stands
// between pixels or is see-through, a printer, a see-through look, a box smaller than its corners),
// the path is drawn as before.
#include <QColor>
#include <QRect>

class QPainter;

namespace rounded_box {

struct Look {
    QColor pen;
    qreal penWidth = 1;
    QColor fill;
    qreal radius = 8;
    // How far inside the rectangle the path runs (half a pixel puts a 1 px pen on whole pixels).
    qreal inset = 0.5;
};

// Paints rect as painter->drawRoundedRect(QRectF(rect) less the inset, radius, radius) with the
// look's pen and fill, antialiased, whatever the painter's own pen, brush and hints (left as they were).
void paint(QPainter* painter, const QRect& rect, const Look& look);

}  // namespace rounded_box
