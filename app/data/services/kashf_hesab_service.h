#pragma once
// The account statement's endpoints: the choices, the lines, the signed print link and the share
// link. Every request is a GET to the tenant's base URL, read at each call, with the signed-in
// user's token. Every value goes out encoded as a query component; a value that is none goes out
// empty ("key="); dates go out with ASCII digits.
#include <QFuture>
#include <QString>
#include <optional>

#include "platform/result_map.h"

class KashfHesabService {
public:
    // The statement's report in the currency-values print, and its stored report.
    static constexpr int kReportType = 16;
    static constexpr int kReportId = 306;

    // GET /default/kashf-hesab-init-data
    QFuture<ResultMap> initKashfHesab();
    // GET /default/kashf-hesab-report
    QFuture<ResultMap> getKashfHesabReport(const std::optional<QString>& accountFrom,
                                           const std::optional<QString>& accountTo, qint64 branch,
                                           std::optional<qint64> currencyId, const QString& dateFrom,
                                           const QString& dateTo, qint64 withoutIfttahy);
    // GET /default/print-currencies-values-report-signed-url/16
    QFuture<ResultMap> printReport(const std::optional<QString>& accountFrom, const std::optional<QString>& accountTo,
                                   qint64 branch, const std::optional<QString>& currencyId, const QString& dateFrom,
                                   const QString& dateTo, qint64 withoutIfttahy);
    // GET /default/get-kashf-hesab-share-url. The currency goes with the branch, so that the shared
    // link shows the statement that was viewed and printed.
    QFuture<ResultMap> getKashfHesabShareUrl(const std::optional<QString>& accountFrom,
                                             const std::optional<QString>& accountTo, qint64 branch,
                                             std::optional<qint64> currencyId, const QString& dateFrom,
                                             const QString& dateTo, qint64 withoutIfttahy);

private:
    static QString _baseApiUrl();
};
