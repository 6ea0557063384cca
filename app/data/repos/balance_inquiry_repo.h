#pragma once
// Decodes the balance inquiry's answer: adds "result" (BalanceInquiryResult) to the service's map
// when "status" is true; any decoding failure marks the map failed with "SomeThing Went Wrong".
#include <QFuture>
#include <memory>

#include "data/models/balance_inquiry.h"
#include "data/services/balance_inquiry_service.h"

class BalanceInquiryRepo {
public:
    explicit BalanceInquiryRepo(std::shared_ptr<BalanceInquiryService> service) : _service(std::move(service)) {}

    QFuture<ResultMap> getBalanceInquiry(const QString& accountId, qint64 branchId, const QString& currencyId,
                                         const QString& currencyType);

private:
    std::shared_ptr<BalanceInquiryService> _service;
};
