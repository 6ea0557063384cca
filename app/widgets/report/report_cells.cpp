/*
 * Arranges label and value cells two to a line, measures them and paints each as a bordered box
 * with the label above its value. The measuring functions and the painting code use the same
 * fonts, insets and gaps, so a height worked out beforehand matches what is painted later. Both
 * texts of a cell pass through one routine, which draws a prepared layout when the text fits and
 * leaves the rest to the painter. A caller may hand in a store of layouts, which spares shaping
 * the same text again on later paints.
 */
#include "widgets/report/report_cells.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <optional>

#include "widgets/theme/rounded_box.h"
#include "widgets/theme/text_direction.h"
#include "widgets/theme/theme.h"

namespace report_cells {

// An odd last cell gets a line without a second: five cells give three lines.
QList<Line> pairUp(const QList<Cell>& cells) {
    QList<Line> lines;
    for (int i = 0; i < cells.size(); i += 2)
        lines.append({cells[i], i + 1 < cells.size() ? std::optional<Cell>(cells[i + 1]) : std::nullopt});
    return lines;
}

// The number shares the first line with the first field and the rest are paired after it, so four
// fields give three lines, the last holding one cell. Without fields there is no line at all, not
// even for the number.
QList<Line> entryLines(const QString& rowNum, const QList<Cell>& fields) {
    if (fields.isEmpty()) return {};
    QList<Line> lines{{Cell{QStringLiteral("#"), rowNum}, fields.first()}};
    lines += pairUp(fields.mid(1));
    return lines;
}

QFont labelFont() { return Theme::font(9, true); }
QFont valueFont() { return Theme::font(10.5); }

// These insets and the gap of 4 are repeated in paintInfoCell; change both together or the text no
// longer fits its box.
int cellHeight() {
    return 8 + QFontMetrics(labelFont()).height() + 4 + QFontMetrics(valueFont()).height() + 8;
}

int cardHeight(int lines) {
    // Gaps stand only between lines, so without this case zero lines would take one gap off the
    // padding.
    if (lines <= 0) return 2 * kCardPadding;
    return 2 * kCardPadding + lines * cellHeight() + (lines - 1) * kLineGap;
}

QString shownValue(const QString& value) { return value.isEmpty() ? QStringLiteral("—") : value; }

namespace {

// The text laid out as the painter lays one line out: left-aligned in an unbounded line.
void layOutLine(QTextLayout& layout, Qt::LayoutDirection direction) {
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

constexpr int kMostShapedLines = 512;

}  // namespace

ShapedLines::ShapedLines() = default;

ShapedLines::~ShapedLines() { qDeleteAll(_lines); }

// The store owns the layout. Use the reference before the next call, which may delete it when the
// store is full.
const QTextLayout& ShapedLines::lineOf(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
    Key key{text, font, direction};
    if (QTextLayout* kept = _lines.value(key)) return *kept;
    // A full store is emptied whole: the 513th distinct key drops the 512 before it.
    if (_lines.size() >= kMostShapedLines) {
        qDeleteAll(_lines);
        _lines.clear();
    }
    auto* layout = new QTextLayout(text, font);
    layOutLine(*layout, direction);
    _lines.insert(std::move(key), layout);
    return *layout;
}

void drawElidedLine(QPainter* painter, const QRect& rect, int flags, const QString& text, ShapedLines* shaped) {
    // Laid out as the painter lays one line out: left-aligned in an unbounded line, then placed in the
    // rect by its alignment, clipped where it would reach out of it.
    const bool plain = (flags & Qt::AlignVertical_Mask) == Qt::AlignTop && !(flags & Qt::AlignHCenter) &&
                       std::none_of(text.begin(), text.end(), [](QChar c) {
                           return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') ||
                                  c == QChar(0x9c);  // the painter's own handling of these stays with it
                       });
    if (plain && !text.isEmpty()) {
        const Qt::LayoutDirection direction = flags & Qt::TextForceRightToLeft  ? Qt::RightToLeft
                                              : flags & Qt::TextForceLeftToRight ? Qt::LeftToRight
                                                                                 : painter->layoutDirection();
        // Holds the layout when there is no store; it must outlive the drawing below, which points
        // into it.
        std::optional<QTextLayout> own;
        const QTextLayout* layout = nullptr;
        if (shaped) {
            layout = &shaped->lineOf(text, painter->font(), direction);
        } else {
            own.emplace(text, painter->font());
            layOutLine(*own, direction);
            layout = &*own;
        }
        const QTextLine line = layout->lineAt(0);
        const qreal width = line.naturalTextWidth();
        // Within a pixel of the edge the painter's own measure decides whether the text is cut.
        if (width <= rect.width() - 1) {
            const QRectF room(rect);
            const bool right = flags & Qt::AlignRight;
            const QRectF bounds(room.x() + (right ? room.width() - width : 0), room.y(), width, line.height());
            // The width already fits, so it is a line taller than the rect that needs the clip.
            const bool clip = !room.contains(bounds);
            if (clip) {
                painter->save();
                painter->setClipRect(room, Qt::IntersectClip);
            }
            line.draw(painter, QPointF(room.x() + (right ? room.width() - line.horizontalAdvance() : 0), room.y()));
            if (clip) painter->restore();
            return;
        }
    }
    painter->drawText(rect, flags | Qt::TextSingleLine, QFontMetrics(painter->font()).elidedText(text, Qt::ElideRight, rect.width()));
}

void paintInfoCell(QPainter* painter, const QRect& rect, const Cell& cell, Qt::LayoutDirection direction,
                   ShapedLines* shaped) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    rounded_box::paint(painter, rect, {AppColors::divider, 1, Qt::white, 8, 0.5});
    const QRect inner = rect.adjusted(10, 8, -10, -8);
    // Label and value at the start side of the page, each in its own direction.
    const Qt::Alignment start = Qt::AlignLeading | Qt::AlignTop;
    const QFontMetrics lm(labelFont());
    const QFontMetrics vm(valueFont());
    // Set before drawing, as drawElidedLine falls back on the painter's direction when the flags
    // force none.
    painter->setLayoutDirection(direction);
    painter->setFont(labelFont());
    painter->setPen(AppColors::textMuted);
    const QRect labelRect(inner.left(), inner.top(), inner.width(), lm.height());
    drawElidedLine(painter, labelRect, text_direction::drawFlags(cell.first, start, direction), cell.first, shaped);
    painter->setFont(valueFont());
    painter->setPen(AppColors::text);
    // QRect's bottom is its last row, hence the 1 before the gap: a label 12 high at 8 ends at 19
    // and the value starts at 24.
    const QRect valueRect(inner.left(), labelRect.bottom() + 1 + 4, inner.width(), vm.height());
    const QString value = shownValue(cell.second);
    drawElidedLine(painter, valueRect, text_direction::drawFlags(value, start, direction), value, shaped);
    painter->restore();
}

// Starts at the rect's top and adds no card padding; the rect's height is not consulted, so lines
// may run past it.
void paintLines(QPainter* painter, const QRect& rect, const QList<Line>& lines, Qt::LayoutDirection direction,
                ShapedLines* shaped) {
    const int h = cellHeight();
    const int half = (rect.width() - kCellGap) / 2;
    int y = rect.top();
    for (const Line& line : lines) {
        // The first cell stands at the start side: the right in a right-to-left layout.
        QRect first(rect.left(), y, half, h);
        // Takes what the first half leaves, so an odd pixel is not lost: with a gap of 8, a width
        // of 301 splits into 146 and 147.
        QRect second(rect.left() + half + kCellGap, y, rect.width() - half - kCellGap, h);
        if (direction == Qt::RightToLeft) std::swap(first, second);
        paintInfoCell(painter, first, line.first, direction, shaped);
        if (line.second) paintInfoCell(painter, second, *line.second, direction, shaped);
        y += h + kLineGap;
    }
}

}  // namespace report_cells
