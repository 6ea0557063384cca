#pragma once
// Ledgers, reports and account lists at desktop width: the rows as a table over a model. The header
// row stays while the rows scroll, the columns are resized by dragging their header's edges, cells
// are selected with the mouse or the keyboard and Ctrl+C copies the selected cells as tab-separated
// text (one line per row). A table may carry a footer row (the totals) that stays under the rows,
// its cells aligned with the table's columns as they are resized or scrolled sideways.
#include <QAbstractItemModel>
#include <QTableView>
#include <QWidget>

class QAbstractItemModel;
class LedgerFooterView;

namespace ledger_table {
// The selected cells as tab-separated text: the rows and columns that hold a selected cell, in
// their order; a cell of those that is not selected stays empty. Tabs and line breaks inside a
// cell become blanks, so that the text keeps its shape when pasted.
QString tabSeparated(const QAbstractItemModel* model, QModelIndexList selected);
}  // namespace ledger_table

class LedgerTableView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 34;
    static constexpr int kMaxFittedWidth = 360;

    explicit LedgerTableView(QWidget* parent = nullptr);
    // The selected cells as tab-separated text; copySelection puts them on the clipboard.
    QString selectedText() const;
    void copySelection() const;
    // Widths from the header texts, the rows the table shows (never the rows below them) and the
    // footer's row when one is given, each at most kMaxFittedWidth but never narrower than its heading;
    // a table narrower than its place is widened evenly.
    void fitColumns(const LedgerFooterView* footer = nullptr);
    // Widths that fill the table: each column its weight's share, never narrower than its heading.
    void shareColumns(const QList<int>& weights);
    // The width a column needs to show its heading on one line.
    int headingWidth(int column) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Taken by the keyboard without a current cell, the table starts at the first row it shows, so
    // that the ring of the current cell and its row show where the keys act.
    void focusInEvent(QFocusEvent* event) override;
    // In a form's traversal group, Tab and Shift+Tab leave the table for the group's next (previous)
    // stop; elsewhere they walk the window's focus chain.
    bool focusNextPrevChild(bool next) override;
    // The texts laid out for the cells are let go once painted.
    void paintEvent(QPaintEvent* event) override;
    // The tinted row follows the current cell.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // The grid's lines over the painted region, in the style's grid colour.
    void paintGrid(const QRegion& region);
};

// The totals row under a table: one row painted in the table's columns, where the table's cells
// stand (sideways scrolling and the room of the table's vertical scroll bar included), its cells
// measured and painted as the table's are, in bold. Not a view of its own: it has no header, scroll
// bars or rows to lay out. A click gives it the keyboard and selects a cell (Shift and Ctrl extend
// the selection as in the table); the arrows, Home and End move the current cell, Ctrl+C copies the
// selected totals. Tab passes it over.
class LedgerFooterView : public QWidget {
    Q_OBJECT
public:
    LedgerFooterView(LedgerTableView* table, QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return _model; }
    // A column's width: the table's.
    int columnWidth(int column) const;
    // The width the footer's cell in `column` needs, as the table's cells are measured.
    int sizeHintForColumn(int column) const;
    // The selected totals as tab-separated text; copySelection puts them on the clipboard.
    QString selectedText() const;
    void copySelection() const;
    // The table's widths, sideways scrolling or scroll bar changed: painted again.
    void follow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The footer's options for a cell, as a table view gives them to its delegate.
    QStyleOptionViewItem cellOption() const;
    // Where the table's viewport lies in the footer: the cells' x offset and the room they take.
    QRect cellsRoom() const;
    QRect cellRect(int column) const;
    int columnAt(int x) const;
    void setCurrent(int column, Qt::KeyboardModifiers modifiers);

    LedgerTableView* _table;
    QAbstractItemModel* _model = nullptr;
    QAbstractItemDelegate* _cells;
    int _current = -1;
    int _anchor = -1;
    QList<bool> _selected;
};

// A table and, when a footer model is given, its totals row under it; the table takes the height
// that is left.
class LedgerTable : public QWidget {
    Q_OBJECT
public:
    LedgerTable(QAbstractItemModel* rows, QAbstractItemModel* footer, QWidget* parent = nullptr);
    LedgerTableView* table() const { return _table; }
    LedgerFooterView* footer() const { return _footer; }
    // Measures the columns again (a new set of columns).
    void fit();
    // The height of each row and of the totals row (LedgerTableView::kRowHeight unless set); the
    // column headings take a few pixels more.
    void setRowHeight(int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LedgerTableView* _table;
    LedgerFooterView* _footer = nullptr;
    bool _fitPending = true;  // until the table first has a width
};
