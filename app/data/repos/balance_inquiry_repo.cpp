/*
 * Passes the inquiry to the service and decodes a successful answer in the continuation, where
 * exceptions are caught and turned into a failed map.
 */
#include "data/repos/balance_inquiry_repo.h"

QFuture<ResultMap> BalanceInquiryRepo::getBalanceInquiry(const QString& accountId, qint64 branchId,
                                                         const QString& currencyId, const QString& currencyType) {
    return _service->getBalanceInquiry(accountId, branchId, currencyId, currencyType).then([](ResultMap map) {
        if (!result::ok(map)) return map;
        try {
            const auto bytes = result::body(map);
            // Thrown into the catch below, so an answer without a body ends the same way as one
            // that cannot be decoded.
            if (!bytes) throw std::runtime_error("res");
            map.insert(QStringLiteral("result"), QVariant::fromValue(json::decode<BalanceInquiryResult>(*bytes)));
        } catch (...) {
            result::markFailed(map);
        }
        return map;
    });
}
