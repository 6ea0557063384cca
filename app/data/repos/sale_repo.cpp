#include "data/repos/sale_repo.h"

#include <stdexcept>

namespace {

const QString kStatus = QStringLiteral("status");

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The common frame: "status" must be a boolean; when it is true, decode adds the operation's
// entries. Any failure marks the map failed with the fixed text.
template <class Decode>
ResultMap decoded(ResultMap map, Decode decode) {
    try {
        const QVariant status = map.value(kStatus);
        if (status.typeId() != QMetaType::Bool) throw DecodeError("status");
        if (status.toBool()) decode(map);
    } catch (...) {
        result::markFailed(map);
    }
    return map;
}

Json body(const ResultMap& map) {
    const QVariant res = map.value(QStringLiteral("res"));
    if (res.typeId() != QMetaType::QString) throw DecodeError("res");
    return json::parse(res.toString());
}

template <class T>
QList<T> models(const Json& list) {
    QList<T> out;
    out.reserve(qsizetype(list.size()));
    for (const Json& item : list) {
        if (!item.is_object()) throw DecodeError("row");
        out.append(T::fromJson(item));
    }
    return out;
}

SaleList rows(const Json& list) {
    if (!list.is_array()) throw DecodeError("rows");
    return models<Sale>(list);
}

// A value that counts as not set in the object shape of the closed columns.
bool isUnset(const Json& v) {
    if (v.is_null()) return true;
    if (v.is_boolean()) return !v.get<bool>();
    if (v.is_number()) return v.get<double>() == 0.0;
    if (v.is_string()) return v.get_ref<const std::string&>() == "0";
    return false;
}

void addSourceLookup(ResultMap& map, const char* rowsKey, const char* fallbackRowsKey) {
    const Json answer = body(map);
    if (!answer.is_object()) throw DecodeError("lookup");
    Json list = answer.contains(rowsKey) ? answer[rowsKey] : Json();
    if (list.is_null() && fallbackRowsKey && answer.contains(fallbackRowsKey)) list = answer[fallbackRowsKey];
    map.insert(QStringLiteral("sales"), QVariant::fromValue(list.is_null() ? SaleList{} : rows(list)));
    map.insert(QStringLiteral("parent_account_guide_name"), json::textAt(answer, "parent_account_guide_name"));
    map.insert(QStringLiteral("parent_account_guide_total_code"),
               json::textAt(answer, "parent_account_guide_total_code"));
}

}  // namespace

Json SaleRepo::asList(const Json& value) {
    if (value.is_array()) return value;
    Json list = Json::array();
    if (value.is_object())
        for (const auto& item : value.items()) list.push_back(item.value());
    return list;
}

QStringList SaleRepo::parseClosedColumns(const Json& value) {
    QStringList keys;
    try {
        Json shape = value;
        if (shape.is_string()) {
            const QString text = json::qstr(shape.get<std::string>()).trimmed();
            if (text.isEmpty()) return {};
            shape = json::parse(text);
        }
        if (shape.is_array()) {
            for (const Json& item : shape) keys << json::textForm(item);
        } else if (shape.is_object()) {
            for (const auto& item : shape.items())
                if (!isUnset(item.value())) keys << json::qstr(item.key());
        }
    } catch (...) {
        return {};
    }
    return keys;
}

QFuture<ResultMap> SaleRepo::initSales(qint64 defBranch) {
    return _service->initSales(defBranch).then([](ResultMap map) {
        return decoded(std::move(map), [](ResultMap& m) {
            const Json answer = body(m);
            if (!answer.is_object()) throw DecodeError("init");
            const auto listAt = [&](const char* key) { return asList(answer.contains(key) ? answer[key] : Json()); };
            m.insert(QStringLiteral("salesSettings"), QVariant::fromValue(models<SaleSetting>(listAt("sales_setting"))));
            m.insert(QStringLiteral("branches"), QVariant::fromValue(models<Branch>(listAt("branches"))));
            m.insert(QStringLiteral("accountGuides"), QVariant::fromValue(models<AccountGuide>(listAt("account_guide"))));
            m.insert(QStringLiteral("itemCards"), QVariant::fromValue(models<ItemCard>(listAt("product_name"))));
            m.insert(QStringLiteral("staff"), QVariant::fromValue(models<User>(listAt("staff"))));
            m.insert(QStringLiteral("currencies"), QVariant::fromValue(models<Currency>(listAt("currencies"))));
            // A name the server sent as null is shown empty, never as the word "null".
            QStringList payMethods;
            for (const Json& name : listAt("pay_method")) payMethods << json::textForm(name);
            m.insert(QStringLiteral("definitionPayMethods"), payMethods);

            QStringList closed;
            if (answer.contains("setting") && !answer["setting"].is_null()) {
                const Json& setting = answer["setting"];
                if (!setting.is_object()) throw DecodeError("setting");
                closed = parseClosedColumns(setting.contains("sales_mobile_closedcolumns")
                                                ? setting["sales_mobile_closedcolumns"]
                                                : Json());
            }
            m.insert(QStringLiteral("salesMobileClosedColumns"), closed);
            m.insert(QStringLiteral("rawJson"), QVariant::fromValue(answer));
        });
    });
}

QFuture<ResultMap> SaleRepo::getSales(qint64 defBranch, const QString& ordering, qint64 page,
                                      const std::optional<QString>& sliderMode) {
    return _service->getSales(defBranch, ordering, page, sliderMode).then([](ResultMap map) {
        return decoded(std::move(map), [](ResultMap& m) {
            const Json answer = body(m);
            if (!answer.is_object() || !answer.contains("data")) throw DecodeError("page");
            m.insert(QStringLiteral("sales"), QVariant::fromValue(rows(answer["data"])));
        });
    });
}

QFuture<ResultMap> SaleRepo::showSale(const QString& bondNum, qint64 defBranch,
                                      const std::optional<QString>& sliderMode) {
    return _service->showSale(bondNum, defBranch, sliderMode).then([](ResultMap map) {
        return decoded(std::move(map),
                       [](ResultMap& m) { m.insert(QStringLiteral("sales"), QVariant::fromValue(rows(body(m)))); });
    });
}

QFuture<ResultMap> SaleRepo::storeSale(const Json& payload, const QString& sourceInvoiceNum) {
    return _service->storeSale(payload, sourceInvoiceNum).then([](ResultMap map) {
        return decoded(std::move(map), [](ResultMap& m) {
            const Json answer = body(m);
            if (!answer.is_object()) throw DecodeError("store");
            m.insert(QStringLiteral("bondNum"), json::textAt(answer, "bond_num"));
        });
    });
}

QFuture<ResultMap> SaleRepo::updateSale(const Json& payload, const QString& sourceInvoiceNum) {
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
            if (map.value(kStatus).typeId() == QMetaType::Bool && map.value(kStatus).toBool()) {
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
    if (_service->kind() != InvoiceKind::SalesBack)
        return QtFuture::makeReadyFuture(
            result::failed(QStringLiteral("Source-invoice lookup is only available for sales-back")));
    return _service->lookUpSourceInvoice(branchId, sourceInvoiceNum).then([](ResultMap map) {
        return decoded(std::move(map), [](ResultMap& m) { addSourceLookup(m, "sales_back", nullptr); });
    });
}

QFuture<ResultMap> SaleRepo::fetchFromPurchasesInvoice(qint64 branchId, const QString& sourceInvoiceNum) {
    if (_service->kind() != InvoiceKind::PurchasesBack)
        return QtFuture::makeReadyFuture(
            result::failed(QStringLiteral("Source-invoice lookup is only available for purchases-back")));
    return _service->lookUpSourceInvoice(branchId, sourceInvoiceNum).then([](ResultMap map) {
        return decoded(std::move(map), [](ResultMap& m) { addSourceLookup(m, "purchases_back", "purchases"); });
    });
}
