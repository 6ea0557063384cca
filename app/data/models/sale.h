#pragma once
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>
#include <vector>

#include "platform/json_reader.h"

// One invoice row as the server sends it. The server repeats the invoice's header, totals and five
// payment slots on every row, so a row carries both. Every value is kept as its text ("" when missing);
// numbers are parsed only where something is computed. All six invoice kinds use this model.
struct Sale {
    QString productCode;           // "product_code": id of the row's item card
    QString quantity;              // "quantity": weight in grams
    QString quantityNum;           // "quantity_num": number of pieces
    QString sellingPrice;          // "selling_price": price per gram
    QString salary;                // "salary": making charge per gram
    QString totalSalaries;         // "total_salaries"
    QString vat;                   // "vat": the row's VAT percentage
    QString total;                 // "total": the row's total including VAT
    QString branchCodeId;          // "branch_code_id"
    QString parentAccountGuideId;  // "parent_account_guide_id": customer or supplier account
    QString invoiceTotal;          // "invoice_total": without VAT, before discount
    QString discountTotal;         // "discount_total": discount percentage
    QString discountTotalValue;    // "discount_total_value": discount amount
    QString vatTotalValue;         // "vat_total_value"
    QString invoiceNetTotal;       // "invoice_net_total": after discount, without VAT
    QString kayedNum;              // "kayed_num": number of the accounting entry
    QString bondNum;               // "bond_num": invoice number
    QString bondDate;              // "bond_date"
    QString paymentType;           // "payment_type": "1" cash, "2" credit
    QString paymentMethodSales;    // "payment_method_sales", else the calibration kinds' keys: the cash box
    QString salesState;            // "sales_state", else the calibration kinds' keys: the statement
    QString totalSellingPrice;     // "total_selling_price": grand total including VAT
    QString taxOrIdentityNumber;   // "tax_or_identity_number"
    QString payment1Amount;
    QString payment1PaymentMethod;  // position in the init data's payment-method names
    QString payment1Reference;
    QString payment1CurrencyId;
    QString payment1AccountGuideId;
    QString payment2Amount;
    QString payment2PaymentMethod;
    QString payment2Reference;
    QString payment2CurrencyId;
    QString payment2AccountGuideId;
    QString payment3Amount;
    QString payment3PaymentMethod;
    QString payment3Reference;
    QString payment3CurrencyId;
    QString payment3AccountGuideId;
    QString payment4Amount;
    QString payment4PaymentMethod;
    QString payment4Reference;
    QString payment4CurrencyId;
    QString payment4AccountGuideId;
    QString payment5Amount;
    QString payment5PaymentMethod;
    QString payment5Reference;
    QString payment5CurrencyId;
    QString payment5AccountGuideId;
    QString clientName;          // "client_name"
    QString originalInvoiceNum;  // "original_invoice_num": e-invoicing reference
    QString salesInvoiceNum;     // "sales_invoice_num": the sales invoice a sales return was made from
    QString purchasesInvoiceNum;  // "purchases_invoice_num": the purchase invoice a purchase return was made from
    QString staffUserId;         // "staff_user_id": seller
    QString customerPhone;       // "customer_phone"
    QString zatcaReported;       // "zatca_reported"
    QString zatcaWarning;        // "zatca_warning"
    QString relatedCurrency;     // "item_card" → "currency" → "related_currency": karat; rewritten when an item is chosen
    QString defCurrencyId;       // calibration: karat id before
    QString defWeight;           // calibration: weight before
    QString defPercentage;       // calibration: karat percentage before
    QString newCurrencyId;       // calibration: karat id after
    QString newWeight;           // calibration: weight after
    QString newPercentage;       // calibration: karat percentage after

    // Builds a row from one JSON object; never fails on an object (keys it does not name are ignored).
    static Sale fromJson(const json::Value& json);

    // Builds the rows of one answer one after another, as fromJson builds each: rows that repeat the
    // keys of the row before are read without looking their keys up again.
    class Reader {
    public:
        Sale read(const json::Value& json);

    private:
        // A kept key of the current row shape: its place in the row and where it goes (-1: the item card).
        struct Slot {
            qint32 at;
            qint32 target;
        };
        json::FieldTokens _fields;
        std::vector<Slot> _slots;
        std::vector<QString> _nested;
    };

    struct EmptyArgs {
        std::optional<qint64> branchCodeId;
        std::optional<qint64> paymentType;
        std::optional<qint64> staffUserId;
    };
    // A blank row: today's date, one piece, the five invoice totals "0", the given ids, all else "".
    // Sale::empty({.branchCodeId = 3, .staffUserId = 12})
    static Sale empty(const EmptyArgs& args = {});
};
Q_DECLARE_METATYPE(Sale)
Q_DECLARE_TYPEINFO(Sale, Q_RELOCATABLE_TYPE);  // text fields only: moved in memory as a whole

using SaleList = QList<Sale>;
