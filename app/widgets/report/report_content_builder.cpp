/*
 * Shows the rows of a report in a collapsible card, either as a table with a totals row or as a
 * list of painted cards above a totals card. ReportContentBuilder fills one rows model for
 * whichever view is chosen, and refreshFields() passes each change of the chosen fields to the
 * rows and the totals alike. The list view does its own geometry from a single card height:
 * doItemsLayout() measures it, and the scroll range, hit tests, paging and painting all rest on
 * it. Row positions are kept in content coordinates and become viewport coordinates by taking
 * verticalOffset() away.
 */
#include "widgets/report/report_content_builder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "business_logic/cubit/report/report_cubit.h"
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "platform/localization.h"
#include "widgets/card/section_card.h"
#include "widgets/report/ledger_table.h"
#include "widgets/theme/focus_ring.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/rounded_box.h"
#include "widgets/theme/theme.h"

using namespace report_cells;

void ReportRowsModel::setRows(QList<ReportHesab> rows) {
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

// Both lists change within one reset, since the keys set the column count and the labels name the
// same columns. The labels may be fewer: a key without one is shown in its place.
void ReportRowsModel::setFields(QStringList keys, QStringList labels) {
    beginResetModel();
    _keys = std::move(keys);
    _labels = std::move(labels);
    endResetModel();
}

// Built afresh at each call, which the delegate makes for every card it paints. A row out of range
// gives no lines.
QList<Line> ReportRowsModel::linesOf(int row) const {
    if (row < 0 || row >= _rows.size()) return {};
    const ReportHesab& r = _rows[row];
    QList<Cell> fields;
    fields.reserve(_keys.size());
    for (int i = 0; i < _keys.size(); ++i)
        fields.append({i < _labels.size() ? _labels[i] : _keys[i], getReportFieldValue(r, _keys[i])});
    return entryLines(r.rowNum(), fields);
}

// Must agree with the number of lines entryLines() makes, as the card height comes from here. The
// first field shares its line with "#" and the rest go two to a line: 3 fields make 1 + 1 = 2
// lines, 4 make 1 + 2 = 3.
int ReportRowsModel::linesPerCard() const { return _keys.isEmpty() ? 0 : 1 + int(_keys.size()) / 2; }

// Column 0 is the row number and the fields start at column 1, so column n reads _keys[n - 1] and
// a column equal to _keys.size() is still valid.
QVariant ReportRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size() || index.column() > _keys.size()) return {};
    if (role == Qt::DisplayRole) {
        const ReportHesab& r = _rows[index.row()];
        return shownValue(index.column() == 0 ? r.rowNum() : getReportFieldValue(r, _keys[index.column() - 1]));
    }
    // The list shows column 0 alone, one item to a card, so that item has to carry the text of all
    // the fields.
    if (role == Qt::AccessibleTextRole && index.column() == 0) {
        // The card as one text: every line's label and value.
        QStringList parts;
        for (const Line& line : linesOf(index.row())) {
            parts << line.first.first + QStringLiteral(": ") + shownValue(line.first.second);
            if (line.second) parts << line.second->first + QStringLiteral(": ") + shownValue(line.second->second);
        }
        return parts.join(QStringLiteral(" | "));
    }
    return {};
}

// Shifted by one like data(): section 3 is named by _labels[2].
QVariant ReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > _keys.size()) return {};
    if (section == 0) return QStringLiteral("#");
    return section - 1 < _labels.size() ? _labels[section - 1] : _keys[section - 1];
}

// The keys have to be those of the rows model, in the same order, for each total to stand under
// its column.
void ReportTotalsRowModel::setFields(QStringList keys) {
    beginResetModel();
    _keys = std::move(keys);
    endResetModel();
}

// The caption takes column 0, where the rows have their number. A total that is empty stays empty
// here, without the dash the rows show.
QVariant ReportTotalsRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() != 0 || index.column() > _keys.size()) return {};
    if (role != Qt::DisplayRole) return {};
    if (index.column() == 0) return tx(QStringLiteral("report.totals"));
    return getReportFieldValue(_totals, _keys[index.column() - 1]);
}

// Paints nothing for a model of another class, a proxy included, since the lines come from
// ReportRowsModel itself.
void ReportEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ReportRowsModel*>(index.model());
    if (!model) return;
    // Half the gap is left above and half below, so two neighbouring cards stand a full kCardGap
    // apart; sizeHint() adds that same gap to the height.
    const QRect card = option.rect.adjusted(2, kCardGap / 2, -2, -kCardGap / 2);
    const bool current = option.state & QStyle::State_HasFocus;
    rounded_box::paint(painter, card,
                       {current ? AppColors::primary : AppColors::divider, current ? 2.0 : 1.0, AppColors::surfaceMuted, 12, 0.5});
    paintLines(painter, card.adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding),
               model->linesOf(index.row()), option.direction, &_shaped);
}

// Depends on the number of fields and not on the row, which is what lets the view measure one card
// for all of them.
QSize ReportEntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ReportRowsModel*>(index.model());
    return {option.rect.width(), cardHeight(model ? model->linesPerCard() : 0) + kCardGap};
}

ReportRowsView::ReportRowsView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("reportRowsView"));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    // verticalOffset() uses the scroll bar's value as a distance in pixels, so the view has to
    // scroll by pixel and not by item.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalScrollBar()->setSingleStep(24);
    setItemDelegate(new ReportEntryDelegate(this));
    setMinimumHeight(240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    viewport()->setAutoFillBackground(false);
}

int ReportRowsView::rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

// A row out of range gives an invalid index; indexAt() and moveCursor() count on this when they
// pass -1.
QModelIndex ReportRowsView::rowIndex(int row) const {
    return row < 0 || row >= rows() ? QModelIndex() : model()->index(row, modelColumn(), rootIndex());
}

// In content coordinates, before scrolling: with cards 100 high, row 3 covers 300 to 399.
QRect ReportRowsView::contentRect(int row) const { return {0, row * _rowHeight, viewport()->width(), _rowHeight}; }

// The first and last row met by a span of content, both included; {0, -1} stands for none, so a
// loop over it does not run. With ten cards 100 high, 250 to 420 gives rows 2 to 4. A top exactly
// at the end, 1000, is still drawn back to row 9, so a caller that needs an exact hit has to check
// the card's rectangle.
std::pair<int, int> ReportRowsView::rowsIn(int top, int bottom) const {
    const int count = rows();
    if (count <= 0 || _rowHeight <= 0 || top > count * _rowHeight || bottom < 0) return {0, -1};
    const int first = top < 0 ? 0 : std::min(top / _rowHeight, count - 1);
    return {first, std::min(bottom / _rowHeight, count - 1)};
}

// Tests the given row itself before it steps on, so callers pass the neighbour of the current row.
// step is 1 or -1; zero would loop for ever on a disabled row. Returns -1 when the rows run out.
int ReportRowsView::enabledRow(int row, int step) const {
    for (const int count = rows(); row >= 0 && row < count; row += step)
        if (model()->flags(rowIndex(row)) & Qt::ItemIsEnabled) return row;
    return -1;
}

void ReportRowsView::doItemsLayout() {
    // The height of one card is all the layout there is.
    const State old = state();
    setState(ExpandingState);  // the scroll bar shown by the new range starts no second layout
    // Cleared before measuring, so an empty model leaves no old height behind and visualRect() and
    // rowsIn() find nothing.
    _rowHeight = 0;
    if (rows() > 0 && model()->columnCount(rootIndex()) > 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex first = rowIndex(0);
        _rowHeight = std::max(0, itemDelegateForIndex(first)->sizeHint(option, first).height());
    }
    // Goes past QListView's own layout of every item. The base class calls updateGeometries(),
    // which needs _rowHeight to be set by now.
    QAbstractItemView::doItemsLayout();
    setState(old);
}

void ReportRowsView::updateGeometries() {
    QScrollBar* bar = verticalScrollBar();
    if (geometry().isEmpty() || rows() <= 0 || model()->columnCount(rootIndex()) <= 0) {
        bar->setRange(0, 0);
    } else {
        bar->setPageStep(viewport()->height());
        // Twenty cards 100 high in a view of 600 scroll from 0 to 1400. Contents shorter than the
        // view give a negative maximum, which the scroll bar turns into an empty range at 0.
        bar->setRange(0, rows() * _rowHeight - viewport()->height());
    }
    horizontalScrollBar()->setRange(0, 0);
    // Skips QListView's version, which would set the range from a layout this view does not make.
    QAbstractItemView::updateGeometries();
    // The scroll bar takes its room at once, so that the cards are painted at their width.
    setViewportMargins(viewportMargins());
}

int ReportRowsView::verticalOffset() const { return verticalScrollBar()->value(); }

// In viewport coordinates. An index of another model, parent or column, or a call before the
// layout, gives an empty rectangle, and scrollTo() then does nothing.
QRect ReportRowsView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || index.column() != modelColumn() ||
        _rowHeight <= 0)
        return {};
    return contentRect(index.row()).translated(0, -verticalOffset());
}

QModelIndex ReportRowsView::indexAt(const QPoint& point) const {
    if (point.x() < 0 || point.x() >= viewport()->width()) return {};
    const auto [first, last] = rowsIn(point.y() + verticalOffset(), point.y() + verticalOffset());
    // rowsIn() can draw a point just below the contents back to the last card, so the card's
    // rectangle has the final word: with ten cards 100 high, content y 1000 finds row 9, which
    // ends at 999, and is turned down.
    const QModelIndex index = rowIndex(last >= first ? last : -1);
    return index.isValid() && visualRect(index).contains(point) ? index : QModelIndex();
}

void ReportRowsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (index.parent() != rootIndex() || index.column() != modelColumn()) return;
    const QRect rect = visualRect(index);
    if (!rect.isValid()) return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    // A card taller than the view can stick out at both ends; above is tested first below, so its
    // top is then brought into view.
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
    // The rectangle is relative to the viewport, so its offsets are added to the present value;
    // the scroll bar keeps the sum within its range. To show a card at 550 to 649 in a view 600
    // high, the value grows by 649 - 600 + 1 = 50. For a card taller than the view the smaller of
    // the two offsets wins, which puts its top at the view's top.
    int value = verticalScrollBar()->value();
    if (hint == PositionAtTop || above) value += rect.top();
    else if (hint == PositionAtBottom || below) value += std::min(rect.top(), rect.bottom() - area.height() + 1);
    else if (hint == PositionAtCenter) value += rect.top() - (area.height() - rect.height()) / 2;
    verticalScrollBar()->setValue(value);
}

// Single steps pass over disabled rows and stay put when there is none left in that direction;
// Home, End and the page moves do not look at the flags. Without a current card, any key goes to
// the first enabled one.
QModelIndex ReportRowsView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return rowIndex(enabledRow(0, 1));
    const int row = current.row();
    switch (action) {
        case MoveUp:
        case MovePrevious: {
            const int up = enabledRow(row - 1, -1);
            return up < 0 ? current : rowIndex(up);
        }
        case MoveDown:
        case MoveNext: {
            const int down = enabledRow(row + 1, 1);
            return down < 0 ? current : rowIndex(down);
        }
        case MoveHome: return rowIndex(0);
        case MoveEnd: return rowIndex(rows() - 1);
        case MovePageUp:
        case MovePageDown: break;
        default: return current;  // cards are as wide as the view: nothing beside them
    }
    const int height = viewport()->height();
    const QRect start = contentRect(row);
    // An empty rectangle means that no card height is known yet, so there is no page to measure.
    if (start.isEmpty()) return rowIndex(0);
    // No second card fits into a page here, so a page becomes one step. The inner call returns
    // from the switch and goes no deeper.
    if (start.height() >= height) return moveCursor(action == MovePageUp ? MoveUp : MoveDown, modifiers);
    // A band of one card's height, a page away, drawn back towards the current card until the card
    // it meets nearest to the current one lies within a page of it.
    QRect band = start;
    const int contents = rows() * _rowHeight;
    int found = -1;
    // With cards 100 high, a view of 350 and row 10 current (1000 to 1099), the band starts at 651
    // and moves down. Row 7 starts at 700, not past 1099 - 350 = 749, so the walk goes on to row 8
    // at 800: rows 8 to 10 fit into the page. The current card is shorter than the view and passes
    // the test itself, so the walk ends there at the latest.
    if (action == MovePageUp) {
        band.moveTop(band.top() - height + 1);
        // Near the top the band shrinks to a sliver at the very start, so that the walk begins
        // with row 0 instead of above the contents.
        if (band.top() < band.height()) {
            band.setTop(0);
            band.setBottom(1);
        }
        while (found < 0 || contentRect(found).top() <= start.bottom() - height || band.top() <= 0) {
            band.translate(0, 1);
            if (band.bottom() <= 0) return current;
            const auto [first, last] = rowsIn(band.top(), band.bottom());
            if (last >= first) found = nearest(first, last, row);
        }
    } else {
        // The mirror of the page up: from row 0 in a view of 350 the band starts at 349 and moves
        // up. Row 3 ends at 399, not before 350, so row 2, ending at 299, is taken.
        band.moveTop(band.top() + height - 1);
        // Near the end the band becomes a sliver at the last pixel, so that the walk begins with
        // the last card.
        if (band.bottom() > contents - band.height()) {
            band.setTop(contents - 1);
            band.setBottom(contents);
        }
        while (found < 0 || contentRect(found).bottom() >= start.top() + height || band.bottom() > contents) {
            band.translate(0, -1);
            if (band.top() >= contents) return current;
            const auto [first, last] = rowsIn(band.top(), band.bottom());
            if (last >= first) found = nearest(first, last, row);
        }
    }
    return rowIndex(found);
}

// The rectangle comes in viewport coordinates and is moved into the contents before rows are
// looked up. Without a hit the empty selection is still passed on, so that a command that clears
// takes effect.
void ReportRowsView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel()) return;
    const QRect area = rect.normalized().translated(0, verticalOffset());
    const auto [first, last] = area.right() < 0 || area.left() >= viewport()->width()
                                   ? std::pair<int, int>{0, -1}
                                   : rowsIn(area.top(), area.bottom());
    QItemSelection selection;
    if (last >= first) selection.select(rowIndex(first), rowIndex(last));
    selectionModel()->select(selection, command);
}

void ReportRowsView::paintEvent(QPaintEvent* event) {
    QAbstractItemDelegate* delegate = itemDelegate();
    if (!delegate) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    // Kept apart so that each card starts from the view's own state; otherwise the flags set for
    // one card would carry over to the next.
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    // Just the rows met by the exposed strip are painted, so the cost follows the height of the
    // view and not the length of the report.
    const QRect area = event->rect().translated(0, verticalOffset());
    const auto [first, last] = rowsIn(area.top(), area.bottom());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = rowIndex(row);
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
        // In a disabled view the row's own flag makes no difference, so state and palette stay as
        // the view gave them.
        if (enabled) {
            const bool on = model()->flags(index) & Qt::ItemIsEnabled;
            if (!on) option.state &= ~QStyle::State_Enabled;
            option.palette.setCurrentColorGroup(on ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && current == index) {
            option.state |= QStyle::State_HasFocus;
            if (this->state() == EditingState) option.state |= QStyle::State_Editing;
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// Fixed in height, so the layout gives this card its size hint and leaves the spare room to the
// rows above.
ReportTotalsCard::ReportTotalsCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reportTotalsCard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The height follows the number of cells, so the layout is told as well as the paint.
void ReportTotalsCard::setCells(QList<Cell> cells) {
    _cells = std::move(cells);
    updateGeometry();
    update();
}

int ReportTotalsCard::headerHeight() const { return std::max(24, QFontMetrics(Theme::font(11, true)).height()); }

// Has to match the offsets in paintEvent(): padding, header, 12, then the lines with a gap between
// them. Five cells make 3 lines, so 3 cell heights and 2 gaps; without cells the 12 goes too and
// the header stands alone.
QSize ReportTotalsCard::sizeHint() const {
    const int lines = int(pairUp(_cells).size());
    int h = 2 * kCardPadding + headerHeight();
    if (lines > 0) h += 12 + lines * cellHeight() + (lines - 1) * kLineGap;
    return {300, h};
}

void ReportTotalsCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = AppColors::primary;
    tint.setAlphaF(0.06);
    QColor edge = AppColors::primary;
    edge.setAlphaF(0.35);
    painter.setPen(QPen(edge, 1.2));
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    const QRect inner = rect().adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
    // QPainter does not mirror coordinates, so the icon and title swap sides by hand. The title
    // gives up 32: 24 for the icon and 8 between them.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int hh = headerHeight();
    const QRect iconRect(rtl ? inner.right() - 24 : inner.left(), inner.top(), 24, hh);
    painter.setFont(MaterialIcons::font(20));
    painter.setPen(AppColors::primary);
    painter.drawText(iconRect, Qt::AlignCenter, MaterialIcons::glyph(QStringLiteral("calculate")));
    painter.setFont(Theme::font(11, true));
    painter.setPen(AppColors::text);
    const QRect titleRect = rtl ? QRect(inner.left(), inner.top(), inner.width() - 32, hh)
                                : QRect(inner.left() + 32, inner.top(), inner.width() - 32, hh);
    // AlignAbsolute keeps the side chosen here from being flipped once more by the layout
    // direction.
    painter.drawText(titleRect, Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                     tx(QStringLiteral("report.totals")));
    paintLines(&painter, QRect(inner.left(), inner.top() + hh + 12, inner.width(), inner.height() - hh - 12),
               pairUp(_cells), layoutDirection());
}

ReportActionChip::ReportActionChip(const QString& label, const QString& icon, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), _icon(icon), _color(color) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The same radius as the rounded box drawn in paintEvent(), so the ring follows the chip's
    // corners.
    setProperty(focus_ring::kRadiusProperty, 10);
    setMinimumHeight(40);
}

// Icon 18, gap 6, the text, and 16 at either side: a text 60 wide gives 116. The font must be the
// one paintEvent() uses, or the text would not fit its room.
QSize ReportActionChip::sizeHint() const {
    return {18 + 6 + QFontMetrics(Theme::font(10.5, true)).horizontalAdvance(text()) + 32, 40};
}

void ReportActionChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = _color;
    tint.setAlphaF(0.10);
    painter.setPen(Qt::NoPen);  // the focus ring shows the focus
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    const QFont font = Theme::font(10.5, true);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    const int total = 18 + 6 + textWidth;
    // Icon and text are centred as one block. In a chip 116 wide with a text of 60, x0 is 16: left
    // to right puts the icon at 16 and the text at 40, right to left puts the text at 16 and the
    // icon at 82.
    const int x0 = (width() - total) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect iconRect(rtl ? x0 + textWidth + 6 : x0, 0, 18, height());
    const QRect textRect(rtl ? x0 : x0 + 24, 0, textWidth, height());
    painter.setPen(_color);
    painter.setFont(MaterialIcons::font(18));
    painter.drawText(iconRect, Qt::AlignCenter, MaterialIcons::glyph(_icon));
    painter.setFont(font);
    painter.drawText(textRect, Qt::AlignCenter, text());
}

// The two cubits are held by reference and have to outlive this widget. The report data is kept
// too, since the totals are read from it again whenever the fields change.
ReportContentBuilder::ReportContentBuilder(ReportData reportData, ReportSettingCubit& settings,
                                           ReportFieldVisibilityCubit& visibility, QWidget* parent, Layout shown)
    : QWidget(parent), _data(std::move(reportData)), _layout(shown), _settings(settings), _visibility(visibility) {
    setObjectName(QStringLiteral("reportContent"));
    _model = new ReportRowsModel(this);
    // The rows and their fields are in the model before a view reads it: a view that is given its
    // model first counts and places all the rows again for each reset.
    const QStringList keys = _visibility.getChosenFieldsValues();
    const QStringList labels = _visibility.getChosenFieldsNames();
    // Copied and not moved: the badge below still counts the rows in _data.
    _model->setRows(_data.reportHesabs);
    _model->setFields(keys, labels);

    _badge = new QLabel(QString::number(_data.reportHesabs.size()));
    _badge->setObjectName(QStringLiteral("reportRowCount"));
    _badge->setAlignment(Qt::AlignCenter);
    _badge->setFont(Theme::font(9, true));
    _badge->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2, %3, %4, 30); border-radius: 9px; padding: 2px 10px;")
                              .arg(AppColors::primary.name())
                              .arg(AppColors::primary.red())
                              .arg(AppColors::primary.green())
                              .arg(AppColors::primary.blue()));

    // Made from the outside in, each part in its place from the start: a part placed later in a
    // page has its style worked out again with all it holds.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A click on the header just writes the setting; the card itself opens or closes in the
    // settings listener at the end of this constructor, so a change made elsewhere has the same
    // effect.
    _card = new SectionCard(tx(QStringLiteral("report.title")), QStringLiteral("table_chart"), AppColors::primary,
                            _settings.isExpanded(ReportSettingCubit::keyResults),
                            [this] {
                                _settings.setExpanded(ReportSettingCubit::keyResults,
                                                      !_settings.isExpanded(ReportSettingCubit::keyResults));
                            },
                            {}, _badge, this);
    _card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(_card, 1);
    auto* body = new QWidget;
    body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);  // the rows take the card's height
    _card->addChild(body);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(20);
    // One layout is built and the other's pointers are left alone; refreshFields() and
    // scrollingView() test them to tell which one is in use.
    if (_layout == Layout::Table) {
        _totalsRow = new ReportTotalsRowModel(_data.totals, this);
        _totalsRow->setFields(keys);
        _table = new LedgerTable(_model, _totalsRow, body);
        _table->table()->setObjectName(QStringLiteral("reportTable"));
        bodyLayout->addWidget(_table, 1);
    } else {
        _view = new ReportRowsView(body);
        _view->setModel(_model);
        _totals = new ReportTotalsCard(body);
        bodyLayout->addWidget(_view, 1);
        bodyLayout->addWidget(_totals);
        _totals->setCells(totalsCells(keys, labels));
    }

    // Connected last, so that a notice finds the model, the card and the views in place.
    _visibility.listen(this, [this](const auto&) { refreshFields(); });
    _settings.listen(this, [this](const auto&) {
        _card->setExpanded(_settings.isExpanded(ReportSettingCubit::keyResults));
    });
}

QString ReportContentBuilder::badgeText() const { return _badge->text(); }

// The table's inner view or the card list, whichever this layout has built, for callers that need
// the scrolling part itself.
QAbstractScrollArea* ReportContentBuilder::scrollingView() const {
    if (_table) return _table->table();
    return _view;
}

// The rows stay as they are; just the columns change. The totals row takes its new keys first, so
// anything that reacts to the reset of the rows model finds both with the same columns.
void ReportContentBuilder::refreshFields() {
    const QStringList keys = _visibility.getChosenFieldsValues();
    const QStringList labels = _visibility.getChosenFieldsNames();
    if (_totalsRow) _totalsRow->setFields(keys);
    _model->setFields(keys, labels);
    if (_totals) _totals->setCells(totalsCells(keys, labels));
}

// Fields without a total are left out, so the card can hold fewer cells than there are chosen
// fields, and none when no field has a total. A key beyond the end of the labels names itself, as
// in the rows model.
QList<Cell> ReportContentBuilder::totalsCells(const QStringList& keys, const QStringList& labels) const {
    QList<Cell> totals;
    for (int i = 0; i < keys.size(); ++i) {
        const QString value = getReportFieldValue(_data.totals, keys[i]);
        if (!value.isEmpty()) totals.append({labels.value(i, keys[i]), value});
    }
    return totals;
}
