/*
 * Builds the gold lock requests on the tenant's base URL, which is asked for again at each call.
 * List, show, store, update and delete return the server's answer as it comes, while the print and
 * share calls pass theirs through answers::linkAnswer, which keeps only the named fields. Those
 * two calls also choose their query by kind: one lock by its number, or a day's locks by date.
 */
#include "data/services/goldlock_service.h"

#include "data/services/answer_decoding.h"
#include "data/services/session_access.h"
#include "platform/server_access.h"

namespace {
QString locksUrl() { return session::baseApiUrl() + QStringLiteral("/default/gold-locks"); }
// A none date or bond number still sends its key, with an empty value.
QString textOrEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }
}  // namespace

QFuture<ResultMap> GoldlockService::initGoldlock(qint64 defBranch) {
    return ServerAccess::instance().get(
        ApiUrl(session::baseApiUrl()).path(QStringLiteral("/default/gold-locks-init-data")).query("def_branch", defBranch));
}

QFuture<ResultMap> GoldlockService::getGoldlocks(qint64 defBranch, const QString& ordering, qint64 page) {
    return ServerAccess::instance().get(
        ApiUrl(locksUrl()).query("page", page).query("def_branch", defBranch).query("ordering", ordering));
}

QFuture<ResultMap> GoldlockService::showGoldlock(const QString& date, qint64 branchId) {
    return ServerAccess::instance().get(ApiUrl(session::baseApiUrl())
                                            .path(QStringLiteral("/default/gold-locks-by-date"))
                                            .query("bond_date", date)
                                            .query("branch_id", branchId));
}

QFuture<ResultMap> GoldlockService::storeGoldlock(const Json& body) {
    return ServerAccess::instance().sendJson("POST", locksUrl(), body);
}

QFuture<ResultMap> GoldlockService::updateGoldlock(const Json& body) {
    // The number in the address is taken from the body being sent, so callers pass it only once,
    // under "close_gold_bond_num", and it stays in the body too.
    const QString bondNum = json::textAt(body, "close_gold_bond_num");
    return ServerAccess::instance().sendJson("PUT", ApiUrl(locksUrl()).segment(bondNum), body);
}

QFuture<ResultMap> GoldlockService::deleteGoldlock(const QString& bondNum) {
    return ServerAccess::instance().del(ApiUrl(locksUrl()).segment(bondNum));
}

QFuture<ResultMap> GoldlockService::printGoldlock(const std::optional<QString>& date,
                                                  const std::optional<QString>& bondNum, qint64 branchId,
                                                  const QString& kind) {
    ApiUrl url(session::baseApiUrl());
    // Any kind other than kSingle is printed as daily. The single form sends only the number, so
    // date and branchId are unused there; the daily form ignores bondNum.
    if (kind == kSingle) {
        url.path(QStringLiteral("/default/print-gold-locks-print-single-signed-url")).query("bond_num", textOrEmpty(bondNum));
    } else {
        url.path(QStringLiteral("/default/print-gold-locks-print-daily-signed-url"))
            .query("date", textOrEmpty(date))
            .query("branch_id", branchId)
            .query("return_json", 1);
    }
    return ServerAccess::instance().get(url).then(
        [](const ResultMap& map) { return answers::linkAnswer(map, {"url", "view_url"}); });
}

QFuture<ResultMap> GoldlockService::getGoldlockShareUrl(const std::optional<QString>& date,
                                                        const std::optional<QString>& bondNum, qint64 branchId,
                                                        const QString& kind) {
    ApiUrl url(session::baseApiUrl());
    url.path(QStringLiteral("/default/get-gold-lock-share-url"));
    // Just one of the two is sent. With kSingle and no number the query still starts with an empty
    // "bond_num", and the date is not used in its place.
    if (kind == kSingle) url.query("bond_num", textOrEmpty(bondNum));
    else url.query("date", textOrEmpty(date));
    // Unlike printing, sharing has one path for both kinds, so the kind itself travels as "type",
    // and the branch goes with either.
    url.query("branch_id", branchId).query("type", kind);
    // Labelled as JSON, right after "Accept", though it carries no body.
    return ServerAccess::instance()
        .sendRaw("GET", url, OutgoingBody{"application/json", {}, true})
        .then([](const RawReply& reply) {
            // sendRaw gives a raw reply, which has to become a result map before linkAnswer can
            // test its status and read the body.
            return answers::linkAnswer(ServerAccess::toResultMap(reply), {"url", "code", "expires_at"});
        });
}
