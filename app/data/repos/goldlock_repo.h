#pragma once
// Sits on the gold-lock service and turns its answers into records, added to the same result map.
// Never fails to its caller: a decoding failure becomes "status" false with the fixed text.
#include <QFuture>
#include <memory>
#include <optional>

#include "data/models/gold_lock.h"
#include "data/repos/branch_repo.h"
#include "data/services/goldlock_service.h"

class GoldlockRepo {
public:
    explicit GoldlockRepo(std::shared_ptr<GoldlockService> service = std::make_shared<GoldlockService>())
        : _service(std::move(service)) {}

    // Adds "itemCards" (QList<ItemCard>, from "itemCards"), "accountGuides" (QList<AccountGuide>, from
    // "accounts") and "branches" (QList<Branch>); all three lists must be there.
    QFuture<ResultMap> initGoldlocks(qint64 defBranch);
    // Adds "goldlocks" (GoldLockList) from the answer's "data".
    QFuture<ResultMap> getGoldlocks(qint64 defBranch, const QString& ordering, qint64 page);
    // Adds "goldlocks" from the answer itself, an array.
    QFuture<ResultMap> showGoldlock(const QString& date, qint64 branchId);
    // Adds "bondNum": the answer's "bond_num" as text, "" when absent or null.
    QFuture<ResultMap> storeGoldlock(const Json& body);
    QFuture<ResultMap> updateGoldlock(const Json& body);
    QFuture<ResultMap> deleteGoldlock(const QString& bondNum);
    // Adds "printUrl" and "printViewUrl" from "url" and "view_url".
    QFuture<ResultMap> printGoldlock(const std::optional<QString>& date, const std::optional<QString>& bondNum,
                                     qint64 branchId, const QString& kind);
    // The service's map unchanged.
    QFuture<ResultMap> getGoldlockShareUrl(const std::optional<QString>& date, const std::optional<QString>& bondNum,
                                           qint64 branchId, const QString& kind);

private:
    std::shared_ptr<GoldlockService> _service;
};
