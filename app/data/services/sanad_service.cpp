/*
 * Builds and sends the voucher requests for the kind given to the constructor. prefixUrl yields
 * that kind's address, which the list, form data, single voucher and column settings requests
 * extend, while print and share use endpoints of their own under the same base. The print, share
 * and column settings answers pass through a helper of answers first; the other answers are
 * returned as ServerAccess gives them. The continuations do not refer to the service, so an answer
 * may arrive after it is gone.
 */
#include "data/services/sanad_service.h"

#include "data/services/answer_decoding.h"
#include "data/services/session_access.h"
#include "platform/server_access.h"

// Worked out anew for each request, so a changed session takes effect at the next call. It ends
// without a slash, which initSanad relies on.
QString SanadService::prefixUrl() const {
    return session::baseApiUrl() + QStringLiteral("/default/") + sanad_type::apiPath(_type);
}

// The suffix is joined to the last path word with no slash between, as in
// "/default/sanad-kabd-init-data", so it is added as path text and not as a segment.
QFuture<ResultMap> SanadService::initSanad(qint64 defBranch) {
    return ServerAccess::instance().get(ApiUrl(prefixUrl()).path(QStringLiteral("-init-data")).query("def_branch", defBranch));
}

QFuture<ResultMap> SanadService::getSanads(qint64 defBranch, const std::optional<QString>& sliderMode,
                                           const QString& ordering, qint64 page) {
    return ServerAccess::instance().get(ApiUrl(prefixUrl())
                                            .query("page", page)
                                            .query("def_branch", defBranch)
                                            .query("ordering", ordering)
                                            .query("mode", sliderMode));
}

QFuture<ResultMap> SanadService::showSanad(const QString& bondNum, qint64 defBranch,
                                           const std::optional<QString>& sliderMode) {
    return ServerAccess::instance().get(
        ApiUrl(prefixUrl()).segment(bondNum).query("def_branch", defBranch).query("mode", sliderMode));
}

QFuture<ResultMap> SanadService::storeSanad(const Json& payload) {
    return ServerAccess::instance().sendJson("POST", prefixUrl(), payload);
}

QFuture<ResultMap> SanadService::updateSanad(const Json& payload) {
    const Json* rows = payload.is_object() && payload.contains("val") ? &payload["val"] : nullptr;
    // Each test guards the next: the rows are looked at only once "val" is known to exist, and [0]
    // is read only from a list with entries, since reading past the end of a const Json is
    // undefined. A payload that fails a test gives a failed result at once and sends no request.
    if (!rows || !rows->is_array() || rows->empty() || !(*rows)[0].is_object())
        return QtFuture::makeReadyFuture(result::failed());
    // The first row speaks for the whole voucher; the numbers of later rows are not compared with
    // it.
    return updateSanad(payload, json::textAt((*rows)[0], "bond_num"));
}

QFuture<ResultMap> SanadService::updateSanad(const Json& payload, const QString& bondNum) {
    return ServerAccess::instance().sendJson("PATCH", ApiUrl(prefixUrl()).segment(bondNum), payload);
}

// The number comes before the fixed word: voucher 12 is deleted at a path ending in "/12/delete".
QFuture<ResultMap> SanadService::deleteSanad(const QString& bondNum) {
    return ServerAccess::instance().del(ApiUrl(prefixUrl()).segment(bondNum).path(QStringLiteral("/delete")));
}

// The layout values are constants, so the voucher number and the branch are the only choices a
// caller has.
QFuture<ResultMap> SanadService::printSanad(const QString& bondNum, qint64 branchId) {
    const QString target = ApiUrl(session::baseApiUrl())
                               .path(QStringLiteral("/default/") + sanad_type::printEndpoint(_type))
                               .query("bond_num", bondNum)
                               .query("report_model", QStringLiteral("first"))
                               .query("branch_id", branchId)
                               .query("print_without_header", QStringLiteral("0"))
                               .query("print_with_background", QStringLiteral("0"))
                               .query("iframe", QStringLiteral("true"));
    return ServerAccess::instance().get(target).then(
        [](const ResultMap& map) { return answers::linkAnswer(map, {"url", "view_url"}); });
}

QFuture<ResultMap> SanadService::getSanadShareUrl(const QString& bondNum, qint64 branchId) {
    const QString target = ApiUrl(session::baseApiUrl())
                               .path(QStringLiteral("/default/") + sanad_type::shareEndpoint(_type))
                               .query("bond_num", bondNum)
                               .query("branch_id", branchId)
                               .query("print_without_header", QStringLiteral("0"))
                               .query("print_with_background", QStringLiteral("0"));
    // The share request carries the write headers: "Content-Type" last, no body.
    return ServerAccess::instance()
        .sendRaw("GET", target, OutgoingBody{"application/json", {}, false})
        .then([](const RawReply& reply) {
            // sendRaw gives a RawReply where get gives a ResultMap, so the reply is converted
            // first and can then go through the same helper as in printSanad.
            return answers::linkAnswer(ServerAccess::toResultMap(reply), {"url", "code", "expires_at"});
        });
}

QFuture<ResultMap> SanadService::changeClosedColumns(const QStringList& closedColumns) {
    // Starting from an array makes an empty list go out as [] instead of null.
    Json columns = Json::array();
    for (const QString& column : closedColumns) columns.push_back(json::utf8(column));
    Json payload = Json::object();
    payload["closed_columns"] = std::move(columns);
    return ServerAccess::instance()
        .sendJson("POST", ApiUrl(prefixUrl()).path(QStringLiteral("/settings/change-closed-columns")), payload)
        .then(answers::settingsSavedAnswer);
}
