#pragma once
// The balance inquiry's endpoint: a GET to the tenant's base URL, read at each call, with the
// signed-in user's token; every value goes out encoded as a query component, an empty one as "key=".
#include <QFuture>
#include <QString>

#include "platform/result_map.h"

class BalanceInquiryService {
public:
    // GET /default/account-balance-inquiry. currencyType: "" any, "-1" cash, "0" gold, "3" silver.
    QFuture<ResultMap> getBalanceInquiry(const QString& accountId, qint64 branchId, const QString& currencyId,
                                         const QString& currencyType);

private:
    static QString _baseApiUrl();
};
