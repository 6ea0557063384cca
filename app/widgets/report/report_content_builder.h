#pragma once
// The results of one report query: a section card ("report.title", the row count in a badge) with
// the rows and their totals. Narrow: one entry card per row and, under them, the totals card. At
// desktop width: a table with a column per visible field ("#" first) and the totals as its footer
// row. Both views read one model of the rows; each scrolls by itself, so the page never does. The
// shown fields are read from the field-visibility holder whenever it publishes a state; a change
// resets the models.
#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "data/models/report.h"
#include "widgets/report/report_cells.h"

class ReportFieldVisibilityCubit;
class ReportSettingCubit;
class SectionCard;
class QLabel;

class LedgerTable;

// The rows of a result with the visible fields: one row per result row; column 0 is the row number
// ("#"), then one column per visible field with its label as header. A cell shows the value as the
// card does ("—" for an empty one). The card list reads column 0 and paints the row's lines.
class ReportRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setRows(QList<ReportHesab> rows);
    // Replaces the visible fields (a reset).
    void setFields(QStringList keys, QStringList labels);

    const QList<ReportHesab>& rows() const { return _rows; }
    const QStringList& keys() const { return _keys; }
    // The lines of the card of a row.
    QList<report_cells::Line> linesOf(int row) const;
    // Every card has as many lines as the visible fields need.
    int linesPerCard() const;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1 + int(_keys.size()); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ReportHesab> _rows;
    QStringList _keys;
    QStringList _labels;
};

// The totals as the table's footer row: "report.totals" under "#", then the total of each visible
// field; an empty total stays blank (the totals card leaves it out).
class ReportTotalsRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportTotalsRowModel(ReportHesab totals, QObject* parent = nullptr)
        : QAbstractTableModel(parent), _totals(std::move(totals)) {}
    void setFields(QStringList keys);
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1 + int(_keys.size()); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    ReportHesab _totals;
    QStringList _keys;
};

// Paints an entry card: a light box with the row's lines. The texts it has shaped are kept for the
// cards painted after (every card repeats the labels).
class ReportEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCardGap = 20;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    mutable report_cells::ShapedLines _shaped;
};

// The list of entry cards; Page Up/Down, Home/End and the wheel scroll it.
//
// Every card has the height the delegate gives the first row, so a row's place is worked out from
// its number: the view never lays its rows out one by one (a report of many thousand rows shows as
// soon as one of a few), and it measures and paints only the cards in sight. Rows are placed, hit,
// scrolled to and moved between by keys as a list of uniform items places and moves them. Rows are
// never hidden here (setRowHidden is not honoured).
class ReportRowsView : public QListView {
    Q_OBJECT
public:
    explicit ReportRowsView(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {400, 420}; }

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;

private:
    int rows() const;
    // The card of a row in the content (not scrolled), as wide as the viewport.
    QRect contentRect(int row) const;
    QModelIndex rowIndex(int row) const;
    // The rows whose cards reach into the band from top to bottom of the content, as the list finds
    // them: a band above the first card starts at the first, one that starts past the last finds none.
    std::pair<int, int> rowsIn(int top, int bottom) const;
    // Of the rows from..to, the one nearest to row (the upper one of two as near); -1 when none.
    static int nearest(int from, int to, int row) { return from > to ? -1 : std::clamp(row, from, to); }
    // The next row that can be current from row on, going by step; -1 past either end.
    int enabledRow(int row, int step) const;
    int _rowHeight = 0;  // the cards' height, from the delegate; 0 without a row
};

// The totals: a header (calculator icon, "report.totals") over the non-empty totals two to a line.
class ReportTotalsCard : public QWidget {
    Q_OBJECT
public:
    explicit ReportTotalsCard(QWidget* parent = nullptr);
    void setCells(QList<report_cells::Cell> cells);
    const QList<report_cells::Cell>& cells() const { return _cells; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int headerHeight() const;
    QList<report_cells::Cell> _cells;
};

// A tinted chip button: icon and label in one colour on a 10 % tint of it.
class ReportActionChip : public QAbstractButton {
    Q_OBJECT
public:
    ReportActionChip(const QString& label, const QString& icon, const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _icon;
    QColor _color;
};

class ReportContentBuilder : public QWidget {
    Q_OBJECT
public:
    enum class Layout { Cards, Table };

    ReportContentBuilder(ReportData reportData, ReportSettingCubit& settings, ReportFieldVisibilityCubit& visibility,
                         QWidget* parent = nullptr, Layout layout = Layout::Cards);

    const ReportData& reportData() const { return _data; }
    Layout layout() const { return _layout; }
    // The view that scrolls the rows: the card list, or the table.
    QAbstractScrollArea* scrollingView() const;
    // Cards only (null at desktop width).
    ReportRowsView* rowsView() const { return _view; }
    ReportTotalsCard* totalsCard() const { return _totals; }
    // Table only (null below the breakpoint).
    LedgerTable* table() const { return _table; }
    ReportTotalsRowModel* totalsRow() const { return _totalsRow; }
    ReportRowsModel* model() const { return _model; }
    SectionCard* card() const { return _card; }
    QString badgeText() const;
    // Reads the visible fields again (the holder published a state).
    void refreshFields();

private:
    // The totals card's cells: the non-empty totals of the shown fields.
    QList<report_cells::Cell> totalsCells(const QStringList& keys, const QStringList& labels) const;

    ReportData _data;
    Layout _layout;
    ReportSettingCubit& _settings;
    ReportFieldVisibilityCubit& _visibility;
    ReportRowsModel* _model;
    ReportRowsView* _view = nullptr;
    ReportTotalsCard* _totals = nullptr;
    LedgerTable* _table = nullptr;
    ReportTotalsRowModel* _totalsRow = nullptr;
    SectionCard* _card;
    QLabel* _badge;
};
