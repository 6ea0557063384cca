#pragma once
// Turns the voucher service's answers into models, added to the same result map. Never fails to its
// caller: a decoding failure becomes "status" false with "SomeThing Went Wrong". Keeps nothing.
#include <QFuture>
#include <QStringList>
#include <memory>
#include <optional>

#include "data/models/sanad.h"
#include "data/services/sanad_service.h"

class SanadRepo {
public:
    explicit SanadRepo(std::shared_ptr<SanadService> service) : _service(std::move(service)) {}
    SanadService& service() const { return *_service; }

    // Adds "branches", "accountGuides", "currencies", "definitionPayMethods" (QStringList) and
    // "sanadMobileClosedColumns" (QStringList). Any missing or malformed part fails the whole init.
    QFuture<ResultMap> initSanads(qint64 defBranch);
    // Adds "sanads": the rows of the one voucher on that page (empty past the end).
    QFuture<ResultMap> getSanads(qint64 defBranch, const std::optional<QString>& sliderMode, const QString& ordering,
                                 qint64 page);
    // Adds "sanads": the rows of that voucher.
    QFuture<ResultMap> showSanad(const QString& bondNum, qint64 defBranch, const std::optional<QString>& sliderMode);
    // Adds "bondNum": the new voucher's number, "" when the answer has none.
    QFuture<ResultMap> storeSanad(const Json& payload);
    // The voucher numbered bondNum takes the payload.
    QFuture<ResultMap> updateSanad(const Json& payload, const QString& bondNum);
    QFuture<ResultMap> deleteSanad(const QString& bondNum);
    // Adds "printUrl" and "printViewUrl".
    QFuture<ResultMap> printSanad(const QString& bondNum, qint64 branchId);
    // The service's "url", "code" and "expires_at", unchanged.
    QFuture<ResultMap> getSanadShareUrl(const QString& bondNum, qint64 branchId);
    QFuture<ResultMap> changeClosedColumns(const QStringList& closedColumns);

private:
    std::shared_ptr<SanadService> _service;
};
