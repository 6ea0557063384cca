/*
 * Builds the URLs and the save body of the report requests and sends them through ServerAccess.
 * contentUrl and printUrl lay out the same ReportQuery in two ways: the first spreads each
 * condition slot over indexed form fields, the second sends the slots as one JSON text. Both take
 * the base URL as an argument, so they work without a session, which the sending methods read at
 * the call. Only saveReportDetails looks into its answer, to add a message; the other answers are
 * returned as ServerAccess gives them.
 */
#include "data/services/report_service.h"

#include "core/arabic_to_english_number_formatter.h"
#include "data/services/session_access.h"
#include "platform/json_reader.h"
#include "platform/localization.h"
#include "platform/server_access.h"

namespace {

// An absent date becomes an empty text, so the date fields are still present in the URL.
QString normalisedDate(const std::optional<QString>& date) {
    return date ? ArabicToEnglishNumberFormatter::convert(*date) : QString();
}

// The text of a slot entry, fallback when it is absent or null.
QString slotText(const ReportCondition& slot, const char* key, const QString& fallback = {}) {
    // A slot that is not an object counts as one without keys and gives the fallback, so one odd
    // slot does not stop the whole URL from being built.
    if (!slot.is_object() || !json::has(slot, key)) return fallback;
    return json::textAt(slot, key);
}

}  // namespace

// An absent value is sent as an empty text instead of being left out, so the set and order of
// these fields do not depend on which inputs are filled.
void ReportService::_addQueryValue(ApiUrl& url, const QString& key, const std::optional<QString>& value) {
    url.formQuery(key, value.value_or(QString()));
}

// A list becomes one field for each element, under the key with "[]" added: [3, 7] under
// "report_conditions[0][value]" gives two "report_conditions[0][value][]" fields, 3 and then 7. An
// empty list adds no field, while a value that is not a list adds exactly one.
void ReportService::_addQueryValues(ApiUrl& url, const QString& key, const Json& value) {
    if (value.is_array()) {
        for (const Json& item : value) url.formQuery(key + QStringLiteral("[]"), json::textForm(item));
        return;
    }
    url.formQuery(key, json::textForm(value));
}

// Several fields are constants rather than inputs, among them page_index 0 and rows_count 30, so a
// caller cannot ask for another page through ReportQuery.
QString ReportService::contentUrl(const QString& baseApiUrl, const ReportQuery& q) {
    ApiUrl url(baseApiUrl);
    url.path(QStringLiteral("/default/display-report"));
    _addQueryValue(url, QStringLiteral("page_index"), QStringLiteral("0"));
    _addQueryValue(url, QStringLiteral("page_id_arr"), QStringLiteral("[]"));
    _addQueryValue(url, QStringLiteral("account_from"), q.accountFrom);
    _addQueryValue(url, QStringLiteral("account_to"), q.accountTo);
    _addQueryValue(url, QStringLiteral("date_from"), normalisedDate(q.dateFrom));
    _addQueryValue(url, QStringLiteral("date_to"), normalisedDate(q.dateTo));
    _addQueryValue(url, QStringLiteral("currency_id"), q.currencyId);
    _addQueryValue(url, QStringLiteral("kashf_hesab_without_ifttahy"), QString::number(q.kashfHesabWithoutIfttahy));
    _addQueryValue(url, QStringLiteral("without_ifttahy"), QStringLiteral("0"));
    _addQueryValue(url, QStringLiteral("report_id"), QString::number(q.reportId));
    _addQueryValue(url, QStringLiteral("report_type"), QString::number(q.reportType));
    _addQueryValue(url, QStringLiteral("item_id"), QString());
    // Slots are numbered from 0 by their place in the list: the operator of the second one goes
    // under "report_conditions[1][operator]". A slot without content still takes its number and
    // sends its fields, so the numbering has no gaps.
    for (int i = 0; i < q.reportConditions.size(); ++i) {
        const ReportCondition& slot = q.reportConditions[i];
        const QString prefix = QStringLiteral("report_conditions[%1]").arg(i);
        _addQueryValue(url, prefix + QStringLiteral("[name_condition]"), slotText(slot, "name_condition"));
        // "not" and "result" fall back to "0", the other texts of a slot to an empty text.
        _addQueryValue(url, prefix + QStringLiteral("[not]"), slotText(slot, "not", QStringLiteral("0")));
        _addQueryValue(url, prefix + QStringLiteral("[operator]"), slotText(slot, "operator"));
        // end() stands for "no value" both when the key is missing and when the slot is not an
        // object, on which find is not called. A null Json is then passed on, so the field is
        // treated like an explicit null.
        const auto value = slot.is_object() ? slot.find("value") : slot.end();
        _addQueryValues(url, prefix + QStringLiteral("[value]"), value != slot.end() ? *value : Json());
        _addQueryValue(url, prefix + QStringLiteral("[logic_condition]"), slotText(slot, "logic_condition"));
        _addQueryValue(url, prefix + QStringLiteral("[result]"), slotText(slot, "result", QStringLiteral("0")));
    }
    _addQueryValue(url, QStringLiteral("branch"), QString::number(q.branchId));
    _addQueryValue(url, QStringLiteral("group_by_value"), q.group);
    _addQueryValue(url, QStringLiteral("rows_count"), QStringLiteral("30"));
    _addQueryValue(url, QStringLiteral("item_code_search_start"), QString());
    _addQueryValue(url, QStringLiteral("item_code_search_end"), QString());
    _addQueryValue(url, QStringLiteral("item_kind"), QString());
    _addQueryValue(url, QStringLiteral("sort"), q.sort);
    _addQueryValue(url, QStringLiteral("sort_direction"), q.sortDirection);
    _addQueryValue(url, QStringLiteral("accounts_filter"), q.accountsFilter);
    _addQueryValue(url, QStringLiteral("cost_center_id_1"), QString());
    return url.text();
}

// Carries the same inputs as contentUrl, but the report type is a path segment and there are no
// paging fields.
QString ReportService::printUrl(const QString& baseApiUrl, const ReportQuery& q) {
    Json conditions = Json::array();
    // The slots are copied as they are, so missing keys are not filled with the fallbacks
    // contentUrl uses. Without slots the field holds "[]".
    for (const ReportCondition& slot : q.reportConditions) conditions.push_back(slot);
    ApiUrl url(baseApiUrl);
    url.path(QStringLiteral("/default/print-currencies-values-report-signed-url")).segment(q.reportType);
    _addQueryValue(url, QStringLiteral("report_id"), QString::number(q.reportId));
    _addQueryValue(url, QStringLiteral("account_from"), q.accountFrom);
    _addQueryValue(url, QStringLiteral("date_from"), normalisedDate(q.dateFrom));
    _addQueryValue(url, QStringLiteral("kashf_hesab_without_ifttahy"), QString::number(q.kashfHesabWithoutIfttahy));
    _addQueryValue(url, QStringLiteral("date_to"), normalisedDate(q.dateTo));
    _addQueryValue(url, QStringLiteral("report_conditions"), json::dump(conditions));
    _addQueryValue(url, QStringLiteral("account_to"), q.accountTo);
    _addQueryValue(url, QStringLiteral("branch"), QString::number(q.branchId));
    _addQueryValue(url, QStringLiteral("currency_id"), q.currencyId);
    _addQueryValue(url, QStringLiteral("group_by_value"), q.group);
    _addQueryValue(url, QStringLiteral("sort"), q.sort);
    _addQueryValue(url, QStringLiteral("sort_direction"), q.sortDirection);
    _addQueryValue(url, QStringLiteral("accounts_filter"), q.accountsFilter);
    _addQueryValue(url, QStringLiteral("cost_center_id_1"), QString());
    _addQueryValue(url, QStringLiteral("separated"), QStringLiteral("0"));
    return url.text();
}

// Only the columns, the conditions and the report's id and type come from the caller. The sort,
// group, name and the remaining settings are constants, so each save sends the same values for
// them.
Json ReportService::saveBody(const ReportColumnsSave& s) {
    auto texts = [](const QStringList& list) {
        // Starting from an array makes an empty list go out as [] instead of null.
        Json array = Json::array();
        for (const QString& item : list) array.push_back(json::utf8(item));
        return array;
    };
    Json body = Json::object();
    body["sort"] = "";
    body["sort_direction"] = "ASC";
    body["group"] = "";
    body["results_checked"] = 0;
    body["chosen_columns"] = texts(s.chosenColumns);
    body["chosen_columns_values"] = texts(s.chosenColumnsValues);
    body["available_columns"] = texts(s.availableColumns);
    body["available_columns_values"] = texts(s.availableColumnsValues);
    body["where_conditions"] = s.whereConditions;
    body["orwhere_conditions"] = s.orwhereConditions;
    body["report_name"] = "";
    body["report_id"] = s.reportId;
    body["report_type"] = s.reportType;
    body["kashf_hesab_accounts_filter"] = "last_level";
    body["seperated_statments"] = 0;
    return body;
}

// Joined by hand, since the only value is a number and needs no encoding.
QFuture<ResultMap> ReportService::initReport(qint64 type) {
    return ServerAccess::instance().get(session::baseApiUrl() + QStringLiteral("/default/show_reports?type=") +
                                        QString::number(type));
}

QFuture<ResultMap> ReportService::getReportContent(const ReportQuery& query) {
    return ServerAccess::instance().get(contentUrl(session::baseApiUrl(), query));
}

QFuture<ResultMap> ReportService::printReport(const ReportQuery& query) {
    return ServerAccess::instance().get(printUrl(session::baseApiUrl(), query));
}

// On success the map gains "msg": the server's own "message" when the body has one that is not
// null, else the translated text.
QFuture<ResultMap> ReportService::saveReportDetails(const ReportColumnsSave& save) {
    const QString url = ApiUrl(session::baseApiUrl()).path(QStringLiteral("/default/save_report_details"));
    // The message is looked up now, in the language of the moment the save was sent.
    const QString saved = tx(QStringLiteral("message.settings_saved"));
    return ServerAccess::instance().sendJson("POST", url, saveBody(save)).then([saved](ResultMap map) {
        // A failed save keeps its own result and gets no "msg".
        if (!result::ok(map)) return map;
        // An exception that left this continuation would be stored in the future and thrown at
        // whoever takes the result, so failures of reading are turned into a failed result here.
        try {
            QString message = saved;
            json::Document(result::body(map).value_or(QByteArray())).read([&](const json::Value& root) {
                // A body that is not an object is not searched, and the translated text stands.
                if (!root.isObject()) return;
                root.forEachField([&](std::string_view key, const json::Value& v) {
                    if (key == "message" && !v.isNull()) message = v.text();
                    else v.skip();
                });
            });
            map.insert(QStringLiteral("msg"), message);
        } catch (...) {
            return result::failed();
        }
        return map;
    });
}
