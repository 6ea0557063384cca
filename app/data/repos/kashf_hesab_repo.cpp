/*
 * Turns the statement service's answers into typed entries of the same result map. A request
 * method hands its service future to a decoder that runs when the answer arrives: the shared frame
 * checks the status, takes out the body, insists on a JSON object and passes its root on, and the
 * decoder inserts its models or link fields. Decoding reports a failure in the map, whereas the
 * static readers that callers use afterwards throw. Nothing is kept between calls, and the
 * continuations hold no pointer to the repository.
 */
#include "data/repos/kashf_hesab_repo.h"

#include <stdexcept>

namespace {

// The texts only tell the throw sites apart: the frame catches everything and gives markFailed the
// map alone, so none of them reaches the caller.
struct KashfDecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs decode on the answer's root when "status" is true; any failure marks the map failed.
template <class Decode>
ResultMap kashfDecodedMap(ResultMap map, const Decode& decode) {
    if (!result::ok(map)) return map;
    try {
        // Held in a local until read returns, because the document is built on these bytes. A map
        // without a body throws before any parsing.
        const auto bytes = result::body(map);
        if (!bytes) throw KashfDecodeError("res");
        json::Document(*bytes).read([&](const json::Value& root) {
            // The decoders rely on this check and go straight to the root's fields; an answer such
            // as [] fails here.
            if (!root.isObject()) throw KashfDecodeError("answer");
            decode(root, map);
        });
    } catch (...) {
        result::markFailed(map);
    }
    return map;
}

// decode is moved into the continuation, which may run long after the calling method has returned,
// when a reference to it would dangle.
template <class Decode>
QFuture<ResultMap> kashfDecoded(QFuture<ResultMap> answer, Decode decode) {
    return answer.then([decode = std::move(decode)](ResultMap map) { return kashfDecodedMap(std::move(map), decode); });
}

template <class T>
QList<T> objects(const json::Value& list) {
    QList<T> out;
    list.forEachElement([&](const json::Value& item) {
        // One element of another kind fails the whole list: [{...}, 5] throws at the 5 and the
        // model already built is dropped.
        if (!item.isObject()) throw KashfDecodeError("element");
        out << T::fromJson(item);
    });
    return out;
}

// A link field kept as it came: a text, nothing for null, the JSON value for any other kind.
void keepLink(ResultMap& map, const char* key, const json::Value& value) {
    // Null removes the name, so a value the map already held under it does not outlive the null. A
    // number such as 5 is stored as JSON, which textEntry later refuses.
    const QString name = QString::fromLatin1(key);
    if (value.isString()) map.insert(name, value.text());
    else if (value.isNull()) map.remove(name);
    else map.insert(name, QVariant::fromValue(value.toJson()));
}

}  // namespace

QString KashfHesabRepo::textEntry(const ResultMap& map, const QString& key) {
    const QVariant v = map.value(key);
    if (!v.isValid()) return {};
    // Checked before toString, because QVariant would quietly turn a number into text.
    if (v.typeId() != QMetaType::QString) throw std::runtime_error("not a text");
    return v.toString();
}

InitKashfHesabData KashfHesabRepo::initData(const ResultMap& map) {
    return InitKashfHesabData{result::entry<QList<Branch>>(map, QStringLiteral("branches")),
                              result::entry<QList<Currency>>(map, QStringLiteral("currencies")),
                              result::entry<QList<AccountGuide>>(map, QStringLiteral("accountGuides"))};
}

QFuture<ResultMap> KashfHesabRepo::initKashfHesab() {
    return kashfDecoded(_service->initKashfHesab(), [](const json::Value& answer, ResultMap& map) {
        // Optionals tell a missing list from an empty one: "branches": [] passes with no branches,
        // while an answer without that key throws below, before anything is inserted.
        std::optional<QList<Branch>> branches;
        std::optional<QList<AccountGuide>> accounts;
        std::optional<QList<Currency>> currencies;
        answer.forEachField([&](std::string_view key, const json::Value& value) {
            if (key == "branches") branches = objects<Branch>(value);
            else if (key == "account_guides") accounts = objects<AccountGuide>(value);
            else if (key == "currencies") currencies = objects<Currency>(value);
        });
        if (!branches || !accounts || !currencies) throw KashfDecodeError("init lists");
        map.insert(QStringLiteral("branches"), QVariant::fromValue(*branches));
        map.insert(QStringLiteral("accountGuides"), QVariant::fromValue(*accounts));
        map.insert(QStringLiteral("currencies"), QVariant::fromValue(*currencies));
    });
}

QFuture<ResultMap> KashfHesabRepo::getKashfHesabReport(const std::optional<QString>& accountFrom,
                                                       const std::optional<QString>& accountTo, qint64 branch,
                                                       std::optional<qint64> currencyId, const QString& dateFrom,
                                                       const QString& dateTo, qint64 withoutIfttahy) {
    return _service->getKashfHesabReport(accountFrom, accountTo, branch, currencyId, dateFrom, dateTo, withoutIfttahy)
        .then(&decodeReport);
}

ResultMap KashfHesabRepo::decodeReport(ResultMap map) {
    return kashfDecodedMap(std::move(map), [](const json::Value& answer, ResultMap& out) {
        // Here too an empty "kashf" list is a successful report without lines; only a missing key
        // fails.
        std::optional<KashfHesabList> lines;
        answer.forEachField([&](std::string_view key, const json::Value& value) {
            if (key == "kashf") lines = objects<KashfHesab>(value);
        });
        if (!lines) throw KashfDecodeError("kashf");
        out.insert(QStringLiteral("kashfHesabs"), QVariant::fromValue(*lines));
    });
}

// currencyId is a text here but an integer in the report and share requests; it goes to the
// service as given.
QFuture<ResultMap> KashfHesabRepo::printReport(const std::optional<QString>& accountFrom,
                                               const std::optional<QString>& accountTo, qint64 branch,
                                               const std::optional<QString>& currencyId, const QString& dateFrom,
                                               const QString& dateTo, qint64 withoutIfttahy) {
    return kashfDecoded(_service->printReport(accountFrom, accountTo, branch, currencyId, dateFrom, dateTo, withoutIfttahy),
                   [](const json::Value& answer, ResultMap& map) {
                       answer.forEachField([&](std::string_view key, const json::Value& value) {
                           if (key == "url") keepLink(map, "url", value);
                       });
                   });
}

QFuture<ResultMap> KashfHesabRepo::getKashfHesabShareUrl(const std::optional<QString>& accountFrom,
                                                         const std::optional<QString>& accountTo, qint64 branch,
                                                         std::optional<qint64> currencyId, const QString& dateFrom,
                                                         const QString& dateTo, qint64 withoutIfttahy) {
    return kashfDecoded(
        _service->getKashfHesabShareUrl(accountFrom, accountTo, branch, currencyId, dateFrom, dateTo, withoutIfttahy),
        [](const json::Value& answer, ResultMap& map) {
            // The fields are independent: {"url": "a", "code": null} keeps the url, drops the code
            // and leaves "expires_at" as the map had it, still a success.
            answer.forEachField([&](std::string_view key, const json::Value& value) {
                if (key == "url") keepLink(map, "url", value);
                else if (key == "code") keepLink(map, "code", value);
                else if (key == "expires_at") keepLink(map, "expires_at", value);
            });
        });
}
