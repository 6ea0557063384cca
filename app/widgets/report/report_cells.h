#pragma once
// The label-over-value cell of the report cards, and the way a card lays its fields out: one
// painter shared by the report rows, the totals card and the account statement's entries.
#include <QFont>
#include <QHash>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;
class QTextLayout;

namespace report_cells {

using Cell = QPair<QString, QString>;  // label, value
// One line of a card: two halves; an empty second half stays blank.
using Line = QPair<Cell, std::optional<Cell>>;

inline constexpr int kCardPadding = 12;
inline constexpr int kLineGap = 10;
inline constexpr int kCellGap = 10;

// The fields two to a line, in order; the last line may hold one field only.
QList<Line> pairUp(const QList<Cell>& cells);
// A row's lines: "#" with the row number beside the first field, then the others two to a line.
// No line at all without a field.
QList<Line> entryLines(const QString& rowNum, const QList<Cell>& fields);

QFont labelFont();
QFont valueFont();
// The height of one cell, and of a card of `lines` lines with its padding.
int cellHeight();
int cardHeight(int lines);
// The text a cell shows for a value: "—" for an empty one, anything else unchanged.
QString shownValue(const QString& value);

// Texts shaped on one line, kept so that a text that comes back in the same font and direction (a
// label on every card, a value many rows share) is shaped once for all the cards a list paints.
// A list keeps one for as long as it lives; it holds a few hundred texts at most.
class ShapedLines {
public:
    ShapedLines();
    ~ShapedLines();
    ShapedLines(const ShapedLines&) = delete;
    ShapedLines& operator=(const ShapedLines&) = delete;
    // The text laid out on one unbounded line, left-aligned, in that font and direction.
    const QTextLayout& lineOf(const QString& text, const QFont& font, Qt::LayoutDirection direction);

private:
    struct Key {
        QString text;
        QFont font;
        Qt::LayoutDirection direction;
        bool operator==(const Key& other) const {
            return direction == other.direction && text == other.text && font == other.font;
        }
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.text, key.font, int(key.direction)); }
    QHash<Key, QTextLayout*> _lines;
};

// Draws `text` on one line in `rect` as QPainter::drawText(rect, flags | Qt::TextSingleLine, text
// elided at the right to the rect's width) draws it, with the painter's font and pen; a text that
// fits is shaped once for its measure and its paint (once for every paint, with `shaped`). `flags`:
// a horizontal alignment, Qt::AlignTop, and the text's direction forced or not.
void drawElidedLine(QPainter* painter, const QRect& rect, int flags, const QString& text, ShapedLines* shaped = nullptr);
// Paints one cell (white box, thin light border, the grey label over the dark value, 4 apart,
// aligned to the start side of the layout direction).
void paintInfoCell(QPainter* painter, const QRect& rect, const Cell& cell, Qt::LayoutDirection direction,
                   ShapedLines* shaped = nullptr);
// Paints the lines of a card inside rect (already inside the card's padding).
void paintLines(QPainter* painter, const QRect& rect, const QList<Line>& lines, Qt::LayoutDirection direction,
                ShapedLines* shaped = nullptr);

}  // namespace report_cells
