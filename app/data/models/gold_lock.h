#pragma once
// One gold lock as the server sends it, and what the gold-lock screen offers on its rows.
#include <QList>
#include <QMetaType>
#include <QString>

#include "data/models/account_guide.h"
#include "data/models/item_card.h"
#include "platform/json_reader.h"

// A priced gold deal of one day. Every field is text: "" for a key that is absent or null, the
// text form of a value that is not text (5 becomes "5").
struct GoldLock {
    QString id;
    QString bondNum;         // "" for a lock not yet stored
    QString kayedNum;        // accounting entry number
    QString statement;
    QString bondDate;        // as the server writes it
    QString accountGuideId;
    QString itemCardId;
    QString quantity;        // grams
    QString stockPrice;      // per gram
    QString premium;
    QString totalPrice;
    QString type;            // "Sell" or "Buy"; any other text is kept as it came
    QString relatedCurrency; // karat of the item's gold currency ("item_card"."currency")
    QString percentage;      // purity factor of that currency

    // Throws json::ReadError when "item_card", or its "currency", is present, not null and not an object.
    static GoldLock fromJson(const json::Value& json);
    // A new sell lock dated `date`; the branch is accepted and not kept.
    static GoldLock empty(const QString& date, qint64 branchId);
};
Q_DECLARE_METATYPE(GoldLock)
using GoldLockList = QList<GoldLock>;

// The reference data of the gold-lock screen, loaded once per screen, in the server's order.
struct InitGoldLockInvoiceData {
    QList<ItemCard> itemCards;
    QList<AccountGuide> accountGuides;
};
