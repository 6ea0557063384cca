/*
 * Each call takes the service's future and chains a step that decodes the body and adds models to
 * the same result map. The voucher type is read from the service before the request and copied
 * into the step, because rows and closed columns depend on it; the steps capture no repo pointer,
 * so they do not need this object to be alive when the answer comes. Readers report bad data by
 * throwing inside decoded(), which is where it turns into a failed map. Share links and column
 * changes pass straight through.
 */
#include "data/repos/sanad_repo.h"

#include "data/repos/result_decoding.h"

using namespace decoding;

namespace {

// The row reader needs the voucher type besides the JSON, so the lambda binds it for modelsOf,
// which hands over only the row.
SanadList rowsOf(const json::Value& list, SanadType type) {
    return modelsOf<Sanad>(list, ListShape::Array, [type](const json::Value& row) { return Sanad::fromJson(row, type); });
}

// The hidden row fields: nothing (absent or null) gives none; otherwise a text that holds a JSON
// array of texts. Anything else fails.
QStringList closedColumns(const json::Value& value) {
    QStringList keys;
    if (value.isNull()) return keys;
    if (!value.isString()) throw DecodeError("closed columns");
    // The value is JSON inside a JSON text, so it is parsed a second time: the text ["a","b"]
    // gives the keys a and b. A real array in its place has already failed the text check above.
    json::Document(value.text()).read([&](const json::Value& list) {
        if (!list.isArray()) throw DecodeError("closed columns");
        list.forEachElement([&](const json::Value& key) {
            if (!key.isString()) throw DecodeError("closed column");
            keys << key.text();
        });
    });
    return keys;
}

}  // namespace

QFuture<ResultMap> SanadRepo::initSanads(qint64 defBranch) {
    const SanadType type = _service->type();
    return _service->initSanad(defBranch).then([type](ResultMap map) {
        return decoded(std::move(map), [type](ResultMap& m) {
            // Optionals tell a part that never came from one that came empty: an empty list of
            // branches is accepted, a missing one is not.
            std::optional<QList<Branch>> branches;
            std::optional<QList<AccountGuide>> accounts;
            std::optional<QList<Currency>> currencies;
            std::optional<QStringList> payMethods;
            std::optional<QStringList> closed;
            // Field names arrive as std::string_view, so the key is converted once here to be
            // comparable with them.
            const std::string closedKey = sanad_type::closedColumnsKey(type).toStdString();
            readBody(m, [&](const json::Value& answer) {
                if (!answer.isObject()) throw DecodeError("init");
                answer.forEachField([&](std::string_view key, const json::Value& value) {
                    if (key == "branches") branches = models<Branch>(value, ListShape::ArrayOrObject);
                    else if (key == "account_guide") accounts = models<AccountGuide>(value, ListShape::ArrayOrObject);
                    else if (key == "currencies") currencies = models<Currency>(value, ListShape::ArrayOrObject);
                    else if (key == "pay_method") {
                        // Payment methods are plain texts, not models, so they are checked by
                        // hand; one element that is not text fails the whole init.
                        if (!value.isArray()) throw DecodeError("pay_method");
                        QStringList names;
                        value.forEachElement([&](const json::Value& name) {
                            if (!name.isString()) throw DecodeError("pay_method");
                            names << name.text();
                        });
                        payMethods = names;
                    } else if (key == "setting") {
                        if (!value.isObject()) throw DecodeError("setting");
                        // A settings object without this voucher type's key leaves the list empty,
                        // which means no closed columns and is no failure. Only a missing
                        // "setting", or one that is not an object, fails.
                        QStringList keys;
                        value.forEachField([&](std::string_view field, const json::Value& columns) {
                            if (field == closedKey) keys = closedColumns(columns);
                        });
                        closed = keys;
                    }
                });
            });
            // Nothing is inserted until all five parts are known to be there, so a failed init
            // leaves none of these keys half filled in the map.
            if (!branches || !accounts || !currencies || !payMethods || !closed) throw DecodeError("init part missing");
            m.insert(QStringLiteral("branches"), QVariant::fromValue(*branches));
            m.insert(QStringLiteral("accountGuides"), QVariant::fromValue(*accounts));
            m.insert(QStringLiteral("currencies"), QVariant::fromValue(*currencies));
            m.insert(QStringLiteral("definitionPayMethods"), *payMethods);
            m.insert(QStringLiteral("sanadMobileClosedColumns"), *closed);
        });
    });
}

QFuture<ResultMap> SanadRepo::getSanads(qint64 defBranch, const std::optional<QString>& sliderMode,
                                        const QString& ordering, qint64 page) {
    const SanadType type = _service->type();
    return _service->getSanads(defBranch, sliderMode, ordering, page).then([type](ResultMap map) {
        return decoded(std::move(map), [type](ResultMap& m) {
            std::optional<SanadList> rows;
            readBody(m, [&](const json::Value& answer) {
                if (!answer.isObject()) throw DecodeError("page");
                answer.forEachField([&](std::string_view key, const json::Value& value) {
                    // Other fields of the page are skipped. An empty "data" array still sets rows,
                    // so it passes the check below; only an answer without "data" fails there.
                    if (key == "data") rows = rowsOf(value, type);
                });
            });
            if (!rows) throw DecodeError("page");
            m.insert(QStringLiteral("sanads"), QVariant::fromValue(*rows));
        });
    });
}

QFuture<ResultMap> SanadRepo::showSanad(const QString& bondNum, qint64 defBranch,
                                        const std::optional<QString>& sliderMode) {
    const SanadType type = _service->type();
    return _service->showSanad(bondNum, defBranch, sliderMode).then([type](ResultMap map) {
        return decoded(std::move(map), [type](ResultMap& m) {
            readBody(m, [&](const json::Value& answer) {
                // Here the body itself is the list of rows, with no "data" field around it as in
                // getSanads.
                m.insert(QStringLiteral("sanads"), QVariant::fromValue(rowsOf(answer, type)));
            });
        });
    });
}

QFuture<ResultMap> SanadRepo::storeSanad(const Json& payload) {
    return _service->storeSanad(payload).then([](ResultMap map) { return decoded(std::move(map), addBondNum); });
}

QFuture<ResultMap> SanadRepo::updateSanad(const Json& payload, const QString& bondNum) {
    // There is nothing to add to the map, so the step is empty; the answer still goes through
    // decoded() like the others. deleteSanad does the same.
    return _service->updateSanad(payload, bondNum).then([](ResultMap map) { return decoded(std::move(map), [](ResultMap&) {}); });
}

QFuture<ResultMap> SanadRepo::deleteSanad(const QString& bondNum) {
    return _service->deleteSanad(bondNum).then([](ResultMap map) { return decoded(std::move(map), [](ResultMap&) {}); });
}

QFuture<ResultMap> SanadRepo::printSanad(const QString& bondNum, qint64 branchId) {
    return _service->printSanad(bondNum, branchId).then([](ResultMap map) {
        // The type is tested before the value because toBool() would also accept a number such as
        // 1 or the text "true". Without a true boolean status the map goes back without the two
        // print keys.
        if (map.value(QStringLiteral("status")).typeId() == QMetaType::Bool && map.value(QStringLiteral("status")).toBool()) {
            // The links are copied to new names, and the service's own "url" and "view_url" stay
            // in the map. A link missing there is inserted as an invalid QVariant.
            map.insert(QStringLiteral("printUrl"), map.value(QStringLiteral("url")));
            map.insert(QStringLiteral("printViewUrl"), map.value(QStringLiteral("view_url")));
        }
        return map;
    });
}

QFuture<ResultMap> SanadRepo::getSanadShareUrl(const QString& bondNum, qint64 branchId) {
    return _service->getSanadShareUrl(bondNum, branchId);
}

QFuture<ResultMap> SanadRepo::changeClosedColumns(const QStringList& closedColumns) {
    return _service->changeClosedColumns(closedColumns);
}
