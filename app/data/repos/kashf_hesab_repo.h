#pragma once
// Decodes the statement's answers into models added to the service's result map:
//   initKashfHesab        "branches", "accountGuides", "currencies" (QList of the models)
//   getKashfHesabReport   "kashfHesabs" (KashfHesabList)
//   printReport           "url" (a text; absent when the answer has none, another kind when not a text)
//   getKashfHesabShareUrl "url", "code", "expires_at" (likewise)
// A map whose "status" is false goes up unchanged; any decoding failure marks it failed with
// "SomeThing Went Wrong".
#include <QFuture>
#include <memory>

#include "data/models/kashf_hesab.h"
#include "data/services/kashf_hesab_service.h"

class KashfHesabRepo {
public:
    explicit KashfHesabRepo(std::shared_ptr<KashfHesabService> service) : _service(std::move(service)) {}

    QFuture<ResultMap> initKashfHesab();
    QFuture<ResultMap> getKashfHesabReport(const std::optional<QString>& accountFrom,
                                           const std::optional<QString>& accountTo, qint64 branch,
                                           std::optional<qint64> currencyId, const QString& dateFrom,
                                           const QString& dateTo, qint64 withoutIfttahy);
    QFuture<ResultMap> printReport(const std::optional<QString>& accountFrom, const std::optional<QString>& accountTo,
                                   qint64 branch, const std::optional<QString>& currencyId, const QString& dateFrom,
                                   const QString& dateTo, qint64 withoutIfttahy);
    QFuture<ResultMap> getKashfHesabShareUrl(const std::optional<QString>& accountFrom,
                                             const std::optional<QString>& accountTo, qint64 branch,
                                             std::optional<qint64> currencyId, const QString& dateFrom,
                                             const QString& dateTo, qint64 withoutIfttahy);

    // The statement's lines decoded from the answer a getKashfHesabReport request gave ("kashfHesabs").
    static ResultMap decodeReport(ResultMap map);
    // The text entry of a map these operations filled: "" when absent; throws when it is not a text.
    static QString textEntry(const ResultMap& map, const QString& key);
    // The choices of an init map; throws when an entry is missing or of another type.
    static InitKashfHesabData initData(const ResultMap& map);

private:
    std::shared_ptr<KashfHesabService> _service;
};
