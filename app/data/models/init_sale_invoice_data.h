#pragma once
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <optional>

#include "data/models/account_guide.h"
#include "data/models/branch.h"
#include "data/models/currency.h"
#include "data/models/item_card.h"
#include "data/models/sale_setting.h"
#include "data/models/user.h"
#include "platform/json_text.h"

// What an invoice form offers, loaded once per screen: cash boxes, branches, accounts, items,
// sellers, currencies, payment-method names, the product columns hidden on this tenant and the
// raw init answer. Built by the invoice repository's decoding; no decoding of its own. Whoever holds
// it shares it (the column chooser rewrites `salesMobileClosedColumns` after a successful save).
struct InitSaleInvoiceData {
    QList<SaleSetting> salesSettings;     // "sales_setting"
    QList<Branch> branches;               // "branches"
    QList<AccountGuide> accountGuides;    // "account_guide"
    QList<ItemCard> itemCards;            // "product_name"
    QList<User> staff;                    // "staff": the sellers
    QList<Currency> currencies;           // "currencies"
    QStringList definitionPayMethods;     // "pay_method": the payment-method names
    QStringList salesMobileClosedColumns; // "setting" → "sales_mobile_closedcolumns"
    std::optional<Json> rawJson;          // the whole init answer ("gold_currencies" for calibration)
};
Q_DECLARE_METATYPE(InitSaleInvoiceData)
