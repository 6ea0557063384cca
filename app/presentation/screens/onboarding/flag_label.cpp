/*
 * Draws two flags with QPainter and leaves any other text to QLabel. The label's text decides:
 * sizeHint and paintEvent both go through canPaint, so size and drawing agree. paintFlag fits a
 * 3:2 rectangle into the box, clips it to rounded corners and calls the painter for that flag.
 */
#include "presentation/screens/onboarding/flag_label.h"

#include <QPainter>
#include <QPainterPath>

#include "widgets/theme/theme.h"

namespace {
const QString kSaudiArabia = QStringLiteral("🇸🇦");
const QString kUnitedKingdom = QStringLiteral("🇬🇧");
// The same 3:2 shape that paintFlag fits, so a label of this size without margins is filled whole.
constexpr int kWidth = 42;
constexpr int kHeight = 28;

// Green field, the creed in white above a white sword whose hilt is at the right.
void paintSaudiArabia(QPainter& p, const QRectF& r) {
    p.fillRect(r, QColor(0x00, 0x6C, 0x35));
    QFont font = Theme::font(0, true);
    // This size does not set the size on screen, as the outline is scaled to its target below.
    font.setPixelSize(40);
    QPainterPath creed;
    creed.addText(0, 0, font, QStringLiteral("لا إله إلا الله محمد رسول الله"));
    const QRectF bounds = creed.boundingRect();
    const QRectF target(r.left() + r.width() * 0.14, r.top() + r.height() * 0.18, r.width() * 0.72, r.height() * 0.38);
    // An empty outline would mean dividing by zero in the scale.
    if (!bounds.isEmpty()) {
        QTransform fit;
        // The last call acts first: the outline moves to the origin, is scaled on each axis
        // separately, then moves to the target.
        fit.translate(target.left(), target.top());
        fit.scale(target.width() / bounds.width(), target.height() / bounds.height());
        fit.translate(-bounds.left(), -bounds.top());
        p.fillPath(fit.map(creed), Qt::white);
    }
    // In a 42 × 28 box the blade lies at y 20.16, is 1.4 thick and runs from x 6.72 to 31.08.
    // Below a height of 20 the thickness stays at 1.
    const qreal y = r.top() + r.height() * 0.72;
    const qreal thick = qMax<qreal>(1.0, r.height() * 0.05);
    const qreal tip = r.left() + r.width() * 0.16;
    const qreal guard = r.left() + r.width() * 0.74;
    QPainterPath blade;
    blade.moveTo(tip, y);
    blade.lineTo(tip + thick * 2, y - thick / 2);
    blade.lineTo(guard, y - thick / 2);
    blade.lineTo(guard, y + thick / 2);
    blade.lineTo(tip + thick * 2, y + thick / 2);
    blade.closeSubpath();
    p.fillPath(blade, Qt::white);
    p.fillRect(QRectF(guard, y - thick * 1.6, thick, thick * 3.2), Qt::white);
    p.fillRect(QRectF(guard + thick, y - thick * 0.45, r.width() * 0.1, thick * 0.9), Qt::white);
}

// The union flag, drawn on its own 60 × 30 grid and stretched to the box.
void paintUnitedKingdom(QPainter& p, const QRectF& r) {
    p.save();
    p.translate(r.topLeft());
    p.scale(r.width() / 60.0, r.height() / 30.0);
    // Cuts the diagonals' ends at the edge, and intersects so that the caller's rounded corners
    // still hold.
    p.setClipRect(QRectF(0, 0, 60, 30), Qt::IntersectClip);
    const QColor blue(0x01, 0x21, 0x69), red(0xC8, 0x10, 0x2E);
    p.fillRect(QRectF(0, 0, 60, 30), blue);
    QPainterPath diagonals;
    diagonals.moveTo(0, 0);
    diagonals.lineTo(60, 30);
    diagonals.moveTo(60, 0);
    diagonals.lineTo(0, 30);
    p.strokePath(diagonals, QPen(Qt::white, 6));
    // The red diagonals are counterchanged: each lies on the clockwise side of the white one.
    QPainterPath quarters;
    // The four triangles keep one side of each arm, so of the red stroke's 4 units 2 show, with 1
    // unit of white beyond them and 3 on the other side.
    quarters.addPolygon(QPolygonF({{30, 15}, {60, 15}, {60, 30}}));
    quarters.addPolygon(QPolygonF({{30, 15}, {30, 30}, {0, 30}}));
    quarters.addPolygon(QPolygonF({{30, 15}, {0, 15}, {0, 0}}));
    quarters.addPolygon(QPolygonF({{30, 15}, {30, 0}, {60, 0}}));
    p.save();
    p.setClipPath(quarters, Qt::IntersectClip);
    p.strokePath(diagonals, QPen(red, 4));
    p.restore();
    QPainterPath cross;
    cross.moveTo(30, 0);
    cross.lineTo(30, 30);
    cross.moveTo(0, 15);
    cross.lineTo(60, 15);
    // Flat caps end the arms at the edge. Red over white leaves (10 - 6) / 2 = 2 units of white on
    // each side.
    p.strokePath(cross, QPen(Qt::white, 10, Qt::SolidLine, Qt::FlatCap));
    p.strokePath(cross, QPen(red, 6, Qt::SolidLine, Qt::FlatCap));
    p.restore();
}
}  // namespace

FlagLabel::FlagLabel(const QString& flag, QWidget* parent) : QLabel(flag, parent) {
    setAccessibleName(flag);
    setAlignment(Qt::AlignCenter);
}

bool FlagLabel::canPaint(const QString& flag) { return flag == kSaudiArabia || flag == kUnitedKingdom; }

bool FlagLabel::paintFlag(QPainter& painter, const QRectF& box, const QString& flag) {
    if (!canPaint(flag)) return false;
    QSizeF size(box.width(), box.width() * 2 / 3);
    // A 100 × 40 box would need a height of 66.7, so the flag becomes 60 × 40, centred.
    if (size.height() > box.height()) size = QSizeF(box.height() * 3 / 2, box.height());
    const QRectF r(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(), size.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(r, r.height() * 0.12, r.height() * 0.12);
    painter.setClipPath(frame);
    if (flag == kSaudiArabia) paintSaudiArabia(painter, r);
    else paintUnitedKingdom(painter, r);
    // The clip is lifted first, or it would cut off the outer half of the border line.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(frame);
    painter.restore();
    return true;
}

QSize FlagLabel::sizeHint() const {
    return canPaint(text()) ? QSize(kWidth, kHeight) : QLabel::sizeHint();
}

void FlagLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (paintFlag(painter, QRectF(contentsRect()), text())) return;
    // The painter must end before QLabel opens its own on the same widget.
    painter.end();
    QLabel::paintEvent(event);
}
