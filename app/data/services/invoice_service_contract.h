#pragma once
// What the invoice repository calls on whichever of the six invoice services its route chose.
// Every operation completes with a result map ("status", and "res" or "msg"), never with an error.
#include <QFuture>
#include <QStringList>
#include <optional>

#include "platform/json_text.h"
#include "platform/result_map.h"

class InvoiceServiceContract {
public:
    virtual ~InvoiceServiceContract() = default;

    // The form's lists for a branch: "res" holds the init answer.
    virtual QFuture<ResultMap> initSales(qint64 defBranch) = 0;
    // One page (one invoice) of the list: "res" holds an object whose "data" is the invoice's rows.
    virtual QFuture<ResultMap> getSales(qint64 defBranch, const QString& ordering, qint64 page,
                                        const std::optional<QString>& sliderMode) = 0;
    // One invoice by number: "res" holds the list of its rows.
    virtual QFuture<ResultMap> showSale(const QString& bondNum, qint64 defBranch,
                                        const std::optional<QString>& sliderMode) = 0;
    // A new invoice; "res" holds the answer with the new "bond_num".
    virtual QFuture<ResultMap> storeSale(const Json& payload) = 0;
    // Changes the invoice numbered by the payload's first row ("val"[0]["bond_num"]).
    virtual QFuture<ResultMap> updateSale(const Json& payload) = 0;
    virtual QFuture<ResultMap> deleteSale(const QString& bondNum) = 0;
    // A signed print link: "url" and "view_url" instead of "res".
    virtual QFuture<ResultMap> printSale(const QString& bondNum, qint64 branchId, qint64 docType,
                                         std::optional<qint64> paymentMethod, std::optional<qint64> paymentType,
                                         qint64 printWithoutHeader, qint64 printGroupedItems,
                                         qint64 printWithBackground) = 0;
    // A share link: "url", "code" and "expires_at" instead of "res".
    virtual QFuture<ResultMap> getSalesShareUrl(const QString& bondNum, qint64 branchId, qint64 docType,
                                                std::optional<qint64> paymentMethod,
                                                std::optional<qint64> paymentType, qint64 printWithoutHeader,
                                                qint64 printGroupedItems, qint64 printWithBackground) = 0;
    // Saves the product columns hidden on this tenant.
    virtual QFuture<ResultMap> changeClosedColumns(const QStringList& closedColumns) = 0;

    // The screen started a new invoice: a return service forgets the source invoice it looked up,
    // so that the new invoice is not linked to it. The other kinds remember nothing.
    virtual void forgetSourceInvoice() {}
};
