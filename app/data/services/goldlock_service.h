#pragma once
// The gold-lock requests: reference data, a page of locks, the locks of one day, store, update and
// delete of one lock, and the signed print and share links of one lock ("single") or of a day (any
// other kind, "daily" in practice). Stateless: base URL and token are read at each request; bond
// numbers go out as path segments, every other value as a query component.
#include <QFuture>
#include <QString>
#include <optional>

#include "platform/json_text.h"
#include "platform/result_map.h"

// The operations are virtual so that a page can be pictured (the gallery) with answers of its own.
class GoldlockService {
public:
    static inline const QString kSingle = QStringLiteral("single");
    static inline const QString kDaily = QStringLiteral("daily");

    virtual ~GoldlockService() = default;

    virtual QFuture<ResultMap> initGoldlock(qint64 defBranch);
    virtual QFuture<ResultMap> getGoldlocks(qint64 defBranch, const QString& ordering, qint64 page);
    virtual QFuture<ResultMap> showGoldlock(const QString& date, qint64 branchId);
    virtual QFuture<ResultMap> storeGoldlock(const Json& body);
    // PUT to the lock named by the body's "close_gold_bond_num", with the same body.
    virtual QFuture<ResultMap> updateGoldlock(const Json& body);
    virtual QFuture<ResultMap> deleteGoldlock(const QString& bondNum);
    // "status" true with "url" and "view_url" ("" when absent or null).
    virtual QFuture<ResultMap> printGoldlock(const std::optional<QString>& date, const std::optional<QString>& bondNum,
                                     qint64 branchId, const QString& kind);
    // "status" true with "url", "code" and "expires_at"; labelled JSON right after "Accept".
    virtual QFuture<ResultMap> getGoldlockShareUrl(const std::optional<QString>& date, const std::optional<QString>& bondNum,
                                           qint64 branchId, const QString& kind);
};
