/*
 * Builds the column chooser's list from the cubit's column keys, each under its translated
 * heading, and passes the current visibility and the save handler on to the chooser.
 */
#include "widgets/sale/products_visibility.h"

#include "platform/localization.h"
#include "widgets/sale/sale_items_model.h"

QString ProductsVisibility::headingKey(const QString& key, bool isPurchase) {
    return SaleItemsModel::labelKeyOf(key, isPurchase);
}

SlideOverlay* ProductsVisibility::showColumnEditModal(QWidget* context, bool isPurchase, SaveHandler onSave,
                                                      const SaleProductsVisibilityCubit& visibilityCubit) {
    QList<ColumnChooser::Column> columns;
    // Headings come from the items model, with isPurchase passed through to it.
    for (const QString& key : SaleProductsVisibilityCubit::columnKeys()) columns.append({key, tx(headingKey(key, isPurchase))});
    return ColumnChooser::open(context, std::move(columns), visibilityCubit.fieldVisibility(), std::move(onSave));
}
