/*
 * Builds the requests of all six invoice kinds from one table: of() gives the entry of a kind, and
 * the service takes its word, row steps and answer style from there. A store or update first sends
 * its payload through rewritePayload, which runs applyStep over a copy of the rows; print and
 * share links both get their URL from printUrl. Requests leave through ServerAccess, and where an
 * answer must be reshaped a continuation does it once the reply is in. The service holds only a
 * reference to its table entry, so no call depends on an earlier one.
 */
#include "data/services/invoice_service.h"

#include "data/services/answer_decoding.h"
#include "data/services/buying_calibration_service.h"
#include "data/services/purchase_back_service.h"
#include "data/services/purchase_service.h"
#include "data/services/sale_back_service.h"
#include "data/services/sale_service.h"
#include "data/services/selling_calibration_service.h"
#include "data/services/session_access.h"
#include "platform/json_reader.h"
#include "platform/localization.h"
#include "platform/server_access.h"

namespace {

using answers::linkAnswer;
using answers::settingsSavedAnswer;
using answers::withBondNum;

// The optional is always engaged: a missing number becomes an empty text and not nullopt, so
// printUrl hands query() a text for both payment keys. 3 gives "3", none gives "".
std::optional<QString> decimalOrEmpty(const std::optional<qint64>& n) {
    return n ? QString::number(*n) : QString();
}

// Changes one row in place; a key that holds null counts as present. Renaming "sales_state" on a
// row with "sales_state": 1 leaves "purchases_back_state": 1 in its place. When the row already
// has both keys, the target keeps its own value and the old key is still removed.
void applyStep(Json& row, const RowStep& step, const Json& rowValue) {
    switch (step.kind) {
    case RowStep::Rename:
    case RowStep::Copy: {
        const auto from = row.find(step.from);
        // A row without the source key stays as it is: no empty target is added.
        if (from == row.end()) return;
        if (!row.contains(step.to)) {
            // Copied first: adding a key may move the row's other values.
            Json value = *from;
            row[step.to] = std::move(value);
        }
        // Erased by key and not through `from`, which may no longer be valid once the insertion
        // above has moved the row's values.
        if (step.kind == RowStep::Rename) row.erase(step.from);
        return;
    }
    case RowStep::AddWhenAbsent:
        if (!row.contains(step.to)) row[step.to] = rowValue;
        return;
    case RowStep::BranchCopy:
        // A null value means that the payload gave no branch, so the row goes without "def_branch"
        // instead of carrying a null one.
        if (!rowValue.is_null() && !row.contains("def_branch")) row["def_branch"] = rowValue;
        return;
    }
}

}  // namespace

// The entries are function-local statics, built on the first call and alive until the program
// ends; InvoiceService relies on this, as it keeps a plain reference to its entry. The steps of an
// entry run on each row in the order listed.
const InvoiceKindData& InvoiceKindData::of(InvoiceKind kind) {
    using V = InvoiceKindData::RowValue;
    static const InvoiceKindData sales{InvoiceKind::Sales, invoiceKindWord(InvoiceKind::Sales), true, V::None, {}, {}};
    static const InvoiceKindData purchases{
        InvoiceKind::Purchases, invoiceKindWord(InvoiceKind::Purchases), false, V::None, {}, {}};
    static const InvoiceKindData salesBack{
        InvoiceKind::SalesBack,
        invoiceKindWord(InvoiceKind::SalesBack),
        false,
        V::SourceInvoice,
        {{RowStep::Rename, "payment_method_sales", "payment_method_sales_back"},
         {RowStep::AddWhenAbsent, nullptr, "sales_invoice_num"}},
        QStringLiteral("/default/sales-back/fetch-sales-invoice-data")};
    // Copy leaves "voucher_num" in place: a row with "voucher_num": "77" goes out with that key
    // and with "supplier_invoice_num": "77". AddWhenAbsent reads no source key, hence its nullptr;
    // Rename and Copy look the source up and need a real name.
    static const InvoiceKindData purchasesBack{
        InvoiceKind::PurchasesBack,
        invoiceKindWord(InvoiceKind::PurchasesBack),
        false,
        V::SourceInvoice,
        {{RowStep::Rename, "sales_state", "purchases_back_state"},
         {RowStep::Rename, "payment_method_sales", "payment_method_purchases_back"},
         {RowStep::Copy, "voucher_num", "supplier_invoice_num"},
         {RowStep::AddWhenAbsent, nullptr, "purchases_invoice_num"}},
        QStringLiteral("/default/purchases-back/fetch-purchases-invoice-data")};
    // BranchCopy stands first, so a "def_branch" it adds comes before the renamed keys in the row.
    // Both its names are nullptr because applyStep fixes the key itself.
    static const InvoiceKindData buyingCalibration{
        InvoiceKind::BuyingCalibration,
        invoiceKindWord(InvoiceKind::BuyingCalibration),
        false,
        V::TopLevelBranch,
        {{RowStep::BranchCopy, nullptr, nullptr},
         {RowStep::Rename, "sales_state", "buying_calibration_state"},
         {RowStep::Rename, "payment_method_sales", "payment_method_buying_calibration"}},
        {}};
    static const InvoiceKindData sellingCalibration{
        InvoiceKind::SellingCalibration,
        invoiceKindWord(InvoiceKind::SellingCalibration),
        false,
        V::TopLevelBranch,
        {{RowStep::BranchCopy, nullptr, nullptr},
         {RowStep::Rename, "sales_state", "selling_calibration_state"},
         {RowStep::Rename, "payment_method_sales", "payment_method_selling_calibration"}},
        {}};
    switch (kind) {
    case InvoiceKind::Sales: return sales;
    case InvoiceKind::Purchases: return purchases;
    case InvoiceKind::SalesBack: return salesBack;
    case InvoiceKind::PurchasesBack: return purchasesBack;
    case InvoiceKind::BuyingCalibration: return buyingCalibration;
    case InvoiceKind::SellingCalibration: return sellingCalibration;
    }
    // Reached only by a value outside the enumerators, which is then treated as sales.
    return sales;
}

InvoiceService::InvoiceService(InvoiceKind kind) : _data(InvoiceKindData::of(kind)) {}

// Ends in the word without a slash, so that a caller can attach "-init-data" directly to the word
// as well as a further path segment.
QString InvoiceService::prefixUrl() const {
    return session::baseApiUrl() + QStringLiteral("/default/") + _data.word;
}

Json InvoiceService::rewritePayload(const Json& payload, const QString& sourceInvoiceNum) const {
    Json copy = payload;
    // A kind without steps sends its payload unchanged; so does any kind when the payload is no
    // object or has no "val" array.
    if (_data.rowSteps.empty() || !copy.is_object()) return copy;
    const auto rows = copy.find("val");
    if (rows == copy.end() || !rows->is_array()) return copy;
    // Starts as null and stays so for a calibration payload without "def_branch", which is how
    // BranchCopy knows that it has nothing to write.
    Json rowValue;
    switch (_data.rowValue) {
    case InvoiceKindData::RowValue::None: break;
    case InvoiceKindData::RowValue::SourceInvoice: rowValue = json::utf8(sourceInvoiceNum); break;
    case InvoiceKindData::RowValue::TopLevelBranch:
        if (const auto branch = copy.find("def_branch"); branch != copy.end()) rowValue = *branch;
        break;
    }
    for (Json& row : *rows) {
        // An entry that is no object stays in its place as it came, and the rows after it are
        // still rewritten.
        if (!row.is_object()) continue;
        for (const RowStep& step : _data.rowSteps) applyStep(row, step, rowValue);
    }
    return copy;
}

QFuture<ResultMap> InvoiceService::initSales(qint64 defBranch) {
    return ServerAccess::instance().get(ApiUrl(prefixUrl()).path(QStringLiteral("-init-data")).query("def_branch", defBranch));
}

QFuture<ResultMap> InvoiceService::getSales(qint64 defBranch, const QString& ordering, qint64 page,
                                            const std::optional<QString>& sliderMode) {
    return ServerAccess::instance().get(ApiUrl(prefixUrl())
                                            .query("page", page)
                                            .query("def_branch", defBranch)
                                            .query("ordering", ordering)
                                            .query("slider_mode", sliderMode));
}

QFuture<ResultMap> InvoiceService::showSale(const QString& bondNum, qint64 defBranch,
                                            const std::optional<QString>& sliderMode) {
    return ServerAccess::instance().get(
        ApiUrl(prefixUrl()).segment(bondNum).query("def_branch", defBranch).query("slider_mode", sliderMode));
}

QFuture<ResultMap> InvoiceService::storeSale(const Json& payload, const QString& sourceInvoiceNum) {
    const Json body = rewritePayload(payload, sourceInvoiceNum);
    QFuture<ResultMap> answer = ServerAccess::instance().sendJson("POST", prefixUrl(), body);
    // Attached as a continuation, so the caller's future completes with the map that withBondNum
    // returns; a sales answer skips this.
    if (!_data.salesStyle) answer = answer.then(withBondNum);
    return answer;
}

// The invoice is addressed by the first row alone: with "val" holding rows numbered "12" and "13",
// the whole body goes to "/default/<word>/12". No step of any kind touches "bond_num", so reading
// it after the rewrite gives the caller's own number.
QFuture<ResultMap> InvoiceService::updateSale(const Json& payload, const QString& sourceInvoiceNum) {
    const Json body = rewritePayload(payload, sourceInvoiceNum);
    // The key is tested first because indexing a const Json with a missing key is undefined. The
    // pointer looks into `body`, which must outlive it.
    const Json* rows = body.is_object() && body.contains("val") ? &body["val"] : nullptr;
    // Without a first row there is no number to address, so the caller gets a finished failure and
    // no request is sent.
    if (!rows || !rows->is_array() || rows->empty() || !(*rows)[0].is_object())
        return QtFuture::makeReadyFuture(result::failed());
    const QString bondNum = json::textAt((*rows)[0], "bond_num");
    return ServerAccess::instance().sendJson("PATCH", ApiUrl(prefixUrl()).segment(bondNum), body);
}

QFuture<ResultMap> InvoiceService::deleteSale(const QString& bondNum) {
    return ServerAccess::instance().del(ApiUrl(prefixUrl()).segment(bondNum).path(QStringLiteral("/delete")));
}

// Shared by the print and share requests, so both describe the document with the same keys in the
// same order. `endpoint` is a whole path with its leading slash, as it is put straight onto the
// base URL.
QString InvoiceService::printUrl(const QString& endpoint, const QString& bondNum, qint64 branchId, qint64 docType,
                                 std::optional<qint64> paymentMethod, std::optional<qint64> paymentType,
                                 qint64 printWithoutHeader, qint64 printGroupedItems,
                                 qint64 printWithBackground) const {
    return ApiUrl(session::baseApiUrl())
        .path(endpoint)
        .query("bond_num", bondNum)
        .query("payment_type", decimalOrEmpty(paymentType))
        .query("payment_method", decimalOrEmpty(paymentMethod))
        .query("branch_id", branchId)
        .query("doc_type", docType)
        .query("print_without_header", printWithoutHeader)
        .query("print_grouped_items", printGroupedItems)
        .query("print_with_background", printWithBackground);
}

QFuture<ResultMap> InvoiceService::printSale(const QString& bondNum, qint64 branchId, qint64 docType,
                                             std::optional<qint64> paymentMethod, std::optional<qint64> paymentType,
                                             qint64 printWithoutHeader, qint64 printGroupedItems,
                                             qint64 printWithBackground) {
    // The word sits in the middle of the last path part here, as in
    // "/default/print-<word>-report-signed-url", so prefixUrl() cannot serve as the start.
    const QString target = printUrl(QStringLiteral("/default/print-") + _data.word + QStringLiteral("-report-signed-url"),
                                    bondNum, branchId, docType, paymentMethod, paymentType, printWithoutHeader,
                                    printGroupedItems, printWithBackground);
    return ServerAccess::instance().get(target).then([](const ResultMap& map) { return linkAnswer(map, {"url", "view_url"}); });
}

QFuture<ResultMap> InvoiceService::getSalesShareUrl(const QString& bondNum, qint64 branchId, qint64 docType,
                                                    std::optional<qint64> paymentMethod,
                                                    std::optional<qint64> paymentType, qint64 printWithoutHeader,
                                                    qint64 printGroupedItems, qint64 printWithBackground) {
    const QString target = printUrl(QStringLiteral("/default/get-") + _data.word + QStringLiteral("-share-url"), bondNum,
                                    branchId, docType, paymentMethod, paymentType, printWithoutHeader,
                                    printGroupedItems, printWithBackground);
    // One decoder for both branches below. The sales branch captures it by value, because its
    // continuation may run after this method has returned; it also has to turn the raw reply into
    // a result map first, which get() does by itself.
    auto decode = [](const ResultMap& map) { return linkAnswer(map, {"url", "code", "expires_at"}); };
    if (!_data.salesStyle) return ServerAccess::instance().get(target).then(decode);
    // The sales kind labels its share request as JSON, right after "Accept".
    return ServerAccess::instance()
        .sendRaw("GET", target, OutgoingBody{"application/json", {}, true})
        .then([decode](const RawReply& reply) { return decode(ServerAccess::toResultMap(reply)); });
}

QFuture<ResultMap> InvoiceService::changeClosedColumns(const QStringList& closedColumns) {
    // Made an array explicitly, so that an empty list is sent as [] and clears the hidden columns;
    // a default Json would be sent as null.
    Json columns = Json::array();
    for (const QString& column : closedColumns) columns.push_back(json::utf8(column));
    Json payload = Json::object();
    payload["closed_columns"] = std::move(columns);
    const QString target = ApiUrl(prefixUrl()).path(QStringLiteral("/settings/change-closed-columns"));
    if (!_data.salesStyle) return ServerAccess::instance().sendJson("POST", target, payload).then(withBondNum);
    return ServerAccess::instance()
        .sendRaw("POST", target, OutgoingBody::json(payload, true))
        .then([](const RawReply& reply) { return settingsSavedAnswer(ServerAccess::toResultMap(reply)); });
}

QFuture<ResultMap> InvoiceService::lookUpSourceInvoice(qint64 branchId, const QString& invoiceNum) {
    if (_data.sourceLookupPath.isEmpty()) return QtFuture::makeReadyFuture(result::failed());
    // The lookup path already starts with "/default/", so it goes on the base URL and not on
    // prefixUrl().
    return ServerAccess::instance().get(
        ApiUrl(session::baseApiUrl()).path(_data.sourceLookupPath).segment(branchId).segment(invoiceNum));
}

// Each call makes a new service, owned by the returned pointer. A value outside the enumerators
// gets the sales service, matching the fallback of InvoiceKindData::of, so a new kind needs an
// entry in both switches.
std::shared_ptr<InvoiceServiceContract> makeInvoiceService(InvoiceKind kind) {
    switch (kind) {
    case InvoiceKind::Sales: return std::make_shared<SaleService>();
    case InvoiceKind::Purchases: return std::make_shared<PurchaseService>();
    case InvoiceKind::SalesBack: return std::make_shared<SaleBackService>();
    case InvoiceKind::PurchasesBack: return std::make_shared<PurchaseBackService>();
    case InvoiceKind::BuyingCalibration: return std::make_shared<BuyingCalibrationService>();
    case InvoiceKind::SellingCalibration: return std::make_shared<SellingCalibrationService>();
    }
    return std::make_shared<SaleService>();
}
