/*
 * Turns the rows of one invoice into editable text controllers, and those controllers plus the
 * current selections back into a JSON body. The constructor copies the texts out of the rows once,
 * and afterwards the edits live in the controllers while the rows keep their original values. On
 * the way out, toSales takes the texts from the controllers, the chosen ids from the selection it
 * is given, and the branch from the first row. The per-row controller lists and the rows are
 * joined by index alone, so they must keep the same length and order. Disposal releases the
 * controllers once, either on request or from the destructor.
 */
#include "data/models/sale_invoice_data.h"

#include <QHash>
#include <stdexcept>

#include "core/number_format.h"
#include "data/models/payment_slots_json.h"

namespace {

using numfmt::wholeNumber;

// A missing id becomes JSON null, while a present zero is still sent: an optional holding 0 gives
// 0, not null.
Json numberOrNull(const std::optional<qint64>& n) { return n ? Json(*n) : Json(nullptr); }
// The text goes out as a string with no trimming or number parsing, so "1.50" stays "1.50" and an
// empty field gives "".
std::string controllerText(const TextControllerPtr& controller) { return json::utf8(controller->text()); }

}  // namespace

TextControllerPtr SaleInvoiceData::makeController(const QString& text) { return std::make_shared<TextController>(text); }

// An empty list makes the constructor throw, and the exception passes through to the caller, so a
// returned pointer is never null.
std::shared_ptr<SaleInvoiceData> SaleInvoiceData::fromSales(SaleList sales) {
    return std::make_shared<SaleInvoiceData>(std::move(sales));
}

SaleInvoiceData::SaleInvoiceData(SaleList rows) {
    // The check comes before any controller is made, because rows.first() and rows.last() below
    // need at least one row. The accessors and toSales also call sales.first() unchecked, so later
    // row removals must leave one row.
    if (rows.isEmpty()) throw std::invalid_argument("an invoice form needs at least one row");
    // Each pass appends one controller to each of the eight lists, so index i means the same row
    // in every list and in sales. Adding a per-row field means extending this loop, dispose and
    // toSales together.
    for (const Sale& row : rows) {
        productCodeControllers << makeController(row.productCode);
        quantityNumControllers << makeController(row.quantityNum);
        quantityControllers << makeController(row.quantity);
        totalControllers << makeController(row.total);
        sellingPriceControllers << makeController(row.sellingPrice);
        salaryControllers << makeController(row.salary);
        totalSalariesControllers << makeController(row.totalSalaries);
        vatControllers << makeController(row.vat);
    }
    const Sale& first = rows.first();
    bondNumController = makeController(first.bondNum);
    bondDateController = makeController(first.bondDate);
    customerPhoneController = makeController(first.customerPhone);
    clientNameController = makeController(first.clientName);
    salesStateController = makeController(first.salesState);
    taxOrIdentityNumberController = makeController(first.taxOrIdentityNumber);
    kayedNumController = makeController(first.kayedNum);

    payment1AmountController = makeController(first.payment1Amount);
    payment2AmountController = makeController(first.payment2Amount);
    payment3AmountController = makeController(first.payment3Amount);
    payment4AmountController = makeController(first.payment4Amount);
    payment5AmountController = makeController(first.payment5Amount);
    payment1ReferenceController = makeController(first.payment1Reference);
    payment2ReferenceController = makeController(first.payment2Reference);
    payment3ReferenceController = makeController(first.payment3Reference);
    payment4ReferenceController = makeController(first.payment4Reference);
    payment5ReferenceController = makeController(first.payment5Reference);

    // With a single row this is the same row as first. With several, the totals come from the
    // final one, while the header and payments above come from the first.
    const Sale& last = rows.last();
    invoiceTotalController = makeController(last.invoiceTotal);
    discountTotalController = makeController(last.discountTotal);
    discountTotalValueController = makeController(last.discountTotalValue);
    invoiceNetTotalController = makeController(last.invoiceNetTotal);
    vatTotalValueController = makeController(last.vatTotalValue);
    // Only the grand total gets a "0" for an empty text; the other totals keep "" when the row has
    // none.
    totalSellingPriceController =
        makeController(last.totalSellingPrice.isEmpty() ? QStringLiteral("0") : last.totalSellingPrice);

    const QString zero = QStringLiteral("0");
    weight18Controller = makeController(zero);
    weight21Controller = makeController(zero);
    weight22Controller = makeController(zero);
    weight24Controller = makeController(zero);
    totalPiecesController = makeController(zero);
    weightIn21Controller = makeController(zero);
    weightIn24Controller = makeController(zero);

    // The move comes last because first and last refer to elements of rows, and the copying above
    // reads through them.
    sales = std::move(rows);
}

// Covers a form that was dropped without an explicit dispose; after an earlier dispose this call
// returns at once.
SaleInvoiceData::~SaleInvoiceData() { dispose(); }

void SaleInvoiceData::dispose() {
    if (_disposed) return;
    // The flag is never cleared, so a disposed form stays disposed. The pointers are released but
    // not reset, so the lists keep their lengths.
    _disposed = true;
    for (const auto& c : {bondNumController, bondDateController, customerPhoneController, clientNameController,
                          salesStateController, taxOrIdentityNumberController, kayedNumController,
                          invoiceTotalController, discountTotalController, discountTotalValueController,
                          invoiceNetTotalController, vatTotalValueController, totalSellingPriceController,
                          weight18Controller, weight21Controller, weight22Controller, weight24Controller,
                          totalPiecesController, weightIn21Controller, weightIn24Controller})
        c->release();
    for (const TextControllerList* list : {&productCodeControllers, &quantityNumControllers, &quantityControllers,
                                           &sellingPriceControllers, &totalControllers, &salaryControllers,
                                           &totalSalariesControllers, &vatControllers})
        for (const auto& c : *list) c->release();
    for (const auto& c : allPaymentAmountControllers()) c->release();
    for (const auto& c : allPaymentReferenceControllers()) c->release();
}

// The returned list shares the form's controllers rather than copying their texts, so text read
// through it is the current edit. Slot 1 comes first, and toSales passes this list and the
// references list on in the same slot order.
TextControllerList SaleInvoiceData::allPaymentAmountControllers() const {
    return {payment1AmountController, payment2AmountController, payment3AmountController, payment4AmountController,
            payment5AmountController};
}

TextControllerList SaleInvoiceData::allPaymentReferenceControllers() const {
    return {payment1ReferenceController, payment2ReferenceController, payment3ReferenceController,
            payment4ReferenceController, payment5ReferenceController};
}

// Reads the stored first row, not the user's current choices; toSales takes its payment selections
// from its selection argument instead.
PaymentSlots SaleInvoiceData::allPaymentAccountGuides() const {
    const Sale& s = sales.first();
    return {wholeNumber(s.payment1AccountGuideId), wholeNumber(s.payment2AccountGuideId),
            wholeNumber(s.payment3AccountGuideId), wholeNumber(s.payment4AccountGuideId),
            wholeNumber(s.payment5AccountGuideId)};
}

PaymentSlots SaleInvoiceData::allPaymentCurrencies() const {
    const Sale& s = sales.first();
    return {wholeNumber(s.payment1CurrencyId), wholeNumber(s.payment2CurrencyId), wholeNumber(s.payment3CurrencyId),
            wholeNumber(s.payment4CurrencyId), wholeNumber(s.payment5CurrencyId)};
}

PaymentSlots SaleInvoiceData::allDefinitionPaymentMethods() const {
    const Sale& s = sales.first();
    return {wholeNumber(s.payment1PaymentMethod), wholeNumber(s.payment2PaymentMethod),
            wholeNumber(s.payment3PaymentMethod), wholeNumber(s.payment4PaymentMethod),
            wholeNumber(s.payment5PaymentMethod)};
}

// Builds one JSON object per row under "val", then adds the invoice-wide values beside it. The
// loop runs over sales but reads the controller lists at the same index, so a list shorter than
// sales would be read past its end.
Json SaleInvoiceData::toSales(const InitSaleSelectionState& selection, const QList<ItemCard>& itemCards) const {
    // The first item card with a given id supplies the code shown for it.
    QHash<QString, QString> visibleCodes;
    for (const ItemCard& card : itemCards)
        if (!visibleCodes.contains(card.id)) visibleCodes.insert(card.id, card.totalCode);

    const std::string defBranch = json::utf8(sales.first().branchCodeId);
    // Computed once for both the rows and the body, which differ when no type is chosen: each row
    // then sends null and the body sends "".
    const std::optional<qint64> typeValue =
        selection.paymentType ? std::optional<qint64>(paymentTypeValue(*selection.paymentType)) : std::nullopt;
    const TextControllerList amounts = allPaymentAmountControllers();
    const TextControllerList references = allPaymentReferenceControllers();

    Json rows = Json::array();
    for (qsizetype i = 0; i < sales.size(); ++i) {
        Json row = Json::object();
        // The header texts are the same for the whole invoice and are written again into every
        // row.
        row["bond_num"] = controllerText(bondNumController);
        row["bond_date"] = controllerText(bondDateController);
        row["client_name"] = controllerText(clientNameController);
        row["sales_state"] = controllerText(salesStateController);
        row["product_code"] = controllerText(productCodeControllers[i]);
        row["quantity_num"] = controllerText(quantityNumControllers[i]);
        row["quantity"] = controllerText(quantityControllers[i]);
        row["salary"] = controllerText(salaryControllers[i]);
        row["selling_price"] = controllerText(sellingPriceControllers[i]);
        row["total"] = controllerText(totalControllers[i]);
        row["total_salaries"] = controllerText(totalSalariesControllers[i]);
        row["vat"] = controllerText(vatControllers[i]);
        // The discount is the invoice's, repeated on every row as the server repeats it in its own.
        row["discount_total"] = controllerText(discountTotalController);
        row["discount_total_value"] = controllerText(discountTotalValueController);
        row["def_branch"] = defBranch;
        row["parent_account_guide_id"] = numberOrNull(selection.parentAccountGuideId);
        row["payment_type"] = numberOrNull(typeValue);
        // The same selected value goes out under two keys in a row, and once more as
        // "payment_method" in the body.
        row["payment_method_sales"] = numberOrNull(selection.paymentMethodSales);
        row["payment_method"] = numberOrNull(selection.paymentMethodSales);
        // Looked up by the controller's current text, so a product changed in the form gets the
        // new item's code. A text that matches no card id gives null.
        const auto code = visibleCodes.constFind(productCodeControllers[i]->text());
        row["visible_product_code"] = code == visibleCodes.constEnd() ? Json(nullptr) : Json(json::utf8(*code));
        writePaymentSlots(row, amounts, references, selection);
        rows.push_back(std::move(row));
    }

    Json body = Json::object();
    body["val"] = std::move(rows);
    body["def_branch"] = defBranch;
    body["customer_phone"] = controllerText(customerPhoneController);
    body["client_name"] = controllerText(clientNameController);
    body["payment_type"] = typeValue ? Json(*typeValue) : Json("");
    body["payment_method"] = numberOrNull(selection.paymentMethodSales);
    body["parent_account_guide_id"] = numberOrNull(selection.parentAccountGuideId);
    body["kayed_num"] = controllerText(kayedNumController);
    body["staff_user_id"] = numberOrNull(selection.staffUserId);
    body["tax_or_identity_number"] = controllerText(taxOrIdentityNumberController);
    return body;
}
