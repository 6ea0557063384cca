/*
 * Forwards invoice operations to the injected service and decodes the answers when they arrive.
 * Most continuations go through the shared decoding frame, which requires a boolean status and
 * turns exceptions into a failed map; printing only copies entries, and the share link and column
 * change return the service's future untouched. Invoice rows from pages, single invoices and
 * source lookups all pass through one row reader. The continuations capture nothing, so they do
 * not depend on the repository still existing.
 */
#include "data/repos/sale_repo.h"

#include <stdexcept>

#include "data/repos/result_decoding.h"

namespace {

const QString kSaleStatus = QStringLiteral("status");

// What an init answer offers, read in one pass.
struct InitLists {
    QList<SaleSetting> salesSettings;
    QList<Branch> branches;
    QList<AccountGuide> accountGuides;
    QList<ItemCard> itemCards;
    QList<User> staff;
    QList<Currency> currencies;
    QStringList payMethods;
    QStringList closed;
};

using decoding::DecodeError;
using decoding::decoded;
using decoding::ListShape;
using decoding::addBondNum;
using decoding::readBody;

// With objectsToo, {"3": {...}, "7": {...}} gives two models just as an array would, and null or a
// plain value gives none. An element that is not an object still throws in either mode.
template <class T>
QList<T> models(const json::Value& list, bool objectsToo = false) {
    return decoding::models<T>(list, objectsToo ? ListShape::ArrayOrObjectOrNone : ListShape::Array);
}

// One reader is reused for all rows of the list. The lambda may hold it by reference because
// modelsOf calls it only before returning.
SaleList rows(const json::Value& list) {
    Sale::Reader reader;
    return decoding::modelsOf<Sale>(list, ListShape::Array, [&](const json::Value& item) { return reader.read(item); });
}

// A value that counts as not set in the object shape of the closed columns.
bool isUnset(const json::Value& v) {
    switch (v.kind()) {
    case json::Value::Kind::Null: return true;
    case json::Value::Kind::Boolean: return !v.boolean();
    // Compared as a number, so 0, 0.0 and -0 all count as not set.
    case json::Value::Kind::Number: return v.text().toDouble() == 0.0;
    // Only the exact text "0" counts as not set; a text such as "0.0" leaves the column listed.
    case json::Value::Kind::String: return v.text() == QLatin1String("0");
    default: return false;
    }
}

// Takes the rows from rowsKey, or from fallbackRowsKey when the first is absent or null. With
// "purchases_back": null and two rows under "purchases", "sales" gets those two. An empty first
// list counts as given and blocks the fallback. When neither key gives rows, "sales" is an empty
// list and the lookup still succeeds.
void addSourceLookup(ResultMap& map, const char* rowsKey, const char* fallbackRowsKey) {
    readBody(map, [&](const json::Value& answer) {
        if (!answer.isObject()) throw DecodeError("lookup");
        std::optional<SaleList> first;
        std::optional<SaleList> fallback;
        bool fallbackFails = false;  // matters only when the first key gives no rows
        QString name;
        QString totalCode;
        answer.forEachField([&](std::string_view key, const json::Value& value) {
            // Rows under the first key that cannot be read throw at once and fail the lookup; no
            // fallback is tried for them.
            if (key == rowsKey) first = value.isNull() ? std::nullopt : std::optional(rows(value));
            else if (fallbackRowsKey && key == fallbackRowsKey) {
                // A repeated key starts afresh, so neither the rows nor the failure of an earlier
                // one count.
                fallback.reset();
                fallbackFails = false;
                if (value.isNull()) return;
                // The fields may come in any order, so it is not yet known whether these rows are
                // needed. The failure is only remembered here and raised after the loop if the
                // first key gave nothing.
                try {
                    fallback = rows(value);
                } catch (...) {
                    fallbackFails = true;
                }
            }
            else if (key == "parent_account_guide_name") name = value.text();
            else if (key == "parent_account_guide_total_code") totalCode = value.text();
        });
        if (!first && fallbackFails) throw DecodeError("rows");
        map.insert(QStringLiteral("sales"), QVariant::fromValue(first ? *first : fallback.value_or(SaleList{})));
        map.insert(QStringLiteral("parent_account_guide_name"), name);
        map.insert(QStringLiteral("parent_account_guide_total_code"), totalCode);
    });
}

}  // namespace

// Reads a list as its texts and an object as the keys whose flag is set: {"a": 1, "b": 0, "c":
// "0", "d": true} gives a and d. A text is parsed and its content put through the same reading.
// Any other kind gives no keys.
QStringList SaleRepo::parseClosedColumns(const json::Value& value) {
    QStringList keys;
    try {
        const auto read = [&](const json::Value& shape) {
            if (shape.isArray()) {
                shape.forEachElement([&](const json::Value& item) { keys << item.text(); });
            } else if (shape.isObject()) {
                shape.forEachField([&](std::string_view key, const json::Value& item) {
                    if (!isUnset(item)) keys << json::qstr(std::string(key));
                });
            }
        };
        if (value.isString()) {
            // The list written as JSON text.
            const QString text = value.text().trimmed();
            if (text.isEmpty()) return {};
            json::Document(text).read(read);
        } else {
            read(value);
        }
    } catch (...) {
        // Keys collected before the failure are dropped too. Catching here keeps an unreadable
        // column setting from failing the whole init answer around it.
        return {};
    }
    return keys;
}

QFuture<ResultMap> SaleRepo::initSales(qint64 defBranch) {
    return _service->initSales(defBranch).then([](ResultMap map) {
        return decoded(std::move(map), [](ResultMap& m) {
            // The body is opened here instead of through readBody because the document is used
            // twice, for the lists and for "rawJson". The bytes are declared first so that they
            // outlive it.
            const auto bytes = result::body(m);
            if (!bytes) throw DecodeError("res");
            json::Document document(*bytes);
            InitLists lists;
            document.read([&](const json::Value& answer) {
                if (!answer.isObject()) throw DecodeError("init");
                answer.forEachField([&](std::string_view key, const json::Value& value) {
                    if (key == "sales_setting") lists.salesSettings = models<SaleSetting>(value, true);
                    else if (key == "branches") lists.branches = models<Branch>(value, true);
                    else if (key == "account_guide") lists.accountGuides = models<AccountGuide>(value, true);
                    else if (key == "product_name") lists.itemCards = models<ItemCard>(value, true);
                    else if (key == "staff") lists.staff = models<User>(value, true);
                    else if (key == "currencies") lists.currencies = models<Currency>(value, true);
                    else if (key == "pay_method") {
                        // A name the server sent as null is shown empty, never as the word "null".
                        lists.payMethods.clear();
                        value.forEachMember([&](const json::Value& name) { lists.payMethods << name.text(); });
                    } else if (key == "setting") {
                        lists.closed.clear();
                        // A null setting means no closed columns, as does a missing one; any other
                        // kind that is not an object fails the init.
                        if (value.isNull()) return;
                        if (!value.isObject()) throw DecodeError("setting");
                        value.forEachField([&](std::string_view field, const json::Value& columns) {
                            if (field == "sales_mobile_closedcolumns") lists.closed = parseClosedColumns(columns);
                        });
                    }
                });
            });
            m.insert(QStringLiteral("salesSettings"), QVariant::fromValue(lists.salesSettings));
            m.insert(QStringLiteral("branches"), QVariant::fromValue(lists.branches));
            m.insert(QStringLiteral("accountGuides"), QVariant::fromValue(lists.accountGuides));
            m.insert(QStringLiteral("itemCards"), QVariant::fromValue(lists.itemCards));
            m.insert(QStringLiteral("staff"), QVariant::fromValue(lists.staff));
            m.insert(QStringLiteral("currencies"), QVariant::fromValue(lists.currencies));
            m.insert(QStringLiteral("definitionPayMethods"), lists.payMethods);
            m.insert(QStringLiteral("salesMobileClosedColumns"), lists.closed);
            // The whole answer is kept: the calibration screens read their karat list from it.
            m.insert(QStringLiteral("rawJson"), QVariant::fromValue(document.decode([](const json::Value& answer) {
                return answer.toJson();
            })));
        });
    });
}

QFuture<ResultMap> SaleRepo::getSales(qint64 defBranch, const QString& ordering, qint64 page,
                                      const std::optional<QString>& sliderMode) {
    return _service->getSales(defBranch, ordering, page, sliderMode).then([](ResultMap map) {
        return decoded(std::move(map), [](ResultMap& m) {
            // The optional separates a page without "data", which fails, from one whose "data" is
            // [], which succeeds with no rows.
            std::optional<SaleList> sales;
            readBody(m, [&](const json::Value& answer) {
                if (!answer.isObject()) throw DecodeError("page");
                answer.forEachField([&](std::string_view key, const json::Value& value) {
                    if (key == "data") sales = rows(value);
                });
            });
            if (!sales) throw DecodeError("page");
            m.insert(QStringLiteral("sales"), QVariant::fromValue(*sales));
        });
    });
}

QFuture<ResultMap> SaleRepo::showSale(const QString& bondNum, qint64 defBranch,
                                      const std::optional<QString>& sliderMode) {
    return _service->showSale(bondNum, defBranch, sliderMode).then([](ResultMap map) {
        return decoded(std::move(map), [](ResultMap& m) {
            readBody(m, [&](const json::Value& answer) {
                // Here the root itself is the list of rows, unlike the page answer, which wraps
                // them in "data"; an object root therefore fails.
                m.insert(QStringLiteral("sales"), QVariant::fromValue(rows(answer)));
            });
        });
    });
}

// addBondNum needs only the map, so it serves directly as the decoder and runs only when the
// status is true.
QFuture<ResultMap> SaleRepo::storeSale(const Json& payload, const QString& sourceInvoiceNum) {
    return _service->storeSale(payload, sourceInvoiceNum).then([](ResultMap map) { return decoded(std::move(map), addBondNum); });
}

QFuture<ResultMap> SaleRepo::updateSale(const Json& payload, const QString& sourceInvoiceNum) {
    // The empty decoder adds nothing, yet the frame still matters: a map whose status is missing
    // or not a boolean comes back as failed. deleteSale does the same.
    return _service->updateSale(payload, sourceInvoiceNum).then([](ResultMap map) { return decoded(std::move(map), [](ResultMap&) {}); });
}

QFuture<ResultMap> SaleRepo::deleteSale(const QString& bondNum) {
    return _service->deleteSale(bondNum).then([](ResultMap map) { return decoded(std::move(map), [](ResultMap&) {}); });
}

QFuture<ResultMap> SaleRepo::printSale(const QString& bondNum, qint64 branchId, qint64 docType,
                                       std::optional<qint64> paymentMethod, std::optional<qint64> paymentType) {
    return _service->printSale(bondNum, branchId, docType, paymentMethod, paymentType, 0, 0, 0)
        .then([](ResultMap map) {
            // No failure conversion of its own: the service's map goes up as it came.
            if (map.value(kSaleStatus).typeId() == QMetaType::Bool && map.value(kSaleStatus).toBool()) {
                // The originals stay beside the copies. If the service gave no "url", the new key
                // is still present but holds an invalid QVariant.
                map.insert(QStringLiteral("printUrl"), map.value(QStringLiteral("url")));
                map.insert(QStringLiteral("printViewUrl"), map.value(QStringLiteral("view_url")));
            }
            return map;
        });
}

QFuture<ResultMap> SaleRepo::getSalesShareUrl(const QString& bondNum, qint64 branchId,
                                              std::optional<qint64> paymentMethod, std::optional<qint64> paymentType) {
    return _service->getSalesShareUrl(bondNum, branchId, 0, paymentMethod, paymentType, 0, 0, 0);
}

QFuture<ResultMap> SaleRepo::changeClosedColumns(const QStringList& closedColumns) {
    return _service->changeClosedColumns(closedColumns);
}

QFuture<ResultMap> SaleRepo::fetchFromSalesInvoice(qint64 branchId, const QString& sourceInvoiceNum) {
    // Checked before the service is called, so a wrong kind costs no request; the ready future
    // lets the caller handle this refusal like any other answer.
    if (_service->kind() != InvoiceKind::SalesBack)
        return QtFuture::makeReadyFuture(
            result::failed(QStringLiteral("Source-invoice lookup is only available for sales-back")));
    return _service->lookUpSourceInvoice(branchId, sourceInvoiceNum).then([](ResultMap map) {
        // No fallback key: without "sales_back" rows the lookup succeeds with an empty "sales".
        return decoded(std::move(map), [](ResultMap& m) { addSourceLookup(m, "sales_back", nullptr); });
    });
}

// The service call is the same as for sales returns, so its own kind decides what is looked up;
// only the accepted kind and the row keys differ.
QFuture<ResultMap> SaleRepo::fetchFromPurchasesInvoice(qint64 branchId, const QString& sourceInvoiceNum) {
    if (_service->kind() != InvoiceKind::PurchasesBack)
        return QtFuture::makeReadyFuture(
            result::failed(QStringLiteral("Source-invoice lookup is only available for purchases-back")));
    return _service->lookUpSourceInvoice(branchId, sourceInvoiceNum).then([](ResultMap map) {
        // The answer may carry its rows under either key, and "purchases_back" wins when both have
        // them.
        return decoded(std::move(map), [](ResultMap& m) { addSourceLookup(m, "purchases_back", "purchases"); });
    });
}
