#pragma once
// The tenant's customer and supplier accounts (entries of the chart of accounts). Results carry
// decoded values instead of "res"; a refused answer gives "خطأ" (or the server's message where the
// operation reads one); a request that fails on its own gives "SomeThing Went Wrong".
#include <QFuture>
#include <QList>
#include <optional>

#include "data/models/account_guide.h"
#include "platform/json_text.h"
#include "platform/result_map.h"

using AccountGuideList = QList<AccountGuide>;

class QuickAddCustomerService {
public:
    virtual ~QuickAddCustomerService() = default;

    struct IndexOptions {
        std::optional<QString> customerId;
        std::optional<QString> filterKey;  // the filter is sent only with a key
        std::optional<QString> filterVal;
    };
    // One account of the browser: "accountGuide" (AccountGuide, or an invalid QVariant when none),
    // "customerId" (the text form of "customer_id", or an invalid QVariant), "total_count" and
    // "current_position" (qint64, 0 when missing).
    virtual QFuture<ResultMap> index(bool isSupplier, const QString& ordering, const IndexOptions& options = {});

    // "results": AccountGuideList.
    virtual QFuture<ResultMap> search(bool isSupplier, const QString& text);

    // "status" true followed by every key of the answer in its order (an answer "status" replaces
    // the true). Texts become QString, whole numbers qint64, other numbers double, booleans bool,
    // null an invalid QVariant, lists and objects a Json.
    virtual QFuture<ResultMap> init(qint64 defBranch, bool isSupplier);

    struct StoreArgs {
        QString code;
        bool isSupplier = false;
        Json jsonArr = Json::object();  // sent as "json_arr" only when it has entries
        qint64 levelNum = 0;
        QString nameA;
        QString nameE;      // sent only when not empty
        qint64 parentId = 0;
        QString taxNumber;  // sent only when not empty
    };
    // "accountGuide": the new AccountGuide.
    virtual QFuture<ResultMap> store(const StoreArgs& args);

    // "accountGuide": the changed AccountGuide. "json_arr" goes when it has entries, or always with
    // sendEmptyDetails (an account whose details are all cleared sends {}).
    virtual QFuture<ResultMap> update(const QString& id, const Json& jsonArr, const QString& nameA,
                                      const QString& nameE, const QString& taxNumber, bool sendEmptyDetails = false);

    // "status" only.
    virtual QFuture<ResultMap> destroy(const QString& id);

    // The store body, keys in the server's order.
    static Json storeBody(const StoreArgs& args);
    static Json updateBody(const Json& jsonArr, const QString& nameA, const QString& nameE, const QString& taxNumber,
                           bool sendEmptyDetails = false);
};
