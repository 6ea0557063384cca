/*
 * Draws the invoice rows in two ways, as a table whose columns share the full width and as one
 * painted card per row, and supplies the geometry that cell editors and mouse presses need. Both
 * delegates paint straight from the model's roles and get their editors from a factory given to
 * them, so neither knows what an editor is. The table gives its columns new widths when it is
 * resized or shown. On a card one layout calculation serves painting, hit testing and editor
 * placement, and the pending column has to be set before an editor is requested.
 */
#include "widgets/sale/products_invoice_views.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include "widgets/responsive/column_widths.h"
#include "widgets/sale/sale_items_model.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/text_direction.h"
#include "widgets/theme/theme.h"

namespace {

// The end of a line in a layout direction, as an absolute alignment.
Qt::Alignment endAlignment(Qt::LayoutDirection direction) {
    // AlignAbsolute stops Qt from mirroring left and right once more under a right-to-left layout,
    // which would put the text back at the start.
    return Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight);
}

void drawDeleteIcon(QPainter* painter, const QRect& rect) {
    // The pixmap may hold more pixels than it covers on a high-density screen, so it is centred by
    // its device-independent size.
    const QPixmap icon = MaterialIcons::pixmap(QStringLiteral("delete_outline"), 20, AppColors::danger);
    const QSize size = icon.deviceIndependentSize().toSize();
    painter->drawPixmap(QRect(QPoint(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2), size),
                        icon);
}

}  // namespace

// ---- table ---------------------------------------------------------------------------------------

ProductsHeaderView::ProductsHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // Fixed sections leave the widths to ProductsTableView::fitColumns; a stretched last section
    // or dragging by the user would upset the shares it works out.
    setSectionResizeMode(QHeaderView::Fixed);
    setStretchLastSection(false);
    setHighlightSections(false);
    setSectionsClickable(false);
    setMinimumSectionSize(24);  // the columns share the width by their flex, however narrow
    setFont(Theme::font(Theme::kBaseFontPointSize - 1, true));
}

QSize ProductsHeaderView::sizeHint() const {
    // The height follows the header's own font plus 20 pixels, and contentHeight() reads it from
    // here, so a font change reaches the table's height too.
    QSize size = QHeaderView::sizeHint();
    size.setHeight(QFontMetrics(font()).height() + 20);
    return size;
}

void ProductsHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    painter->fillRect(rect, AppColors::surfaceMuted);
    painter->setPen(AppColors::divider);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(AppColors::text);
    painter->setFont(font());
    const QString text = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const bool numeric = model() && model()->headerData(logicalIndex, Qt::Horizontal, SaleItemsModel::NumericRole).toBool();
    Qt::Alignment horizontal = Qt::AlignHCenter;
    if (logicalIndex != SaleItemsModel::kNumberColumn) {
        // Numbers line up at the end, text at the start.
        horizontal = numeric ? endAlignment(layoutDirection())
                             : Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    }
    // One line; cut with an ellipsis only where the table is too narrow for every heading.
    const QRect textRect = rect.adjusted(ProductsTableView::kHeadingPadding, 2, -ProductsTableView::kHeadingPadding, -2);
    painter->drawText(textRect, int(horizontal | Qt::AlignVCenter),
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

ProductsTableView::ProductsTableView(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("productsTable"));
    setHorizontalHeader(new ProductsHeaderView(this));
    verticalHeader()->hide();
    // Every row must stay exactly kRowHeight tall, because contentHeight() multiplies the row
    // count by it instead of asking the rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    // With both scroll bars off, rows beyond the widget's height cannot be reached by a bar, so
    // the height has to follow contentHeight().
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    // No click or key opens an editor by itself; one appears only when code asks the view for it.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Otherwise the view would use Tab to move its own current cell, including to cells that are
    // not keyboard stops.
    setTabKeyNavigation(false);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QPalette p = palette();
    p.setColor(QPalette::AlternateBase, AppColors::surfaceMuted);
    p.setColor(QPalette::Base, AppColors::surface);
    setPalette(p);
}

// Height that shows the heading and all rows without scrolling. With no model or no rows it is the
// heading plus the frame, so an empty invoice still shows its headings.
int ProductsTableView::contentHeight() const {
    const int rows = model() ? model()->rowCount() : 0;
    return horizontalHeader()->sizeHint().height() + rows * kRowHeight + 2 * frameWidth();
}

void ProductsTableView::fitColumns() {
    if (!model()) return;
    // The product columns share the width by their flex, each at least as wide as its heading.
    QList<int> shown;
    // Runs parallel to the list of shown columns: entry i of both describes the same column, and
    // the widths are read back by that position. Hidden columns must be left out of both.
    QList<column_widths::Column> wishes;
    for (int c = 0; c < model()->columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        shown << c;
        // The row number and delete columns have no ProductColumn. They ask for a set width with
        // flex 0, so spare width goes to the product columns.
        if (const ProductColumn* column = SaleItemsModel::productColumn(c))
            wishes << column_widths::Column{column_widths::headingWidth(horizontalHeader(), c, 2 * kHeadingPadding),
                                            column->flex};
        else wishes << column_widths::Column{c == SaleItemsModel::kNumberColumn ? kNumberWidth : kDeleteWidth, 0};
    }
    // No scroll bars: the viewport is the contents rectangle (known before the viewport is laid out).
    const QList<int> widths = column_widths::share(contentsRect().width(), wishes);
    for (int i = 0; i < shown.size(); ++i) setColumnWidth(shown[i], widths[i]);
}

// The wheel belongs to the page: the table never scrolls by itself nor changes a cell.
void ProductsTableView::wheelEvent(QWheelEvent* event) { event->ignore(); }

void ProductsTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitColumns();
}

// Widths are worked out again on showing, so columns hidden or headings changed while the table
// was out of sight are taken into account.
void ProductsTableView::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    fitColumns();
}

ProductCellDelegate::ProductCellDelegate(ProductEditorFactory factory, QObject* parent)
    : QStyledItemDelegate(parent), _factory(std::move(factory)) {}

void ProductCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The icon is the whole content of this cell, so it is drawn directly and the item style is
    // skipped.
    if (index.column() == SaleItemsModel::kDeleteColumn) {
        drawDeleteIcon(painter, option.rect);
        return;
    }
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    // Removes the style's focus frame from the current cell; the open editor is what shows where
    // the focus is.
    o.state &= ~QStyle::State_HasFocus;
    if (index.column() == SaleItemsModel::kNumberColumn) {
        o.displayAlignment = Qt::AlignCenter;
        o.palette.setColor(QPalette::Text, AppColors::textMuted);
    } else if (index.data(SaleItemsModel::NumericRole).toBool()) {
        // Numbers read left to right in both languages and line up at the column's end.
        o.displayAlignment = endAlignment(option.direction) | Qt::AlignVCenter;
        // The end was taken from the untouched option, so in a right-to-left table the number sits
        // at the left while its digits and sign still run left to right.
        o.direction = Qt::LeftToRight;
    } else {
        text_direction::adjust(&o);  // a name or note in its own direction
    }
    o.rect = o.rect.adjusted(6, 0, -6, 0);
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, painter, widget);
}

QWidget* ProductCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    return _factory ? _factory(index.row(), index.column(), parent) : nullptr;
}

void ProductCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const {
    // Leaves a narrow rim of the cell around the editor: a cell of 100 by 40 gives an editor of 96
    // by 34.
    editor->setGeometry(option.rect.adjusted(2, 3, -2, -3));
}

// ---- cards ---------------------------------------------------------------------------------------

ProductsCardView::ProductsCardView(QWidget* parent) : CardListView(parent) {
    setObjectName(QStringLiteral("productCards"));
    setContextMenuPolicy(Qt::CustomContextMenu);
}

ProductCardDelegate::ProductCardDelegate(ProductEditorFactory factory, QObject* parent)
    : QStyledItemDelegate(parent), _factory(std::move(factory)) {}

// The lines of a card from top to bottom, each holding the columns that stand side by side. Hidden
// columns drop out and a line left empty disappears, so with "vat" hidden "total_salaries" gets
// the full width of its line.
QList<QList<int>> ProductCardDelegate::_groups() const {
    const auto col = [](const char* key) { return SaleItemsModel::columnOf(QString::fromLatin1(key)); };
    const QList<QList<int>> all{{col("product_code")},
                                {col("product_name")},
                                {col("quantity_num"), col("quantity")},
                                {col("selling_price"), col("salary")},
                                {col("total_salaries"), col("vat")},
                                {col("total")}};
    QList<QList<int>> groups;
    for (int g = 0; g < all.size(); ++g) {
        QList<int> shown;
        for (int c : all[g])
            if (_shown.contains(c)) shown << c;
        // The last group holds the delete button too.
        const bool last = g == all.size() - 1;
        // With "total" hidden and deleting allowed, an empty last group is kept on purpose: it
        // reserves the line on which the delete button stands.
        if (!shown.isEmpty() || (last && _deletable)) groups << shown;
    }
    return groups;
}

int ProductCardDelegate::cardHeight() const {
    const int groups = int(_groups().size());
    // Without this case the formula below would count minus one gap and come out smaller than the
    // padding.
    if (groups == 0) return 2 * kPadding;
    // Must agree with the steps layoutFor() takes down the card. Six lines need six field heights
    // but only five gaps, since no gap follows the last line.
    return 2 * kPadding + groups * kFieldHeight + (groups - 1) * kSpacing;
}

// Places everything as if left to right, then mirrors each rectangle inside the padded area for
// right-to-left. Paint, hit() and updateEditorGeometry() all use it, so a change here moves the
// drawing, the press areas and the editors together.
ProductCardDelegate::Layout ProductCardDelegate::layoutFor(const QRect& rect, Qt::LayoutDirection direction) const {
    Layout layout;
    const QRect inner = rect.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QList<QList<int>> groups = _groups();
    int y = inner.top();
    const auto place = [&](const QRect& logical) { return QStyle::visualRect(direction, inner, logical); };
    for (int g = 0; g < groups.size(); ++g) {
        const QList<int>& fields = groups[g];
        // The delete button belongs to the line of the total, or to the empty line that stands in
        // for it. While deleting is allowed, _groups() always ends with that line.
        const bool last = g == groups.size() - 1 && (fields.isEmpty() || fields.first() == SaleItemsModel::columnOf(QStringLiteral("total")));
        int width = inner.width();
        if (last && _deletable) {
            // The button takes the end of the line together with one gap, and the fields share
            // what remains.
            width -= kDeleteWidth + kSpacing;
            layout.deleteButton = place(QRect(inner.left() + inner.width() - kDeleteWidth, y, kDeleteWidth, kFieldHeight));
        }
        const int n = int(fields.size());
        for (int i = 0; i < n; ++i) {
            // The division rounds down and the last field takes the remainder, so the line ends
            // flush. With a width of 101, a gap of 10 and two fields, w is 45; the second starts
            // at 55 and is 46 wide. An empty group never enters the loop, so n is not zero here.
            const int w = (width - (n - 1) * kSpacing) / n;
            const QRect logical(inner.left() + i * (w + kSpacing), y, i == n - 1 ? width - i * (w + kSpacing) : w,
                                kFieldHeight);
            layout.fields << qMakePair(fields[i], place(logical));
        }
        y += kFieldHeight + kSpacing;
    }
    return layout;
}

// Returns the model column under the point, -2 for the delete button, or -1 for padding, gaps and
// anything else. Callers must tell the two negative values apart. The rectangle must be the one
// the card was painted in.
int ProductCardDelegate::hit(const QRect& rect, Qt::LayoutDirection direction, const QPoint& pos) const {
    const Layout layout = layoutFor(rect, direction);
    if (!layout.deleteButton.isEmpty() && layout.deleteButton.contains(pos)) return -2;
    for (const auto& [column, r] : layout.fields)
        if (r.contains(pos)) return column;
    return -1;
}

QSize ProductCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The card fills the viewport less a gap on each side, but never goes below 120 pixels; 300
    // serves when the option carries no item view.
    const int width = view ? view->viewport()->width() - 2 * ProductsCardView::kGap : 300;
    return {std::max(120, width), cardHeight()};
}

void ProductCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it is not smeared
    // over two.
    card.addRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter->fillPath(card, AppColors::surface);
    painter->setPen(QPen(AppColors::divider, 1));
    painter->drawPath(card);

    const Layout layout = layoutFor(option.rect, option.direction);
    const QAbstractItemModel* model = index.model();
    QFont labelFont = Theme::font(Theme::kBaseFontPointSize * 0.85);
    QFont valueFont = Theme::font();
    const QFontMetrics labelMetrics(labelFont);
    for (const auto& [column, r] : layout.fields) {
        const QModelIndex cell = model->index(index.row(), column);
        const bool numeric = cell.data(SaleItemsModel::NumericRole).toBool();
        // The outline starts half a label height below the field's top, so its upper edge runs
        // through the middle of the label. A label 16 pixels high moves it down by 8.
        const QRectF box = QRectF(r).adjusted(0.5, labelMetrics.height() / 2.0, -0.5, -0.5);
        painter->setPen(QPen(AppColors::border, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, 8, 8);
        // The label sits in a notch of the outline at the start, as the form's fields show it.
        const QString label = labelMetrics.elidedText(model->headerData(column, Qt::Horizontal).toString(),
                                                      Qt::ElideRight, r.width() - 32);
        // The label is cut to the field's width less 32, and the notch adds 8 and starts 10 in, so
        // at least 14 pixels of outline remain beyond it.
        const QRect notch = QStyle::visualRect(option.direction, r,
                                               QRect(r.left() + 10, r.top(), labelMetrics.horizontalAdvance(label) + 8,
                                                     labelMetrics.height()));
        // Painting the card's colour over the outline makes the gap, so this has to come after the
        // outline and before the label.
        painter->fillRect(notch, AppColors::surface);
        painter->setFont(labelFont);
        painter->setPen(AppColors::textMuted);
        painter->drawText(notch, Qt::AlignCenter, label);
        painter->setFont(valueFont);
        painter->setPen(AppColors::text);
        const QRect text = box.toRect().adjusted(12, 2, -12, -2);
        const QString value = cell.data().toString();
        if (numeric) {
            // Keeps digits and sign in left-to-right order. The value itself stands at the card's
            // start, unlike in the table, where numbers line up at the end. The direction is put
            // back afterwards because the next field's text is drawn with the same painter.
            painter->setLayoutDirection(Qt::LeftToRight);
            painter->drawText(text, int(Qt::AlignVCenter | Qt::AlignAbsolute |
                                        (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft)),
                              value);
            painter->setLayoutDirection(option.direction);
        } else {
            const QFontMetrics fm(valueFont);
            // Keeps 18 pixels free at the end for the arrow, which is the left side in a
            // right-to-left card; the text is elided to the same reduced width.
            painter->drawText(text.adjusted(option.direction == Qt::RightToLeft ? 18 : 0, 0,
                                            option.direction == Qt::RightToLeft ? 0 : -18, 0),
                              text_direction::drawFlags(value, Qt::AlignVCenter | Qt::AlignLeading, option.direction),
                              fm.elidedText(value, Qt::ElideRight, text.width() - 18));
            // The picker's arrow at the end.
            painter->setFont(MaterialIcons::font(20));
            painter->setPen(AppColors::textMuted);
            painter->drawText(QStyle::visualRect(option.direction, text, QRect(text.right() - 20, text.top(), 20, text.height())),
                              Qt::AlignCenter, MaterialIcons::glyph(QStringLiteral("arrow_drop_down")));
        }
    }
    if (!layout.deleteButton.isEmpty()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(AppColors::danger.red(), AppColors::danger.green(), AppColors::danger.blue(), 24));
        // The tint is inset 8 at the top and 2 at the bottom, which lowers its centre by 3 pixels.
        // Moving the icon's top edge by 6 lowers the icon by the same 3.
        painter->drawRoundedRect(QRectF(layout.deleteButton).adjusted(2, 8, -2, -2), 8, 8);
        drawDeleteIcon(painter, layout.deleteButton.adjusted(0, 6, 0, 0));
    }
    painter->restore();
}

QWidget* ProductCardDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    // A card is a single item of the view, so the index names only the row. The field comes from
    // _pendingColumn, and no editor is made while that is negative.
    if (!_factory || _pendingColumn < 0) return nullptr;
    QWidget* editor = _factory(index.row(), _pendingColumn, parent);
    // The editor remembers its own column, since the view asks for its geometry again later, when
    // _pendingColumn may have changed.
    if (editor) editor->setProperty(kColumnProperty, _pendingColumn);
    return editor;
}

void ProductCardDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const {
    const int column = editor->property(kColumnProperty).toInt();
    for (const auto& [c, r] : layoutFor(option.rect, option.direction).fields) {
        if (c == column) {
            editor->setGeometry(r);
            return;
        }
    }
    // The editor's column is no longer on the card, for example after it was hidden, so the editor
    // shrinks to nothing instead of covering another field.
    editor->setGeometry(QRect());
}
