/*
 * Keeps the dropdown items with a key-to-row index and a cache of row widths per font, both
 * rebuilt or emptied whenever the items are replaced. The proxy holds only its needle and asks the
 * shared model whether each row matches, so several filters can work over one list.
 */
#include "widgets/dropdown/dropdown_model.h"

void DropdownModel::setItems(QList<DropdownItem> items) {
    beginResetModel();
    _items = std::move(items);
    // These widths were measured on the old texts.
    _widestRowOfFont.clear();
    _rowOfKey.clear();
    _rowOfKey.reserve(_items.size());
    // Walking back makes the first item of a repeated key the one found.
    for (int row = int(_items.size()) - 1; row >= 0; --row) _rowOfKey[_items[row].key] = row;
    endResetModel();
}

// With keys A, B, A the index holds 0 for A, since row 0 is written last.
int DropdownModel::rowOfKey(const QString& key) const { return _rowOfKey.value(key, -1); }

const DropdownItem* DropdownModel::itemOfKey(const QString& key) const {
    const int row = rowOfKey(key);
    return row < 0 ? nullptr : &_items[row];
}

int DropdownModel::widestRow(const QFont& font, const std::function<int()>& measure) const {
    const QString key = font.key();
    if (const auto kept = _widestRowOfFont.constFind(key); kept != _widestRowOfFont.cend()) return *kept;
    const int widest = measure();
    _widestRowOfFont.insert(key, widest);
    return widest;
}

bool DropdownModel::matches(int row, const QString& needle) const {
    if (needle.isEmpty()) return true;
    const DropdownItem& item = _items[row];
    // Once search texts are given, the shown text is no longer looked into: "101 - Cash" with only
    // "Cash" as search text does not match "101".
    if (item.search.isEmpty()) return item.text.contains(needle, Qt::CaseSensitive);
    for (const QString& text : item.search)
        if (text.contains(needle, Qt::CaseSensitive)) return true;
    return false;
}

int DropdownModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_items.size()); }

QVariant DropdownModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _items.size()) return {};
    const DropdownItem& item = _items[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return item.text;
        case KeyRole:
            return item.key;
        case ValueRole:
            return item.value;
        default:
            return {};
    }
}

DropdownFilterProxy::DropdownFilterProxy(DropdownModel* model, QObject* parent)
    : QSortFilterProxyModel(parent), _model(model) {
    setSourceModel(model);
    setDynamicSortFilter(false);
}

void DropdownFilterProxy::setNeedle(const QString& needle) {
    // An unchanged needle skips filtering every row again.
    if (needle == _needle) return;
    _needle = needle;
    invalidateFilter();
}

bool DropdownFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return _model->matches(sourceRow, _needle);
}
