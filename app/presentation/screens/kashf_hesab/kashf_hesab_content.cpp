/*
 * Shows the lines of one account statement, either as a scrolling list of painted cards or as a
 * table with a totals row. KashfHesabContentBuilder puts one KashfHesabModel over shared,
 * read-only data, and the layout given at construction decides which view sits on it. In the card
 * list, the delegate fetches the line from the model by row and both paints and hit-tests it
 * through kashfHesabCells and cellRect. In the table, the cells, headers and totals are all looked
 * up through columns(). A reset of the lines model is passed on by the totals model, which works
 * out its sums afresh on each request.
 */
#include "presentation/screens/kashf_hesab/kashf_hesab_content.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "core/decimal.h"
#include "core/number_format.h"
#include "platform/localization.h"
#include "widgets/form/focus_node.h"
#include "widgets/card/section_card.h"
#include "widgets/report/ledger_table.h"
#include "widgets/report/report_cells.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

namespace {
// Must equal the number of rows kashfHesabCells returns: sizeHint reserves height for this many,
// while paint draws as many as the list holds, so an extra row would run into the next card.
constexpr int kCardRows = 5;
constexpr int kContentPadding = report_cells::kCardPadding;
constexpr int kCellSpacing = report_cells::kCellGap;
constexpr int kRowSpacing = report_cells::kLineGap;
int rowHeight() { return report_cells::cellHeight(); }
// Denser than the reports' rows: a statement of a dozen lines shows whole at 1440 x 900.
constexpr int kTableRowHeight = 28;
}  // namespace

// The swap must stand between the two reset calls: pointers from line() point into the old data,
// and modelReset is also what tells the totals model that its sums are out of date.
void KashfHesabModel::setData(std::shared_ptr<const KashfHesabData> data) {
    beginResetModel();
    _data = std::move(data);
    endResetModel();
}

// The pointer looks into the shared data and holds as long as that data is kept, so use it at once
// and do not store it. It is null without data or outside the rows, which also covers the row -1
// of an invalid index.
const KashfHesab* KashfHesabModel::line(int row) const {
    if (!_data || row < 0 || row >= _data->kashfHesabs.size()) return nullptr;
    return &_data->kashfHesabs.at(row);
}

const QList<KashfHesabModel::Column>& KashfHesabModel::columns() {
    // Pointers to members let data(), headerData() and the totals pick a field by column number
    // from one list, so a column added here appears in all three. The first entry is special: the
    // totals row puts its label there, and the accessible text of the whole line hangs on it.
    static const QList<Column> kColumns{
        {"kashf_hesab.entry_date", &KashfHesab::kayedDate},
        {"field.entry_number", &KashfHesab::kayedNum},
        {"kashf_hesab.entry_type", &KashfHesab::kayedType},
        {"field.voucher_number", &KashfHesab::refNum},
        {"field.statement", &KashfHesab::state},
        {"kashf_hesab.corresponding_account", &KashfHesab::correspondingAccountName},
        {"kashf_hesab.debit", &KashfHesab::debit},
        {"kashf_hesab.credit", &KashfHesab::credit},
        {"kashf_hesab.balance", &KashfHesab::debitMinusCredit},
    };
    return kColumns;
}

// A valid parent means a child of a cell, and a flat table has none.
int KashfHesabModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !_data ? 0 : int(_data->kashfHesabs.size());
}

int KashfHesabModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns().size()); }

QVariant KashfHesabModel::data(const QModelIndex& index, int role) const {
    const KashfHesab* l = line(index.row());
    if (!l || index.column() < 0 || index.column() >= columns().size()) return {};
    if (role == Qt::DisplayRole) return report_cells::shownValue((*l).*(columns()[index.column()].field));
    if (role == Qt::AccessibleTextRole && index.column() == 0) {
        // The card as one text: every cell's label and value.
        QStringList parts;
        // Labels and values alternate in card order, so debit 50 and an empty credit read as
        // "label: 50 | label: ", the empty value being kept.
        for (const auto& row : kashfHesabCells(*l))
            for (const KashfHesabCell& cell : row) parts << tx(QString::fromLatin1(cell.labelKey)) + QStringLiteral(": ") + cell.value;
        return parts.join(QStringLiteral(" | "));
    }
    return {};
}

QVariant KashfHesabModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns().size()) return {};
    return tx(QString::fromLatin1(columns()[section].labelKey));
}

// The lines model is held by plain pointer and must outlive this one; the builder makes both
// children of the same widget. Nothing is cached, so passing on the reset is enough to have the
// sums read again.
KashfHesabTotalsModel::KashfHesabTotalsModel(const KashfHesabModel* lines, QObject* parent)
    : QAbstractTableModel(parent), _lines(lines) {
    connect(lines, &QAbstractItemModel::modelReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int KashfHesabTotalsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(KashfHesabModel::columns().size());
}

// Adds with decimals and writes the result with the most decimals seen. For "10.5", "" and
// "-2.25", the empty text is skipped, places becomes 2, the sum is 8.25 and the magnitude 12.75;
// two whole digits plus two places are far below the limit, so "8.25" comes back.
QString KashfHesabTotalsModel::sumOf(const KashfHesabData* data, QString KashfHesab::*field) {
    if (!data) return {};
    Decimal sum;
    Decimal magnitude;  // the sum of the lines' sizes, which no running sum passes
    // Tells a column without any number, which gets an empty total, from one of whole numbers,
    // whose places are 0 and whose total is shown.
    int places = -1;    // none seen yet
    for (const KashfHesab& line : data->kashfHesabs) {
        const QString text = (line.*field).trimmed();
        if (text.isEmpty()) continue;  // nothing on that side of the line
        const Decimal value = Decimal::parse(QStringView(text));
        if (!value.isFinite()) return {};  // a total that leaves a line out would not be exact
        places = std::max(places, numfmt::decimalPlaces(text));
        sum += value;
        // Signs are dropped so that large amounts that cancel still count: 5 and -5 sum to 0 but
        // have magnitude 10. A check of the final sum alone would miss digits lost in between.
        magnitude += value.isNegative() ? -value : value;
    }
    if (places < 0) return {};
    // A decimal number holds 34 digits: a sum that needs more may have been rounded on the way.
    constexpr int kExactDigits = 34;
    // Whole digits and decimals share the 34: a magnitude of 32 digits with 2 places just passes,
    // with 3 places it gives no total.
    if (places > kExactDigits || magnitude.toFixed(0).size() + places > kExactDigits) return {};
    return sum.toFixed(places);
}

QVariant KashfHesabTotalsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() != 0 || role != Qt::DisplayRole) return {};
    if (index.column() == 0) return tx(QStringLiteral("report.totals"));
    const auto& columns = KashfHesabModel::columns();
    if (index.column() >= columns.size()) return {};
    const auto field = columns[index.column()].field;
    // Compared by field and not by column number, so the sums stay under debit and credit if the
    // columns are reordered, as long as neither becomes the first.
    if (field != &KashfHesab::debit && field != &KashfHesab::credit) return {};
    return sumOf(_lines->lines().get(), field);
}

// One source for painting, tool tips and the accessible text, so the three agree on which value
// stands where. The values are the raw fields, and an empty one stays empty here.
QList<QList<KashfHesabCell>> kashfHesabCells(const KashfHesab& line) {
    return {
        {{"kashf_hesab.debit", line.debit}, {"kashf_hesab.credit", line.credit}},
        {{"kashf_hesab.balance", line.debitMinusCredit}, {"field.voucher_number", line.refNum}},
        {{"field.entry_number", line.kayedNum}, {"kashf_hesab.entry_date", line.kayedDate}},
        {{"kashf_hesab.entry_type", line.kayedType}, {"kashf_hesab.corresponding_account", line.correspondingAccountName}},
        {{"field.statement", line.state}},
    };
}

// The gap is part of the item's own rectangle, under the card, so paint and cellRect each take it
// off again. The height does not depend on the line, which the list's uniform item sizes rely on.
QSize KashfHesabLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int height = report_cells::cardHeight(kCardRows) + kGap;
    return {option.rect.width(), height};
}

// The column counts from the left in either direction, so callers mirror it first, and columns
// must be at least 1. With an inner width of 412 and a spacing of 12, two columns give cells 200
// wide at 0 and 212; one column takes the whole 412. A remainder of the division stays empty at
// the right.
QRect KashfHesabLineDelegate::cellRect(const QRect& rect, int row, int column, int columns) {
    const QRect inner = rect.adjusted(kContentPadding, kContentPadding, -kContentPadding, -kContentPadding - kGap);
    const int width = (inner.width() - (columns - 1) * kCellSpacing) / columns;
    const int top = inner.top() + row * (rowHeight() + kRowSpacing);
    return {inner.left() + column * (width + kCellSpacing), top, width, rowHeight()};
}

void KashfHesabLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The cast needs the model itself: with a proxy model in between it gives null and nothing is
    // painted.
    const auto* model = qobject_cast<const KashfHesabModel*>(index.model());
    const KashfHesab* line = model ? model->line(index.row()) : nullptr;
    if (!line) return;
    // The view uses the same painter for the next items, so the pen, brush, hint and direction set
    // here must be undone.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(option.direction);
    const QRect card = option.rect.adjusted(1, 0, -1, -kGap);
    const bool current = option.state & QStyle::State_HasFocus;
    painter->setPen(QPen(current ? AppColors::primary : AppColors::divider, current ? 2 : 1));
    painter->setBrush(AppColors::surface);
    // Half a pixel inwards puts the middle of a one-pixel pen on the pixel's centre, which keeps
    // the border sharp.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const auto rows = kashfHesabCells(*line);
    for (int r = 0; r < rows.size(); ++r) {
        const int columns = int(rows[r].size());
        for (int c = 0; c < columns; ++c) {
            // Right to left, the first cell stands at the right.
            const int visual = option.direction == Qt::RightToLeft ? columns - 1 - c : c;
            report_cells::paintInfoCell(painter, cellRect(option.rect, r, visual, columns),
                                        {tx(QString::fromLatin1(rows[r][c].labelKey)), rows[r][c].value}, option.direction);
        }
    }
    painter->restore();
}

bool KashfHesabLineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    const auto* model = qobject_cast<const KashfHesabModel*>(index.model());
    const KashfHesab* line = model ? model->line(index.row()) : nullptr;
    // Other help events, and rows without a line, take the base class's way.
    if (!line || event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The full text of a cell cut short.
    const auto rows = kashfHesabCells(*line);
    for (int r = 0; r < rows.size(); ++r) {
        const int columns = int(rows[r].size());
        for (int c = 0; c < columns; ++c) {
            // Must mirror exactly as paint does: of two cells, right to left, cell 0 is at column
            // 1. Otherwise the tip would show the neighbour's value.
            const int visual = option.direction == Qt::RightToLeft ? columns - 1 - c : c;
            if (cellRect(option.rect, r, visual, columns).contains(event->pos()) && !rows[r][c].value.isEmpty()) {
                QToolTip::showText(event->globalPos(), plainToolTip(rows[r][c].value), view);
                return true;
            }
        }
    }
    // Over a gap or an empty cell an older tip is taken down; returning true keeps the base class
    // from showing one of its own.
    QToolTip::hideText();
    return true;
}

KashfHesabListView::KashfHesabListView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("kashfHesabList"));
    // Lets the view measure one item and use that size for the rest, which keeps long statements
    // quick to lay out.
    setUniformItemSizes(true);
    // Cards are tall, so scrolling item by item would jump a whole card at a time.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new KashfHesabLineDelegate(this));
    // Also the distance of the Up and Down keys, since keyPressEvent triggers the bar's single
    // step.
    verticalScrollBar()->setSingleStep(40);
}

// The keys drive the scroll bar, because QListView would move the current item instead. Handled
// keys are accepted so that they do not travel on to the parent; the rest keep the list's normal
// behaviour.
void KashfHesabListView::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
        case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case Qt::Key_Home: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
        case Qt::Key_End: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
        default: QListView::keyPressEvent(event); return;
    }
    event->accept();
}

// Inside a traversal group the group's order decides the next stop; elsewhere Qt's own order
// holds.
bool KashfHesabListView::focusNextPrevChild(bool next) {
    if (FocusTraversalGroup::of(this)) return keyboard::moveFocus(this, next);
    return QListView::focusNextPrevChild(next);
}

KashfHesabContentBuilder::KashfHesabContentBuilder(std::shared_ptr<const KashfHesabData> data,
                                                   KashfHesabSettingCubit& settings, QWidget* parent, Layout shown)
    : QWidget(parent), _layout(shown) {
    setObjectName(QStringLiteral("kashfHesabContent"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Read before data is moved into the model further down; after the move the pointer is empty.
    // Null data counts as 0 lines.
    const int count = data ? int(data->kashfHesabs.size()) : 0;
    _badge = new QLabel(QString::number(count), this);
    _badge->setObjectName(QStringLiteral("linesBadge"));
    _badge->setAlignment(Qt::AlignCenter);
    _badge->setMinimumWidth(28);
    _badge->setFont(Theme::font(9.5, true));
    _badge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 10px; padding: 1px 8px;")
                              .arg(AppColors::primary.name()));
    const QString key = KashfHesabSettingCubit::keyResults;
    KashfHesabSettingCubit* flags = &settings;
    // The tap changes the flag, and the listener below brings the card in line with it. The
    // callbacks keep a plain pointer to the settings, which must therefore outlive the card.
    _card = new SectionCard(tx(QStringLiteral("kashf_hesab.title")), QStringLiteral("table_chart"), AppColors::primary,
                            settings.isExpanded(key), [flags, key] { flags->setExpanded(key, !flags->isExpanded(key)); },
                            {}, _badge, this);
    _card->setObjectName(QStringLiteral("kashfHesabResultsCard"));
    settings.listen(_card, [card = _card, flags, key](const KashfHesabSettingCubit::StatePtr&) {
        // The same settings also hold the search card's flag, so a change may not concern this
        // card; the comparison leaves it alone then.
        if (card->isExpanded() != flags->isExpanded(key)) card->setExpanded(flags->isExpanded(key));
    });
    connect(&Localization::instance(), &Localization::localeChanged, _card,
            [card = _card] { card->setTitle(tx(QStringLiteral("kashf_hesab.title"))); });
    _model = new KashfHesabModel(this);
    _model->setData(std::move(data));
    if (_layout == Layout::Table) {
        _totals = new KashfHesabTotalsModel(_model, this);
        _table = new LedgerTable(_model, _totals, _card);
        _table->table()->setObjectName(QStringLiteral("kashfHesabTable"));
        _table->setRowHeight(kTableRowHeight);
        if (_model->rowCount() == 0) _table->table()->setFocusPolicy(Qt::ClickFocus);
        _card->addChild(_table);
        // Together with the stretch of 1 this gives the card the height of the page, and the table
        // scrolls within it.
        _card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        layout->addWidget(_card, 1);
        // Collapsed, the card shrinks to its heading and the room under it stays empty.
        layout->addStretch(0);
        // The column headers follow a language switch.
        connect(&Localization::instance(), &Localization::localeChanged, _model, [model = _model, totals = _totals] {
            // The header texts are translated when asked for, so the view has to be told to ask
            // again. In the totals row just the first cell holds translated text; the sums do not
            // change with the language.
            emit model->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
            emit totals->dataChanged(totals->index(0, 0), totals->index(0, 0));
        });
        // Leaves _view null, which setViewHeight takes as the sign of the table layout.
        return;
    }
    _view = new KashfHesabListView(_card);
    _view->setModel(_model);
    if (_model->rowCount() == 0) _view->setFocusPolicy(Qt::ClickFocus);
    _card->addChild(_view);
    layout->addWidget(_card);
}

// The constructor fills one of the two, so the result is not null.
QAbstractScrollArea* KashfHesabContentBuilder::scrollingView() const {
    if (_table) return _table->table();
    return _view;
}

void KashfHesabContentBuilder::setViewHeight(int height) {
    if (!_view) return;
    // A short statement takes only its own height.
    const int content = _model->rowCount() > 0 ? _model->rowCount() * _view->sizeHintForRow(0) + 4 : 0;
    _view->setFixedHeight(std::max(0, std::min(height, content)));
}
