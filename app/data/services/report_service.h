#pragma once
// The requests of the stored reports: the catalogue of one report kind, a report query, the signed
// print link of a report, and the save of a report's columns. Base URL and token are read from the
// session at each call.
#include <QFuture>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/models/report.h"
#include "platform/result_map.h"

class ApiUrl;

// The inputs of a report query and of its print link.
struct ReportQuery {
    QString accountsFilter;
    qint64 branchId = -1;
    std::optional<QString> dateFrom;
    std::optional<QString> dateTo;
    std::optional<QString> group;
    ReportConditions reportConditions;
    qint64 reportId = 0;
    qint64 reportType = 0;
    std::optional<QString> sort;
    std::optional<QString> sortDirection;
    std::optional<QString> accountFrom;
    std::optional<QString> accountTo;
    std::optional<QString> currencyId;
    qint64 kashfHesabWithoutIfttahy = 0;
};

// The inputs of a column save.
struct ReportColumnsSave {
    QStringList availableColumns;
    QStringList chosenColumns;
    QStringList availableColumnsValues;
    QStringList chosenColumnsValues;
    Json whereConditions = Json::array();
    Json orwhereConditions = Json::array();
    qint64 reportId = 0;
    qint64 reportType = 1;
};

class ReportService {
public:
    virtual ~ReportService() = default;

    QFuture<ResultMap> initReport(qint64 type = 1);
    QFuture<ResultMap> getReportContent(const ReportQuery& query);
    QFuture<ResultMap> printReport(const ReportQuery& query);
    QFuture<ResultMap> saveReportDetails(const ReportColumnsSave& save);

    // The URLs and the body as they are sent (tests and the stand-in's checks read them too).
    static QString contentUrl(const QString& baseApiUrl, const ReportQuery& query);
    static QString printUrl(const QString& baseApiUrl, const ReportQuery& query);
    static Json saveBody(const ReportColumnsSave& save);

private:
    static void _addQueryValue(ApiUrl& url, const QString& key, const std::optional<QString>& value);
    static void _addQueryValues(ApiUrl& url, const QString& key, const Json& value);
};
