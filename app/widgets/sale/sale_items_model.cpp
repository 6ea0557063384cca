/*
 * Presents the rows of an invoice form as a table without keeping cell values of its own. Cells
 * are read from the form's text controllers on demand, and each controller's change signal is
 * turned into a dataChanged for its cell. The two item columns are the exception: they look up an
 * item card by the id in the code controller and show its code or name. setSource has to be called
 * before there are rows, and reload whenever the form's rows change, because the connections
 * remember row numbers.
 */
#include "widgets/sale/sale_items_model.h"

#include "data/models/sale_invoice_data.h"
#include "platform/localization.h"

const QList<ProductColumn>& SaleItemsModel::productColumns() {
    using Op = ProductColumnOperation;
    // The position in this list decides the table column, and the keys are repeated as text in
    // controller() and _connectControllers, so a renamed key must be changed there too. Being
    // static, the list also keeps the pointers given by productColumn valid.
    static const QList<ProductColumn> columns{
        {13, QStringLiteral("product_code"), QStringLiteral("field.item_code"), false, 0, Op::ItemChoice},
        {20, QStringLiteral("product_name"), QStringLiteral("field.item_name"), false, -1, Op::ItemChoice},
        {8, QStringLiteral("quantity_num"), QStringLiteral("field.count"), true, 1, Op::UpdatePieces},
        {9, QStringLiteral("quantity"), QStringLiteral("field.quantity_weight"), true, 2, Op::UpdateQuantity},
        {10, QStringLiteral("selling_price"), QStringLiteral("field.selling_price"), true, 3, Op::UpdateGenerals},
        {9, QStringLiteral("salary"), QStringLiteral("field.fees"), true, 4, Op::UpdateGenerals},
        {11, QStringLiteral("total_salaries"), QStringLiteral("field.total_fees"), true, 5, Op::UpdateTotalSalaries},
        {7, QStringLiteral("vat"), QStringLiteral("field.tax_percentage"), true, 6, Op::UpdateGenerals},
        {12, QStringLiteral("total"), QStringLiteral("field.total"), true, 7, Op::UpdateTotals},
    };
    return columns;
}

int SaleItemsModel::columnOf(const QString& key) {
    const auto& columns = productColumns();
    // "quantity_num" is third in the list, so it gives kFirstProductColumn + 2; an unknown key
    // gives -1.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].key == key) return kFirstProductColumn + i;
    return -1;
}

const ProductColumn* SaleItemsModel::productColumn(int column) {
    // Columns outside the product range, such as the row number, give nullptr, which callers use
    // as the test for "not a product column".
    const int i = column - kFirstProductColumn;
    return i >= 0 && i < productColumns().size() ? &productColumns()[i] : nullptr;
}

QString SaleItemsModel::labelKeyOf(const QString& key, bool isPurchase) {
    // The price is the one column named differently in a purchase. A key that is not in the list
    // comes back unchanged as its own label.
    if (isPurchase && key == QLatin1String("selling_price")) return QStringLiteral("field.purchase_price");
    const ProductColumn* c = productColumn(columnOf(key));
    return c ? c->labelKey : key;
}

SaleItemsModel::SaleItemsModel(QObject* parent) : QAbstractTableModel(parent) {}

void SaleItemsModel::setSource(std::shared_ptr<SaleInvoiceData> form, const QList<ItemCard>* itemCards) {
    beginResetModel();
    // Done while _form is still the old one, so that later edits in it no longer report changes
    // for rows of the new form.
    _disconnectControllers();
    _form = std::move(form);
    // Only the pointer is kept, and _itemOfId stores positions in that list. The list must stay
    // alive, and after a change to it setSource has to run again.
    _itemCards = itemCards;
    _itemOfId.clear();
    // With the same id at positions 0 and 4, walking backwards stores 4 first and then overwrites
    // it with 0.
    if (_itemCards) {
        // The first card of an id wins, as a lookup from the start of the list would find it.
        for (int i = _itemCards->size() - 1; i >= 0; --i) _itemOfId.insert((*_itemCards)[i].id, i);
    }
    _connectControllers();
    endResetModel();
}

// For rows added to or removed from the same form. The item index is not rebuilt here; only
// setSource does that.
void SaleItemsModel::reload() {
    beginResetModel();
    _disconnectControllers();
    _connectControllers();
    endResetModel();
}

void SaleItemsModel::setPurchase(bool isPurchase) {
    if (_isPurchase == isPurchase) return;
    _isPurchase = isPurchase;
    retranslate();
}

// Only the header texts depend on the language or on purchase mode, so the cells need no signal.
void SaleItemsModel::retranslate() { emit headerDataChanged(Qt::Horizontal, 0, kDeleteColumn); }

void SaleItemsModel::_disconnectControllers() {
    // Removes just the connections made here; other listeners on the same controllers keep theirs.
    for (const auto& c : _connections) disconnect(c);
    _connections.clear();
}

void SaleItemsModel::_connectControllers() {
    if (!_form || _form->isDisposed()) return;
    const int rows = rowCount();
    _connections.reserve(rows * 8);
    // This array and firstColumn are paired by position, and the loop below runs to 8. A new
    // controller list needs an entry in both and a higher bound.
    const TextControllerList* lists[] = {&_form->productCodeControllers,  &_form->quantityNumControllers,
                                         &_form->quantityControllers,     &_form->sellingPriceControllers,
                                         &_form->salaryControllers,       &_form->totalSalariesControllers,
                                         &_form->vatControllers,          &_form->totalControllers};
    const int firstColumn[] = {columnOf(QStringLiteral("product_code")), columnOf(QStringLiteral("quantity_num")),
                               columnOf(QStringLiteral("quantity")),     columnOf(QStringLiteral("selling_price")),
                               columnOf(QStringLiteral("salary")),       columnOf(QStringLiteral("total_salaries")),
                               columnOf(QStringLiteral("vat")),          columnOf(QStringLiteral("total"))};
    for (int l = 0; l < 8; ++l) {
        const TextControllerList& list = *lists[l];
        // The code controller feeds both pickers.
        const int first = firstColumn[l];
        // Relies on product_name standing directly after product_code in productColumns; one
        // change of the id then refreshes both cells.
        const int last = l == 0 ? first + 1 : first;
        for (int row = 0; row < rows && row < list.size(); ++row) {
            // The row is captured by number, so it is right only until rows move; reload makes the
            // connections again.
            _connections << connect(list[row].get(), &TextController::textChanged, this, [this, row, first, last] {
                emit dataChanged(index(row, first), index(row, last), {Qt::DisplayRole});
            });
        }
    }
}

TextController* SaleItemsModel::controller(int row, int column) const {
    if (!_form || _form->isDisposed() || row < 0 || row >= rowCount()) return nullptr;
    const ProductColumn* c = productColumn(column);
    if (!c) return nullptr;
    const TextControllerList* list = nullptr;
    if (c->key == QLatin1String("product_code") || c->key == QLatin1String("product_name")) list = &_form->productCodeControllers;
    else if (c->key == QLatin1String("quantity_num")) list = &_form->quantityNumControllers;
    else if (c->key == QLatin1String("quantity")) list = &_form->quantityControllers;
    else if (c->key == QLatin1String("selling_price")) list = &_form->sellingPriceControllers;
    else if (c->key == QLatin1String("salary")) list = &_form->salaryControllers;
    else if (c->key == QLatin1String("total_salaries")) list = &_form->totalSalariesControllers;
    else if (c->key == QLatin1String("vat")) list = &_form->vatControllers;
    else if (c->key == QLatin1String("total")) list = &_form->totalControllers;
    // A controller list may be shorter than the rows, in which case the cell has no controller and
    // data() shows it empty.
    return list && row < list->size() ? (*list)[row].get() : nullptr;
}

const ItemCard* SaleItemsModel::itemCardOf(int row) const {
    if (!_itemCards || !_form || _form->isDisposed() || row < 0 || row >= _form->productCodeControllers.size())
        return nullptr;
    // The code controller holds the id of the item, not the code the user sees, so its text is the
    // lookup key.
    const auto it = _itemOfId.constFind(_form->productCodeControllers[row]->text());
    return it == _itemOfId.constEnd() ? nullptr : &(*_itemCards)[*it];
}

QString SaleItemsModel::label(int column) const {
    if (column == kNumberColumn) return QStringLiteral("#");
    const ProductColumn* c = productColumn(column);
    if (!c) return {};
    return tx(labelKeyOf(c->key, _isPurchase));
}

int SaleItemsModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, hence 0 under a valid parent. A disposed form counts as empty,
    // which keeps its controllers from being touched.
    if (parent.isValid() || !_form || _form->isDisposed()) return 0;
    return int(_form->sales.size());
}

// kDeleteColumn is the index of the last column, so the count is one more.
int SaleItemsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kDeleteColumn + 1; }

QVariant SaleItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    const int column = index.column();
    const ProductColumn* c = productColumn(column);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        if (column == kNumberColumn) return QString::number(row + 1);
        if (!c) return {};
        // If the controller holds "42", the code column shows the totalCode of card 42 and the
        // name column its nameAOriginal. Without such a card both are empty, and the raw id is not
        // shown.
        if (c->onFocusLost == ProductColumnOperation::ItemChoice) {
            const ItemCard* item = itemCardOf(row);
            if (!item) return QString();
            return c->key == QLatin1String("product_code") ? item->totalCode : item->nameAOriginal;
        }
        const TextController* text = controller(row, column);
        return text ? text->text() : QString();
    }
    case ColumnKeyRole:
        return c ? c->key : QString();
    case NumericRole:
        // False for the row number and the other columns outside the product range.
        return c && c->numeric;
    default:
        return {};
    }
}

QVariant SaleItemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return label(section);
    if (role == NumericRole) {
        const ProductColumn* c = productColumn(section);
        return c && c->numeric;
    }
    return {};
}
