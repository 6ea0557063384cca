/*
 * Sends the four inquiry values as the query of one GET and returns the result map undecoded, so
 * reading the balance is left to the caller. No value is checked or left out here, not even an
 * empty one.
 */
#include "data/services/balance_inquiry_service.h"

#include "data/services/session_access.h"
#include "platform/server_access.h"

QString BalanceInquiryService::_baseApiUrl() { return session::baseApiUrl(); }

QFuture<ResultMap> BalanceInquiryService::getBalanceInquiry(const QString& accountId, qint64 branchId,
                                                            const QString& currencyId, const QString& currencyType) {
    ApiUrl url(_baseApiUrl());
    url.path(QStringLiteral("/default/account-balance-inquiry"))
        .query(QStringLiteral("account_id"), accountId)
        .query(QStringLiteral("branch_id"), branchId)
        .query(QStringLiteral("currency_id"), currencyId)
        .query(QStringLiteral("currency_type"), currencyType);
    return ServerAccess::instance().get(url);
}
