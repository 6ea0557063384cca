/*
 * Turns the filters of an account statement into the query of one GET each for the lines, the
 * print link and the share link, plus a plain GET for the form's choices. Each method fills a
 * local ApiUrl, passing optional values through orEmpty and dates through date(), and returns the
 * future of ServerAccess as it is, without reshaping the answer. Nothing is kept between calls, so
 * the caller must give the same filters again to print or share what it has shown.
 */
#include "data/services/kashf_hesab_service.h"

#include "core/arabic_to_english_number_formatter.h"
#include "data/services/session_access.h"
#include "platform/server_access.h"

namespace {
// A value that is none still sends its key, empty.
QString orEmpty(const std::optional<QString>& value) { return value.value_or(QString()); }
// The overload for numeric ids: none gives "", while 0 is a value and gives "0".
QString orEmpty(std::optional<qint64> value) { return value ? QString::number(*value) : QString(); }
// Applied to every date before it enters a query, so that a date typed or formatted with Arabic
// digits reaches the server with ASCII ones.
QString date(const QString& text) { return ArabicToEnglishNumberFormatter::convert(text); }
}  // namespace

QString KashfHesabService::_baseApiUrl() { return session::baseApiUrl(); }

QFuture<ResultMap> KashfHesabService::initKashfHesab() {
    return ServerAccess::instance().get(ApiUrl(_baseApiUrl()).path(QStringLiteral("/default/kashf-hesab-init-data")));
}

// The caller's filters are mixed with fixed ones: the cost center, the filter and the sort field
// go out empty, and the direction is "ASC".
QFuture<ResultMap> KashfHesabService::getKashfHesabReport(const std::optional<QString>& accountFrom,
                                                          const std::optional<QString>& accountTo, qint64 branch,
                                                          std::optional<qint64> currencyId, const QString& dateFrom,
                                                          const QString& dateTo, qint64 withoutIfttahy) {
    ApiUrl url(_baseApiUrl());
    // The chain changes `url` itself, so its result can be dropped here and `url` passed on below.
    url.path(QStringLiteral("/default/kashf-hesab-report"))
        .query(QStringLiteral("account_from"), orEmpty(accountFrom))
        .query(QStringLiteral("account_to"), orEmpty(accountTo))
        .query(QStringLiteral("date_from"), date(dateFrom))
        .query(QStringLiteral("date_to"), date(dateTo))
        .query(QStringLiteral("branch"), branch)
        .query(QStringLiteral("currency_id"), orEmpty(currencyId))
        .query(QStringLiteral("cost_center_id_1"), QString())
        .query(QStringLiteral("filter"), QString())
        .query(QStringLiteral("kashf_hesab_without_ifttahy"), withoutIfttahy)
        .query(QStringLiteral("general_report_sort"), QString())
        .query(QStringLiteral("general_report_sort_direction"), QStringLiteral("ASC"));
    return ServerAccess::instance().get(url);
}

// The currency arrives as text here and as a number in the other two methods; overloading picks
// the matching orEmpty, so the currency 2 is sent as "2" either way.
QFuture<ResultMap> KashfHesabService::printReport(const std::optional<QString>& accountFrom,
                                                  const std::optional<QString>& accountTo, qint64 branch,
                                                  const std::optional<QString>& currencyId, const QString& dateFrom,
                                                  const QString& dateTo, qint64 withoutIfttahy) {
    ApiUrl url(_baseApiUrl());
    // The report type is a path segment in this request, whereas the share request sends it as the
    // query value "report_type"; the report id is a query value in both.
    url.path(QStringLiteral("/default/print-currencies-values-report-signed-url"))
        .segment(kReportType)
        .query(QStringLiteral("report_id"), kReportId)
        .query(QStringLiteral("account_from"), orEmpty(accountFrom))
        .query(QStringLiteral("date_from"), date(dateFrom))
        .query(QStringLiteral("kashf_hesab_without_ifttahy"), withoutIfttahy)
        .query(QStringLiteral("date_to"), date(dateTo))
        .query(QStringLiteral("account_to"), orEmpty(accountTo))
        .query(QStringLiteral("branch"), branch)
        .query(QStringLiteral("currency_id"), orEmpty(currencyId))
        .query(QStringLiteral("group_by_value"), QStringLiteral("null"))
        .query(QStringLiteral("sort"), QString())
        .query(QStringLiteral("sort_direction"), QStringLiteral("ASC"))
        .query(QStringLiteral("accounts_filter"), QStringLiteral("last_level"))
        .query(QStringLiteral("cost_center_id_1"), QString())
        .query(QStringLiteral("separated"), 0);
    return ServerAccess::instance().get(url);
}

// Repeats most of the print request's fixed values, such as "last_level" and "separated" 0, but
// has no "group_by_value". A filter added to one of the two requests has to be added to the other
// as well if both links are to show the same statement.
QFuture<ResultMap> KashfHesabService::getKashfHesabShareUrl(const std::optional<QString>& accountFrom,
                                                            const std::optional<QString>& accountTo, qint64 branch,
                                                            std::optional<qint64> currencyId, const QString& dateFrom,
                                                            const QString& dateTo, qint64 withoutIfttahy) {
    ApiUrl url(_baseApiUrl());
    url.path(QStringLiteral("/default/get-kashf-hesab-share-url"))
        .query(QStringLiteral("report_id"), kReportId)
        .query(QStringLiteral("report_type"), kReportType)
        .query(QStringLiteral("account_from"), orEmpty(accountFrom))
        .query(QStringLiteral("account_to"), orEmpty(accountTo))
        .query(QStringLiteral("date_from"), date(dateFrom))
        .query(QStringLiteral("date_to"), date(dateTo))
        .query(QStringLiteral("branch"), branch)
        .query(QStringLiteral("currency_id"), orEmpty(currencyId))
        .query(QStringLiteral("kashf_hesab_without_ifttahy"), withoutIfttahy)
        .query(QStringLiteral("sort"), QString())
        .query(QStringLiteral("sort_direction"), QStringLiteral("ASC"))
        .query(QStringLiteral("accounts_filter"), QStringLiteral("last_level"))
        .query(QStringLiteral("cost_center_id_1"), QString())
        .query(QStringLiteral("separated"), 0);
    // Five empty condition slots close the query.
    for (int slot = 0; slot < 5; ++slot) {
        // The slot number becomes the index in the key: slot 0 gives
        // "report_conditions[0][name_condition]" and slot 4 ends the series with
        // "report_conditions[4][result]". Five keys in each of five slots make 25 pairs.
        const QString prefix = QStringLiteral("report_conditions[%1]").arg(slot);
        // "[not]" and "[result]" carry 0 while the three others are empty, so each slot is
        // complete but states no condition.
        url.query(prefix + QStringLiteral("[name_condition]"), QString())
            .query(prefix + QStringLiteral("[not]"), 0)
            .query(prefix + QStringLiteral("[operator]"), QString())
            .query(prefix + QStringLiteral("[logic_condition]"), QString())
            .query(prefix + QStringLiteral("[result]"), 0);
    }
    return ServerAccess::instance().get(url);
}
