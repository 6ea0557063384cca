#pragma once
// The statement's results: a table model over the lines of one statement, shown below the tablet
// breakpoint by a delegate that paints each line as a card of five rows of label-over-value cells in
// a list that scrolls by itself (wheel, Page Up/Down, Home/End), each cell the reports'
// label-over-value cell, and from the breakpoint as a table with a column per field. No widget per
// line: thousands of lines cost one view.
#include <QAbstractTableModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <memory>

#include "data/models/kashf_hesab.h"

class KashfHesabSettingCubit;
class QLabel;
class SectionCard;

class LedgerTable;

// One row per line; the columns are the fields in ledger order (`columns()`), each cell showing the
// value as the card does ("—" for an empty one). The card list reads column 0 and paints the line.
class KashfHesabModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit KashfHesabModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    struct Column {
        const char* labelKey;
        QString KashfHesab::*field;
    };
    // Date, entry number and type, voucher number, statement, corresponding account, debit, credit
    // and the balance after the line.
    static const QList<Column>& columns();

    void setData(std::shared_ptr<const KashfHesabData> data);
    const std::shared_ptr<const KashfHesabData>& lines() const { return _data; }
    const KashfHesab* line(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const KashfHesabData> _data;
};

// The totals row under the table at desktop width: "report.totals" in the first column, the sums of
// the debit and credit columns under them (exact, with as many decimals as the most precise line,
// an exponent counted: "2.5e-7" has 8; an empty text adds nothing, and a column with any other text
// that is not a number has no total: a sum that left a line out would show as exact; nor has one
// whose sum needs more digits than a decimal number holds), every other cell blank. The balance column is left
// blank: whether the server's balance is per line or running is the server's, so no sum of it
// would be sure to be the closing balance.
class KashfHesabTotalsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit KashfHesabTotalsModel(const KashfHesabModel* lines, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The sum of one field over the lines, as shown ("" when no line holds a number there, or when
    // a line holds a text there that is not a number).
    static QString sumOf(const KashfHesabData* data, QString KashfHesab::*field);

private:
    const KashfHesabModel* _lines;
};

// One line as the card shows it: each cell's label key and value, row by row; the last row holds
// one cell across the full width.
struct KashfHesabCell {
    const char* labelKey;
    QString value;
};
QList<QList<KashfHesabCell>> kashfHesabCells(const KashfHesab& line);

class KashfHesabLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kGap = 20;  // between two cards
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The rectangle of a cell of the card painted in rect (for tests and tool tips).
    static QRect cellRect(const QRect& rect, int row, int column, int columns);
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

class KashfHesabListView : public QListView {
    Q_OBJECT
public:
    explicit KashfHesabListView(QWidget* parent = nullptr);

protected:
    // Up/Down a step, Page Up/Down a page, Home/End the ends: the list scrolls, nothing is selected.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab leave the list for the page's next (previous) stop.
    bool focusNextPrevChild(bool next) override;
};

// The results card: title "kashf_hesab.title", a badge with the number of lines ("linesBadge"),
// expanded as the section flag "kashf_hesab_results" says; a tap on its heading flips the flag.
// Below the breakpoint it holds the card list, from it the table, which takes the card's height.
// Without lines, neither is a Tab stop (a click still focuses it).
class KashfHesabContentBuilder : public QWidget {
    Q_OBJECT
public:
    enum class Layout { Cards, Table };

    KashfHesabContentBuilder(std::shared_ptr<const KashfHesabData> data, KashfHesabSettingCubit& settings,
                             QWidget* parent = nullptr, Layout layout = Layout::Cards);
    Layout layout() const { return _layout; }
    // Cards only (null at desktop width).
    KashfHesabListView* view() const { return _view; }
    // Table only (null below the breakpoint).
    LedgerTable* table() const { return _table; }
    // The view that scrolls the lines.
    QAbstractScrollArea* scrollingView() const;
    KashfHesabModel* model() const { return _model; }
    // Table only: the totals row under it.
    KashfHesabTotalsModel* totals() const { return _totals; }
    SectionCard* card() const { return _card; }
    // The list's height, given by the page so that the list fills what the page shows (cards only).
    void setViewHeight(int height);

private:
    Layout _layout;
    SectionCard* _card;
    QLabel* _badge;
    KashfHesabModel* _model;
    KashfHesabListView* _view = nullptr;
    LedgerTable* _table = nullptr;
    KashfHesabTotalsModel* _totals = nullptr;
};
