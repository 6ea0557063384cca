#pragma once
// The one repository of the six invoice kinds: forwards each operation to the invoice service that
// the route chose and decodes its answer into models, added to the same result map. It never fails
// to its caller: a decoding failure becomes "status" false with the fixed text. Like the services it
// keeps nothing between calls.
#include <QFuture>
#include <QStringList>
#include <memory>
#include <optional>

#include "data/models/account_guide.h"
#include "data/models/currency.h"
#include "data/models/item_card.h"
#include "data/models/sale.h"
#include "data/models/sale_setting.h"
#include "data/models/user.h"
#include "data/repos/branch_repo.h"
#include "data/services/invoice_service_contract.h"

using AccountGuideList = QList<AccountGuide>;
using UserList = QList<User>;
using CurrencyList = QList<Currency>;

class SaleRepo {
public:
    explicit SaleRepo(std::shared_ptr<InvoiceServiceContract> service) : _service(std::move(service)) {}

    // Adds "salesSettings", "branches", "accountGuides", "itemCards", "staff", "currencies",
    // "definitionPayMethods" (QStringList), "salesMobileClosedColumns" (QStringList) and "rawJson" (Json).
    QFuture<ResultMap> initSales(qint64 defBranch);
    // Adds "sales": the rows of the one invoice on that page (empty when the page has none).
    QFuture<ResultMap> getSales(qint64 defBranch, const QString& ordering, qint64 page,
                                const std::optional<QString>& sliderMode);
    // Adds "sales": the rows of that invoice.
    QFuture<ResultMap> showSale(const QString& bondNum, qint64 defBranch, const std::optional<QString>& sliderMode);
    // Adds "bondNum": the new invoice's number, "" when the answer has none. `sourceInvoiceNum`: the
    // invoice a return is made from, "" for none (the return kinds send it on their rows).
    QFuture<ResultMap> storeSale(const Json& payload, const QString& sourceInvoiceNum = {});
    QFuture<ResultMap> updateSale(const Json& payload, const QString& sourceInvoiceNum = {});
    QFuture<ResultMap> deleteSale(const QString& bondNum);
    // Adds "printUrl" and "printViewUrl" from the service's "url" and "view_url".
    QFuture<ResultMap> printSale(const QString& bondNum, qint64 branchId, qint64 docType,
                                 std::optional<qint64> paymentMethod, std::optional<qint64> paymentType);
    // The service's "url", "code" and "expires_at", unchanged.
    QFuture<ResultMap> getSalesShareUrl(const QString& bondNum, qint64 branchId, std::optional<qint64> paymentMethod,
                                        std::optional<qint64> paymentType);
    QFuture<ResultMap> changeClosedColumns(const QStringList& closedColumns);
    // Source-invoice lookups of the two return kinds, chosen by the service's kind: add "sales",
    // "parent_account_guide_name" and "parent_account_guide_total_code". On a repository of another
    // kind they answer with a fixed message and send nothing.
    QFuture<ResultMap> fetchFromSalesInvoice(qint64 branchId, const QString& sourceInvoiceNum);
    QFuture<ResultMap> fetchFromPurchasesInvoice(qint64 branchId, const QString& sourceInvoiceNum);

    // The hidden product-column keys in any of the shapes the server sends (a list, an object of
    // flags, either written as JSON text); never fails.
    static QStringList parseClosedColumns(const json::Value& value);

private:
    std::shared_ptr<InvoiceServiceContract> _service;
};
