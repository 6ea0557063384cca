#pragma once
// What the invoice repository calls on whichever of the six invoice services its route chose.
// Every operation completes with a result map ("status", and "res" or "msg"), never with an error.
// A service keeps nothing between calls: what an operation needs comes with its arguments.
#include <QFuture>
#include <QStringList>
#include <optional>

#include "enum/invoice.h"
#include "platform/json_text.h"
#include "platform/result_map.h"

class InvoiceServiceContract {
public:
    virtual ~InvoiceServiceContract() = default;

    // The kind of invoice this service serves.
    virtual InvoiceKind kind() const = 0;

    // The form's lists for a branch: "res" holds the init answer.
    virtual QFuture<ResultMap> initSales(qint64 defBranch) = 0;
    // One page (one invoice) of the list: "res" holds an object whose "data" is the invoice's rows.
    virtual QFuture<ResultMap> getSales(qint64 defBranch, const QString& ordering, qint64 page,
                                        const std::optional<QString>& sliderMode) = 0;
    // One invoice by number: "res" holds the list of its rows.
    virtual QFuture<ResultMap> showSale(const QString& bondNum, qint64 defBranch,
                                        const std::optional<QString>& sliderMode) = 0;
    // A new invoice; "res" holds the answer with the new "bond_num". `sourceInvoiceNum` is the number
    // of the invoice a return is made from ("" for none); the return kinds put it on their rows.
    virtual QFuture<ResultMap> storeSale(const Json& payload, const QString& sourceInvoiceNum = {}) = 0;
    // Changes the invoice numbered by the payload's first row ("val"[0]["bond_num"]); the source
    // invoice number as for storeSale.
    virtual QFuture<ResultMap> updateSale(const Json& payload, const QString& sourceInvoiceNum = {}) = 0;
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
    // The return kinds: the invoice a return is made from, by branch and number ("res" holds the
    // answer). The other kinds have no such lookup: they answer a failure and send nothing.
    virtual QFuture<ResultMap> lookUpSourceInvoice(qint64 branchId, const QString& invoiceNum) = 0;
};
