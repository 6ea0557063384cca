#pragma once
// The VAT declarations of the tenant: one at a time per branch (0 for all branches), the amounts of
// a period computed by the server, store, update and delete. A refused answer gives "خطأ" (store
// and update pass on the server's "message"); a request that fails on its own, or an answer of the
// wrong shape, gives "SomeThing Went Wrong".
#include <QFuture>
#include <optional>

#include "data/models/value_added_tax.h"
#include "platform/result_map.h"

class ValueAddedTaxService {
public:
    virtual ~ValueAddedTaxService() = default;

    // "vat": the ValueAddedTax, or an invalid QVariant when the answer has none (or one without
    // "id"); "total_count" and "current_position" (qint64, 0 when missing).
    virtual QFuture<ResultMap> index(qint64 branchId, std::optional<qint64> lastId, const QString& orderingDirection);
    // "status" true followed by every key of the answer in its order (an answer "status" replaces
    // the true). Numbers and texts become their text form (QString: amounts stay exact), booleans
    // bool, null an invalid QVariant, lists and objects a Json.
    virtual QFuture<ResultMap> getTaxValue(qint64 branchId, const QString& dateFrom, const QString& dateTo);
    // "vat": the stored ValueAddedTax.
    virtual QFuture<ResultMap> store(const ValueAddedTax& vat);
    virtual QFuture<ResultMap> update(const ValueAddedTax& vat);
    // "status" only.
    virtual QFuture<ResultMap> destroy(const QString& id);
};
