#include "data/repos/balance_inquiry_repo.h"

QFuture<ResultMap> BalanceInquiryRepo::getBalanceInquiry(const QString& accountId, qint64 branchId,
                                                         const QString& currencyId, const QString& currencyType) {
    return _service->getBalanceInquiry(accountId, branchId, currencyId, currencyType).then([](ResultMap map) {
        if (!result::ok(map)) return map;
        try {
            const QVariant res = map.value(QStringLiteral("res"));
            if (res.typeId() != QMetaType::QString) throw std::runtime_error("res");
            map.insert(QStringLiteral("result"),
                       QVariant::fromValue(json::decode<BalanceInquiryResult>(res.toString())));
        } catch (...) {
            result::markFailed(map);
        }
        return map;
    });
}
