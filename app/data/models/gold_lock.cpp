/*
 * Turns a server lock into a flat GoldLock: the outer keys are copied as text, while
 * relatedCurrency and percentage come from two levels down, "item_card" and then its "currency",
 * through readOptionalObject. The starting lock for a new deal is built without JSON, with just
 * its date and kind set.
 */
#include "data/models/gold_lock.h"

namespace {
// Hands each field of an object to fn; nothing for null; a value of another kind throws.
template <class Fn>
void readOptionalObject(const json::Value& value, Fn&& fn) {
    if (value.isNull()) return;
    if (!value.isObject()) throw json::ReadError("not an object");
    value.forEachField(fn);
}
}  // namespace

GoldLock GoldLock::fromJson(const json::Value& json) {
    GoldLock lock;
    json.forEachField([&](std::string_view key, const json::Value& value) {
        if (key == "id") lock.id = value.text();
        else if (key == "bond_num") lock.bondNum = value.text();
        else if (key == "kayed_num") lock.kayedNum = value.text();
        else if (key == "statement") lock.statement = value.text();
        else if (key == "bond_date") lock.bondDate = value.text();
        else if (key == "account_guide_id") lock.accountGuideId = value.text();
        else if (key == "item_card_id") lock.itemCardId = value.text();
        else if (key == "quantity") lock.quantity = value.text();
        else if (key == "stock_price") lock.stockPrice = value.text();
        else if (key == "premium") lock.premium = value.text();
        else if (key == "total_price") lock.totalPrice = value.text();
        else if (key == "type") lock.type = value.text();
        else if (key == "item_card") {
            // An item_card of {"currency": {"related_currency": 21, "percentage": "0.875"}} gives
            // relatedCurrency "21" and percentage "0.875". The item's other fields are passed
            // over, and a null at either level leaves both texts unchanged.
            readOptionalObject(value, [&](std::string_view itemKey, const json::Value& itemValue) {
                if (itemKey != "currency") return;
                readOptionalObject(itemValue, [&](std::string_view currencyKey, const json::Value& currencyValue) {
                    if (currencyKey == "related_currency") lock.relatedCurrency = currencyValue.text();
                    else if (currencyKey == "percentage") lock.percentage = currencyValue.text();
                });
            });
        }
    });
    return lock;
}

GoldLock GoldLock::empty(const QString& date, qint64) {
    GoldLock lock;
    // The texts not set here stay "", bondNum among them, which marks the lock as not yet stored.
    lock.bondDate = date;
    lock.type = QStringLiteral("Sell");
    return lock;
}
