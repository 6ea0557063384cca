#include "widgets/webview/print_direction.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <variant>

namespace print_direction {

namespace {

// The value of a tag's attribute, or none.
QString attribute(QStringView tag, const QString& name) {
    static const QRegularExpression attributes(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*(?:=\\s*(\"[^\"]*\"|'[^']*'|[^\\s\"'=<>`]+))?"));
    // Past the tag's name.
    qsizetype at = 1;
    while (at < tag.size() && !tag[at].isSpace() && tag[at] != QLatin1Char('>') && tag[at] != QLatin1Char('/')) ++at;
    for (auto it = attributes.globalMatch(tag.mid(at)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1).compare(name, Qt::CaseInsensitive) != 0) continue;
        QString value = match.captured(2);
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2);
        return value.trimmed();
    }
    return {};
}

int span(QStringView tag, const char* name) {
    bool ok = false;
    const int value = attribute(tag, QString::fromLatin1(name)).toInt(&ok);
    // A span the converter would not take as one counts as one column or row.
    return ok && value > 0 ? std::min(value, 65534) : 1;
}

struct Cell {
    QString text;  // from its start tag to its end tag, with whatever follows it in the row
    int columns = 1;
    int rows = 1;
};

struct Row {
    QString open;   // the row's start tag (none when a cell opened it) and what stands before its first cell
    QList<Cell> cells;
    QString close;  // the row's end tag
};

struct Table {
    QString open;                               // the table's start tag
    QList<std::variant<QString, Row>> content;  // rows, and what stands between them (sections, captions)
    std::optional<Row> row;
    std::optional<Cell> cell;

    // Text that belongs where the reading stands now.
    void append(const QString& text) {
        if (cell) cell->text += text;
        else if (row && !row->cells.isEmpty()) row->cells.last().text += text;
        else if (row) row->open += text;
        else if (!content.isEmpty() && std::holds_alternative<QString>(content.last())) std::get<QString>(content.last()) += text;
        else content.append(text);
    }
    void closeCell() {
        if (!cell) return;
        if (!row) row.emplace();
        row->cells.append(std::move(*cell));
        cell.reset();
    }
    void closeRow() {
        closeCell();
        if (!row) return;
        content.append(std::move(*row));
        row.reset();
    }

    // The table as written, its rows mirrored when it is narrow enough.
    QString written(const QString& end) {
        closeRow();
        // Where each row's cells fall, as the converter places them: each cell at the first
        // column that a cell of a row above does not still cover.
        QList<int> covered;  // rows each column is still covered for by a span from above
        struct Placed {
            int freeAfter = 0;  // free columns after the row's last cell, within `reached`
            int reached = 0;    // the columns the rows down to this one reach
        };
        QList<Placed> placed;
        int width = 0;
        for (const auto& part : content) {
            if (!std::holds_alternative<Row>(part)) continue;
            const Row& r = std::get<Row>(part);
            QList<bool> taken(covered.size());
            for (int c = 0; c < covered.size(); ++c) taken[c] = covered[c] > 0;
            int column = 0;
            for (const Cell& cell : r.cells) {
                while (column < taken.size() && taken[column]) ++column;
                const int last = column + std::min(cell.columns, kMaxMirroredColumns + 1);
                if (last > taken.size()) {
                    taken.resize(last);
                    covered.resize(last);
                }
                for (int c = column; c < last; ++c) {
                    taken[c] = true;
                    covered[c] = std::max(covered[c], cell.rows);
                }
                column = last;
                if (column > kMaxMirroredColumns) break;
            }
            Placed row{0, int(taken.size())};
            if (!r.cells.isEmpty())
                for (int c = column; c < taken.size(); ++c) row.freeAfter += taken[c] ? 0 : 1;
            placed << row;
            width = std::max(width, int(taken.size()));
            for (int& rows : covered) rows = std::max(0, rows - 1);
            if (width > kMaxMirroredColumns) break;
        }
        const bool mirror = width <= kMaxMirroredColumns;
        QString out = open;
        int rowIndex = 0;
        for (const auto& part : content) {
            if (std::holds_alternative<QString>(part)) {
                out += std::get<QString>(part);
                continue;
            }
            const Row& r = std::get<Row>(part);
            out += r.open;
            if (mirror) {
                // The cells the converter would add at the row's end stand at its start.
                const Placed row = placed.value(rowIndex);
                const int extra = r.cells.isEmpty() ? 0 : row.freeAfter + width - row.reached;
                for (int i = 0; i < extra; ++i) out += QStringLiteral("<td></td>");
                for (auto it = r.cells.crbegin(); it != r.cells.crend(); ++it) out += it->text;
            } else {
                for (const Cell& cell : r.cells) out += cell.text;
            }
            out += r.close;
            ++rowIndex;
        }
        return out + end;
    }
};

}  // namespace

Qt::LayoutDirection pageDirection(const QString& html) {
    static const QRegularExpression page(QStringLiteral("<(html|body)\\b(?:[^>\"']|\"[^\"]*\"|'[^']*')*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = page.globalMatch(html); it.hasNext();) {
        const QString dir = attribute(it.next().capturedView(0), QStringLiteral("dir")).toLower();
        if (dir == QLatin1String("ltr")) return Qt::LeftToRight;
        if (dir == QLatin1String("rtl")) return Qt::RightToLeft;
    }
    return Qt::RightToLeft;
}

QString mirroredTables(const QString& html) {
    static const QRegularExpression tags(
        QStringLiteral("<(/?)(table|tr|td|th|thead|tbody|tfoot|caption|body)\\b(?:[^>\"']|\"[^\"]*\"|'[^']*')*>"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(html.size() + html.size() / 8);
    std::vector<std::unique_ptr<Table>> open;
    // Text goes into the innermost open table, or out.
    const auto append = [&](const QString& text) {
        if (open.empty()) out += text;
        else open.back()->append(text);
    };
    // Tables left open end where the page does.
    const auto closeAll = [&] {
        while (!open.empty()) {
            const QString table = open.back()->written(QString());
            open.pop_back();
            append(table);
        }
    };
    qsizetype at = 0;
    for (auto it = tags.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        append(html.mid(at, match.capturedStart(0) - at));
        at = match.capturedEnd(0);
        const QString tag = match.captured(0);
        const bool closing = !match.capturedView(1).isEmpty();
        const QString name = match.captured(2).toLower();
        if (name == QLatin1String("body")) {
            if (closing) closeAll();
            append(tag);
            continue;
        }
        if (name == QLatin1String("table")) {
            if (!closing) {
                open.push_back(std::make_unique<Table>());
                open.back()->open = tag;
            } else if (open.empty()) {
                out += tag;
            } else {
                const QString table = open.back()->written(tag);
                open.pop_back();
                append(table);
            }
            continue;
        }
        if (open.empty()) {
            out += tag;
            continue;
        }
        Table& table = *open.back();
        if (name == QLatin1String("td") || name == QLatin1String("th")) {
            if (closing) {
                if (table.cell) {
                    table.cell->text += tag;
                    table.closeCell();
                } else {
                    table.append(tag);
                }
            } else {
                table.closeCell();
                if (!table.row) table.row.emplace();
                table.cell = Cell{tag, span(tag, "colspan"), span(tag, "rowspan")};
            }
        } else if (name == QLatin1String("tr")) {
            if (closing) {
                table.closeCell();
                if (table.row) {
                    table.row->close = tag;
                    table.closeRow();
                } else {
                    table.append(tag);
                }
            } else {
                table.closeRow();
                table.row.emplace();
                table.row->open = tag;
            }
        } else {  // a section or the caption
            table.closeRow();
            table.append(tag);
        }
    }
    append(html.mid(at));
    closeAll();
    return out;
}

}  // namespace print_direction
