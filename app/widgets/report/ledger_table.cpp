#include "widgets/report/ledger_table.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTextLayout>
#include <QtMath>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "widgets/form/focus_node.h"
#include "widgets/responsive/column_widths.h"
#include "widgets/theme/focus_ring.h"
#include "widgets/theme/text_direction.h"
#include "widgets/theme/theme.h"

namespace {
// A heading's padding on each side of its text (the theme's rule for ledger headings).
constexpr int kHeadingPadding = 8;
// How much taller the heading row is than a row whose height is set.
constexpr int kHeadingExtra = 4;

// The tint of the current row while its table has the keyboard (the totals row wears it too).
QColor currentRowTint() {
    QColor tint = AppColors::primary;
    tint.setAlphaF(0.08);
    return tint;
}
}  // namespace

namespace ledger_table {

QString tabSeparated(const QAbstractItemModel* model, QModelIndexList selected) {
    if (!model || selected.isEmpty()) return {};
    QList<int> rows;
    QList<int> columns;
    QSet<QPair<int, int>> chosen;
    for (const QModelIndex& index : selected) {
        rows << index.row();
        columns << index.column();
        chosen.insert({index.row(), index.column()});
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    QStringList lines;
    lines.reserve(rows.size());
    for (int row : rows) {
        QStringList cells;
        cells.reserve(columns.size());
        for (int column : columns) {
            QString text;
            if (chosen.contains({row, column})) {
                text = model->data(model->index(row, column)).toString();
                for (QChar& c : text)
                    if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
            }
            cells << text;
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace ledger_table

namespace {
// The cells' texts laid out once between measuring the columns and painting them: the shaping of a
// text (the costly part of both) is done once for its measure and its paint. Kept until the table
// has painted, so that only the texts of about one window are ever held.
class CellTextLayouts {
public:
    // The layout of a cell's text in its font and direction, its glyphs shaped on first use.
    QTextLayout& of(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
        Set* set = nullptr;
        for (const std::unique_ptr<Set>& s : _sets)
            if (s->direction == direction && s->font == font) set = s.get();
        if (!set) set = _sets.emplace_back(std::make_unique<Set>(Set{font, direction, {}})).get();
        std::unique_ptr<QTextLayout>& layout = set->layouts[text];
        if (!layout) {
            layout = std::make_unique<QTextLayout>(text, font);
            layout->setCacheEnabled(true);  // the glyphs stay for the next layout of the line
        }
        return *layout;
    }
    void clear() { _sets.clear(); }

private:
    struct Set {
        QFont font;
        Qt::LayoutDirection direction;
        std::unordered_map<QString, std::unique_ptr<QTextLayout>> layouts;
    };
    std::vector<std::unique_ptr<Set>> _sets;
};

// Lays `layout` out as one line `width` wide in the cell's direction and alignment, as the style
// lays a cell's text out; returns the line. A text laid out before (measured, now painted) keeps its
// line and only takes the new width: a new layout would shape the text again.
QTextLine layOutLine(QTextLayout& layout, const QStyleOptionViewItem& option, qreal width) {
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    layout.setTextOption(textOption);
    if (layout.lineCount() == 1) {
        QTextLine line = layout.lineAt(0);
        line.setLineWidth(width);
        return line;
    }
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return line;
}

// Each cell reads in its own direction (text_direction::ItemDelegate). The current cell of a table
// that has the keyboard wears the focus ring, and its row a light tint. A cell of one line of text
// (no icon, check box, own background or selection) is measured and painted here with the pixels
// and sizes the style gives it, its text shaped once for both; any other goes through the style.
class LedgerCellDelegate : public text_direction::ItemDelegate {
public:
    using text_direction::ItemDelegate::ItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        if (!isPlain(cell) || index.data(Qt::SizeHintRole).isValid()) return text_direction::ItemDelegate::sizeHint(option, index);
        const int margin = textMargin(cell);
        QTextLayout& layout = _layouts.of(cell.text, cell.font, cell.direction);
        const QTextLine line = layOutLine(layout, cell, kUnbounded);
        return {qCeil(line.naturalTextWidth()) + 2 * margin, qCeil(line.height())};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        cell.state &= ~QStyle::State_HasFocus;
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        if (view && view->hasFocus() && view->currentIndex().row() == index.row() && !(option.state & QStyle::State_Selected)) {
            painter->fillRect(option.rect, currentRowTint());
            cell.backgroundBrush = Qt::NoBrush;
            cell.features &= ~QStyleOptionViewItem::Alternate;
        }
        if (!paintPlain(painter, cell, index)) text_direction::ItemDelegate::paint(painter, cell, index);
        if (option.state & QStyle::State_HasFocus) focus_ring::paintInside(*painter, QRectF(option.rect));
    }

    // The table has painted: the texts laid out for it are let go.
    void forget() const { _layouts.clear(); }

private:
    static constexpr qreal kUnbounded = 1e6;

    // One line of text and nothing else the style would draw.
    static bool isPlain(const QStyleOptionViewItem& cell) {
        constexpr auto others = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator |
                                QStyleOptionViewItem::WrapText;
        return !(cell.features & others) && !(cell.state & (QStyle::State_Selected | QStyle::State_Editing)) &&
               cell.backgroundBrush.style() == Qt::NoBrush && !cell.text.contains(QChar::LineSeparator);
    }

    // The room the style leaves on each side of a cell's text.
    static int textMargin(const QStyleOptionViewItem& cell) {
        const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    }

    // Paints a plain cell's text where and as the style would; false (nothing painted) for a cell
    // that is not plain or whose text must be elided.
    bool paintPlain(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        if (!isPlain(cell)) return false;
        if (cell.text.isEmpty()) return true;
        const int margin = textMargin(cell);
        const QRect textRect = cell.rect.adjusted(margin, 0, -margin, 0);
        QTextLayout& layout = _layouts.of(cell.text, cell.font, cell.direction);
        const QTextLine line = layOutLine(layout, cell, textRect.width());
        if (line.naturalTextWidth() > textRect.width()) return false;  // elided by the style
        QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(cell.state & QStyle::State_Active)) group = QPalette::Inactive;
        const QRect lineRect = QStyle::alignedRect(cell.direction, cell.displayAlignment & Qt::AlignVertical_Mask,
                                                   QSize(textRect.width(), int(line.height())), textRect);
        painter->save();
        painter->setClipRect(cell.rect, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        painter->setPen(cell.palette.color(group, QPalette::Text));
        layout.draw(painter, QPointF(textRect.x(), lineRect.top()));
        painter->restore();
        return true;
    }

    mutable CellTextLayouts _layouts;
};
}  // namespace

namespace {
// The column headings. Their height is measured from the headings' texts under the style sheet,
// the costly part of laying a table out; the measure is kept while the texts, the font and the
// style stay the same (the header view itself forgets it whenever its columns are counted again).
class LedgerHeaderView : public QHeaderView {
public:
    explicit LedgerHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    QSize sizeHint() const override {
        QStringList texts;
        if (model()) {
            texts.reserve(count());
            for (int i = 0; i < count(); ++i)
                texts << (isSectionHidden(i) ? QString() : model()->headerData(i, orientation()).toString());
        }
        if (!_hint.isValid() || texts != _texts || font() != _font || _measuredAt != _styleChanges) {
            _hint = QHeaderView::sizeHint();
            _texts = std::move(texts);
            _font = font();
            _measuredAt = _styleChanges;
        }
        return _hint;
    }

protected:
    // A heading's size, measured under the style sheet once for its text (the row's height and the
    // column fitting both ask for it, the latter once per column).
    QSize sectionSizeFromContents(int logicalIndex) const override {
        ensurePolished();
        const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        if (font() != _sectionsFont || _sectionsMeasuredAt != _styleChanges) {
            _sections.clear();
            _sectionsFont = font();
            _sectionsMeasuredAt = _styleChanges;
        }
        if (logicalIndex >= _sections.size()) _sections.resize(logicalIndex + 1);
        Measured& measured = _sections[logicalIndex];
        if (!measured.size.isValid() || measured.text != text) measured = {text, QHeaderView::sectionSizeFromContents(logicalIndex)};
        return measured.size;
    }

    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::EnabledChange: ++_styleChanges; break;
        default: break;
        }
        return QHeaderView::event(event);
    }

private:
    struct Measured {
        QString text;
        QSize size;
    };
    mutable QList<Measured> _sections;
    mutable QFont _sectionsFont;
    mutable int _sectionsMeasuredAt = -1;
    mutable QSize _hint;
    mutable QStringList _texts;
    mutable QFont _font;
    mutable int _measuredAt = 0;
    int _styleChanges = 0;
};
}  // namespace

LedgerTableView::LedgerTableView(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new LedgerHeaderView(this));
    setObjectName(QStringLiteral("ledgerTable"));
    setItemDelegate(new LedgerCellDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(48);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFont(Theme::font(Theme::kBaseFontPointSize - 0.5, true));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(kRowHeight);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setAlternatingRowColors(true);
    // The grid keeps its room between the cells but is filled by paintGrid, not drawn as lines.
    setGridStyle(Qt::NoPen);
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QPalette p = palette();
    p.setColor(QPalette::Base, AppColors::surface);
    p.setColor(QPalette::AlternateBase, AppColors::surfaceMuted);
    setPalette(p);
    // The grid, selection and heading colours are the theme's rules for every ledger table.
}

QString LedgerTableView::selectedText() const {
    return ledger_table::tabSeparated(model(), selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList());
}

void LedgerTableView::copySelection() const {
    const QString text = selectedText();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void LedgerTableView::fitColumns(const LedgerFooterView* footer) {
    if (!model()) return;
    const int columns = model()->columnCount();
    // Measured on the rows that the table shows (from the top until it has been scrolled), never on
    // the others: a long result is laid out in the time of a short one.
    horizontalHeader()->setResizeContentsPrecision(std::max(1, viewport()->height() / verticalHeader()->defaultSectionSize() + 1));
    QList<int> widths;
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        // Never narrower than the heading on one line; a long value may be cut at kMaxFittedWidth.
        // The footer's cell counts as a row: a total or the footer's label is never cut where the rows fit.
        const int content = std::max({horizontalHeader()->sectionSizeHint(c), sizeHintForColumn(c),
                                      footer ? footer->sizeHintForColumn(c) : 0});
        const int w = std::max(headingWidth(c), std::min(kMaxFittedWidth, content + 12));
        widths << w;
        total += w;
    }
    // A table narrower than its place is widened evenly, so that its columns reach both edges.
    const int room = viewport()->width();
    const int extra = columns > 0 && room > total ? (room - total) / columns : 0;
    for (int c = 0; c < columns; ++c) setColumnWidth(c, widths[c] + extra);
}

void LedgerTableView::shareColumns(const QList<int>& weights) {
    if (!model()) return;
    QList<column_widths::Column> columns;
    for (int c = 0; c < model()->columnCount(); ++c) columns << column_widths::Column{headingWidth(c), int(weights.value(c, 1))};
    const QList<int> widths = column_widths::share(viewport()->width(), columns);
    for (int c = 0; c < widths.size(); ++c) setColumnWidth(c, widths[c]);
}

// The text, the section's padding on both sides and its grid line.
int LedgerTableView::headingWidth(int column) const {
    return column_widths::headingWidth(horizontalHeader(), column, 2 * kHeadingPadding + 1);
}

void LedgerTableView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void LedgerTableView::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    const bool byKeys = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                        reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
    if (byKeys && model() && !currentIndex().isValid() && model()->rowCount() > 0) {
        const int row = std::max(0, rowAt(0));
        const int column = std::max(0, columnAt(isRightToLeft() ? viewport()->width() - 1 : 0));
        if (selectionModel()) selectionModel()->setCurrentIndex(model()->index(row, column), QItemSelectionModel::NoUpdate);
    }
    QTableView::focusInEvent(event);
}

void LedgerTableView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    paintGrid(event->region());
    if (const auto* cells = dynamic_cast<const LedgerCellDelegate*>(itemDelegate())) cells->forget();
}

void LedgerTableView::paintGrid(const QRegion& region) {
    // The lines a table view draws under and beside each cell, on the same pixels: the bottom row of
    // each row's height, and the right column of each column's width (its left one right to left),
    // across the painted part of the rows. Filled as one-pixel bands rather than drawn as lines: the
    // same pixels in the grid's opaque colour, without walking each line pixel by pixel.
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    if (!model() || !showGrid() || rows->count() == 0 || columns->count() == 0) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool rightToLeft = isRightToLeft();
    const int x = columns->length() - columns->offset() - (rightToLeft ? 0 : 1);
    const int y = rows->length() - rows->offset() - 1;
    QPainter painter(viewport());
    for (QRect dirty : region) {
        dirty.setBottom(std::min(dirty.bottom(), y));
        if (rightToLeft) dirty.setLeft(std::max(dirty.left(), viewport()->width() - x));
        else dirty.setRight(std::min(dirty.right(), x));
        if (!dirty.isValid()) continue;
        int left = columns->visualIndexAt(dirty.left());
        int right = columns->visualIndexAt(dirty.right());
        if (rightToLeft) std::swap(left, right);
        if (left == -1) left = 0;
        if (right == -1) right = columns->count() - 1;
        int bottom = rows->visualIndexAt(dirty.bottom());
        if (bottom == -1) bottom = rows->count() - 1;
        const int top = rows->visualIndexAt(dirty.top());
        if (top == -1 || top > bottom) continue;
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = rows->logicalIndex(visual);
            if (rows->isSectionHidden(row)) continue;
            const int lineY = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.fillRect(QRect(dirty.left(), lineY, dirty.width(), 1), color);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int column = columns->logicalIndex(visual);
            if (columns->isSectionHidden(column)) continue;
            const int lineX = columnViewportPosition(column) + (rightToLeft ? 0 : columnWidth(column) - 1);
            painter.fillRect(QRect(lineX, dirty.top(), 1, dirty.height()), color);
        }
    }
}

void LedgerTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.row() != previous.row()) viewport()->update();
}

bool LedgerTableView::focusNextPrevChild(bool next) {
    if (FocusTraversalGroup::of(this)) return keyboard::moveFocus(this, next);
    return QTableView::focusNextPrevChild(next);
}

LedgerFooterView::LedgerFooterView(LedgerTableView* table, QWidget* parent)
    : QWidget(parent), _table(table), _cells(new LedgerCellDelegate(this)) {
    setObjectName(QStringLiteral("ledgerFooter"));
    setFocusPolicy(Qt::ClickFocus);
    setFont(Theme::font(Theme::kBaseFontPointSize, true));  // on the table's white, in bold
    setFixedHeight(LedgerTableView::kRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The table's palette, with its selection tint (the theme's rule for ledger tables).
    QPalette p = table->palette();
    p.setColor(QPalette::Highlight, Theme::selectionTint());
    p.setColor(QPalette::HighlightedText, AppColors::text);
    setPalette(p);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, &LedgerFooterView::follow);
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, &LedgerFooterView::follow);
    connect(table->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &LedgerFooterView::follow);
    table->viewport()->installEventFilter(this);
}

void LedgerFooterView::setModel(QAbstractItemModel* model) {
    if (_model) disconnect(_model, nullptr, this, nullptr);
    _model = model;
    const auto reset = [this] {
        _current = _anchor = -1;
        _selected = QList<bool>(_model ? _model->columnCount() : 0, false);
        update();
    };
    reset();
    if (!_model) return;
    connect(_model, &QAbstractItemModel::modelReset, this, reset);
    connect(_model, &QAbstractItemModel::dataChanged, this, [this] { update(); });
}

int LedgerFooterView::columnWidth(int column) const { return _table->columnWidth(column); }

QStyleOptionViewItem LedgerFooterView::cellOption() const {
    // As a table view makes the options it hands its delegate.
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.state &= ~QStyle::State_MouseOver;
    option.font = font();
    if (!hasFocus()) option.state &= ~QStyle::State_Active;
    option.state &= ~QStyle::State_HasFocus;
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    option.decorationSize = QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = _table->textElideMode();
    option.showDecorationSelected = true;
    option.locale = locale();
    option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    option.widget = this;
    return option;
}

int LedgerFooterView::sizeHintForColumn(int column) const {
    if (!_model || column < 0 || column >= _model->columnCount() || _model->rowCount() == 0) return -1;
    ensurePolished();
    return _cells->sizeHint(cellOption(), _model->index(0, column)).width();
}

QRect LedgerFooterView::cellsRoom() const {
    const QWidget* viewport = _table->viewport();
    const int x = viewport->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    return {x, 0, viewport->width(), height()};
}

QRect LedgerFooterView::cellRect(int column) const {
    return {cellsRoom().x() + _table->columnViewportPosition(column), 0, _table->columnWidth(column), height()};
}

int LedgerFooterView::columnAt(int x) const { return _table->columnAt(x - cellsRoom().x()); }

void LedgerFooterView::paintEvent(QPaintEvent* event) {
    if (!_model || _model->rowCount() == 0) return;
    QPainter painter(this);
    const QRect room = cellsRoom();
    painter.setClipRect(room.intersected(event->rect()));
    const QStyleOptionViewItem option = cellOption();
    const bool keyboard = hasFocus() && _current >= 0;
    for (int c = 0; c < _model->columnCount(); ++c) {
        const QRect rect = cellRect(c);
        if (rect.width() <= 0 || !rect.intersects(room) || !rect.intersects(event->rect())) continue;
        QStyleOptionViewItem cell = option;
        cell.rect = rect;
        const bool selected = _selected.value(c);
        if (selected) cell.state |= QStyle::State_Selected;
        if (cell.state & QStyle::State_Enabled) cell.palette.setCurrentColorGroup(QPalette::Normal);
        if (keyboard && c == _current) cell.state |= QStyle::State_HasFocus;
        if (keyboard && !selected) {
            painter.fillRect(rect, currentRowTint());  // as the table's rows wear it
        }
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
        _cells->paint(&painter, cell, _model->index(0, c));
    }
    static_cast<LedgerCellDelegate*>(_cells)->forget();
}

void LedgerFooterView::setCurrent(int column, Qt::KeyboardModifiers modifiers) {
    if (!_model || column < 0 || column >= _selected.size()) return;
    if (modifiers & Qt::ShiftModifier && _anchor >= 0) {
        for (int c = 0; c < _selected.size(); ++c) _selected[c] = c >= std::min(_anchor, column) && c <= std::max(_anchor, column);
    } else if (modifiers & Qt::ControlModifier) {
        _selected[column] = !_selected[column];
        _anchor = column;
    } else {
        _selected.fill(false);
        _selected[column] = true;
        _anchor = column;
    }
    _current = column;
    update();
}

void LedgerFooterView::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && cellsRoom().contains(event->position().toPoint()))
        setCurrent(columnAt(event->position().toPoint().x()), event->modifiers());
}

void LedgerFooterView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    if (!_model || _model->columnCount() == 0) return QWidget::keyPressEvent(event);
    if (event->matches(QKeySequence::SelectAll)) {
        _selected.fill(true);
        update();
        return;
    }
    // The arrows move across the columns as they are shown (leftwards is onwards right to left).
    const int last = _model->columnCount() - 1;
    const int onward = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    int to = -1;
    switch (event->key()) {
    case Qt::Key_Right: to = std::clamp(_current + onward, 0, last); break;
    case Qt::Key_Left: to = std::clamp(_current < 0 ? 0 : _current - onward, 0, last); break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = last; break;
    default: return QWidget::keyPressEvent(event);
    }
    setCurrent(to, event->modifiers() & Qt::ShiftModifier);
    _table->scrollTo(_table->model()->index(std::max(0, _table->rowAt(0)), to), QAbstractItemView::EnsureVisible);
}

void LedgerFooterView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void LedgerFooterView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

bool LedgerFooterView::focusNextPrevChild(bool next) {
    if (FocusTraversalGroup::of(this)) return keyboard::moveFocus(this, next);
    return QWidget::focusNextPrevChild(next);
}

QString LedgerFooterView::selectedText() const {
    QModelIndexList chosen;
    for (int c = 0; _model && c < _selected.size(); ++c)
        if (_selected[c]) chosen << _model->index(0, c);
    return ledger_table::tabSeparated(_model, chosen);
}

void LedgerFooterView::copySelection() const {
    const QString text = selectedText();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void LedgerFooterView::follow() { update(); }

bool LedgerFooterView::eventFilter(QObject* watched, QEvent* event) {
    // The table's viewport moves or changes width as its vertical scroll bar comes and goes.
    if (_table && watched == _table->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        update();
    return QWidget::eventFilter(watched, event);
}

LedgerTable::LedgerTable(QAbstractItemModel* rows, QAbstractItemModel* footer, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ledger"));
    setAttribute(Qt::WA_StyledBackground);  // the box: the theme's rule for every ledger
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    _table = new LedgerTableView(this);
    _table->setModel(rows);
    column->addWidget(_table, 1);
    if (footer) {
        auto* line = new QFrame(this);
        line->setFixedHeight(1);
        QPalette linePalette = line->palette();
        linePalette.setColor(QPalette::Window, AppColors::border);
        line->setPalette(linePalette);
        line->setAutoFillBackground(true);
        column->addWidget(line);
        _footer = new LedgerFooterView(_table, this);
        _footer->setModel(footer);
        column->addWidget(_footer);
        connect(footer, &QAbstractItemModel::modelReset, _footer, &LedgerFooterView::follow);
    }
    // The widths are measured again for a new set of columns, once the table has its place.
    connect(rows, &QAbstractItemModel::modelReset, this, &LedgerTable::fit);
    _table->viewport()->installEventFilter(this);
}

void LedgerTable::setRowHeight(int height) {
    // A row is never lower than its header's minimum, which the style derives from the font.
    _table->verticalHeader()->setMinimumSectionSize(std::min(height, _table->verticalHeader()->minimumSectionSize()));
    _table->verticalHeader()->setDefaultSectionSize(height);
    _table->horizontalHeader()->setFixedHeight(height + kHeadingExtra);
    _table->verticalScrollBar()->setSingleStep(height);
    if (_footer) _footer->setFixedHeight(height);
}

void LedgerTable::fit() {
    if (_fitPending) return;  // measured once the table first has its width
    _table->fitColumns(_footer);
    if (_footer) _footer->follow();
}

bool LedgerTable::eventFilter(QObject* watched, QEvent* event) {
    if (_fitPending && watched == _table->viewport() && event->type() == QEvent::Resize && _table->viewport()->width() > 0) {
        _fitPending = false;
        fit();
    }
    return QWidget::eventFilter(watched, event);
}
