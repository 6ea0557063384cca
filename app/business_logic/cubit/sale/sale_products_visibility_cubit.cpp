/*
 * Keeps which columns of the invoice's item table are shown, as an ordered list of key and flag
 * pairs. initializeVisibility fills it from the closed columns, the queries read it, and
 * saveVisibilitySettings merges changes into it and sends the resulting closed list to the
 * repository.
 */
#include "business_logic/cubit/sale/sale_products_visibility_cubit.h"

#include "platform/continuation.h"
#include "platform/localization.h"

const QStringList& SaleProductsVisibilityCubit::columnKeys() {
    static const QStringList keys{
        QStringLiteral("product_code"), QStringLiteral("product_name"),   QStringLiteral("quantity_num"),
        QStringLiteral("quantity"),     QStringLiteral("selling_price"),  QStringLiteral("salary"),
        QStringLiteral("total_salaries"), QStringLiteral("vat"),          QStringLiteral("total"),
    };
    return keys;
}

void SaleProductsVisibilityCubit::initializeVisibility(const QStringList& closedColumns) {
    ColumnVisibility visibility;
    // Starts from the nine known keys: with "vat" closed, vat is false and the other eight are
    // true. A closed key outside columnKeys is left out.
    for (const QString& key : columnKeys()) visibility.append({key, !closedColumns.contains(key)});
    _fieldVisibility = std::move(visibility);
}

bool SaleProductsVisibilityCubit::isFieldVisible(const QString& key) const {
    for (const auto& [k, shown] : _fieldVisibility)
        if (k == key) return shown;
    // An unlisted key counts as visible, so everything shows before initializeVisibility has run.
    return true;
}

bool SaleProductsVisibilityCubit::isAnyFieldVisible(const QStringList& keys) const {
    for (const QString& key : keys)
        if (isFieldVisible(key)) return true;
    // An empty key list also ends here, as not visible.
    return false;
}

void SaleProductsVisibilityCubit::updateMultipleFieldsVisibility(const ColumnVisibility& changes) {
    for (const auto& [key, shown] : changes) {
        auto it = std::find_if(_fieldVisibility.begin(), _fieldVisibility.end(),
                               [&key = key](const auto& entry) { return entry.first == key; });
        if (it != _fieldVisibility.end()) it->second = shown;
        else _fieldVisibility.append({key, shown});
    }
}

QStringList SaleProductsVisibilityCubit::getClosedColumns() const {
    QStringList closed;
    for (const auto& [key, shown] : _fieldVisibility)
        if (!shown) closed << key;
    return closed;
}

QFuture<void> SaleProductsVisibilityCubit::saveVisibilitySettings(
    const ColumnVisibility& changes, std::function<void(const QStringList& closedColumns)> onSaved) {
    if (isClosed()) return QtFuture::makeReadyFuture();
    emitNew<SaleProductsVisibilityUpdateLoading>();
    updateMultipleFieldsVisibility(changes);
    // Taken after the merge, so the complete closed list is sent, not just the changes. The
    // continuation holds this copy, and onSaved gets exactly what was sent even if the flags
    // change meanwhile.
    const QStringList closed = getClosedColumns();
    return thenWhileAlive(this, _saleRepo->changeClosedColumns(closed), [this, closed, onSaved](const ResultMap& map) {
        if (isClosed()) return;
        const QVariant status = map.value(QStringLiteral("status"));
        const QVariant msg = map.value(QStringLiteral("msg"));
        const bool hasMsg = msg.typeId() == QMetaType::QString && !msg.toString().isEmpty();
        // Without a boolean status the answer's msg is ignored and the fixed text is shown.
        if (status.typeId() != QMetaType::Bool)
            return emitNew<SaleProductsVisibilityUpdateError>(tx(QStringLiteral("message.settings_save_failed")));
        if (!status.toBool())
            return emitNew<SaleProductsVisibilityUpdateError>(
                hasMsg ? msg.toString() : tx(QStringLiteral("message.settings_save_failed")));
        // Called before the success state, so whatever onSaved updates is in place when listeners
        // react.
        if (onSaved) onSaved(closed);
        emitNew<SaleProductsVisibilityUpdateSuccess>(hasMsg ? msg.toString()
                                                            : tx(QStringLiteral("message.settings_saved")));
    });
}
