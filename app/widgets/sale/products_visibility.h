#pragma once
// The column chooser of the invoice items: a bottom sheet listing the nine product columns with a
// switch each, "select all" / "deselect all", and "save changes". It edits a copy of the holder's
// visibility; only "save changes" hands the copy (all nine keys) to the caller's save handler.
// Closing it in any other way (the close button, a click outside, Escape) discards the copy.
#include <functional>

#include "business_logic/cubit/sale/sale_products_visibility_cubit.h"
#include "widgets/form/column_chooser.h"

class SlideOverlay;

class ProductsVisibility {
public:
    using SaveHandler = std::function<void(const ColumnVisibility& visibility)>;

    // Opens the sheet over the window of context and returns at once (the sheet, for tests).
    static SlideOverlay* showColumnEditModal(QWidget* context, bool isPurchase, SaveHandler onSave,
                                             const SaleProductsVisibilityCubit& visibilityCubit);

    // The heading translation key of a column in the chooser.
    static QString headingKey(const QString& key, bool isPurchase);
};
