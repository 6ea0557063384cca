#pragma once
#include <QList>
#include <QMetaType>
#include <QString>

#include "platform/json_reader.h"

// An item that can be put on an invoice row (the gold-lock documents use it too).
struct ItemCard {
    QString id;
    QString totalCode;  // sent as the row's "visible_product_code"
    bool applyVat = false;
    QString nameAOriginal;  // the item's shown name
    QString karat;

    // Throws when "apply_vat" is present and neither a boolean nor null, when "currency" is present and
    // neither an object nor null, or when that currency cannot be decoded.
    static ItemCard fromJson(const json::Value& json);
};
Q_DECLARE_METATYPE(ItemCard)

using ItemCardList = QList<ItemCard>;
