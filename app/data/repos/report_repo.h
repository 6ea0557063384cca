#pragma once
// Decodes the answers of the report service: the catalogue into `ReportType`s ("report_types"),
// a query into rows and totals ("reportHesabs", "totals"), the print link ("url", only when the
// answer holds a text) and a column save into the saved report ("reportType"). Anything that cannot
// be read fails the whole answer with "SomeThing Went Wrong".
#include <QFuture>
#include <memory>

#include "data/services/report_service.h"

class ReportRepo {
public:
    explicit ReportRepo(std::shared_ptr<ReportService> service = std::make_shared<ReportService>())
        : _service(std::move(service)) {}

    QFuture<ResultMap> initReport(qint64 type = 1);
    QFuture<ResultMap> getReportContent(const ReportQuery& query);
    QFuture<ResultMap> printReport(const ReportQuery& query);
    QFuture<ResultMap> saveReportDetails(const ReportColumnsSave& save);

    // The decoding steps, on a map the service answered.
    static ResultMap decodeCatalogue(ResultMap map);
    static ResultMap decodeContent(ResultMap map);
    static ResultMap decodePrint(ResultMap map);
    static ResultMap decodeSave(ResultMap map);

private:
    std::shared_ptr<ReportService> _service;
};
