#pragma once
// The one implementation of the invoice requests. The six kinds differ only by data: their word
// (the path prefix "/default/<word>"), how their rows are rewritten for the server, whether they look
// up a source invoice, and the two ways the sales kind answers differently from the other five.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "data/services/invoice_service_contract.h"
#include "enum/invoice.h"

// One rewrite step applied to every row of a store or update payload.
struct RowStep {
    enum Kind {
        Rename,         // from → to: `to` added last with from's value unless present; `from` removed always
        Copy,           // as Rename, but `from` stays
        AddWhenAbsent,  // `to` added last with the kind's row value when the row lacks it
        BranchCopy,     // "def_branch" added last with the kind's row value when that is given and the row lacks it
    };
    Kind kind;
    const char* from;
    const char* to;
};

struct InvoiceKindData {
    InvoiceKind kind;
    QString word;
    // The sales kind sends each request itself: its share and column-settings requests carry
    // "Content-Type" second, its store answer is passed on as it came and its column-settings answer
    // becomes a message. The five others add "bondNum" to a store or settings answer.
    bool salesStyle = false;
    // What AddWhenAbsent and BranchCopy write: the looked-up source invoice number, or the
    // payload's top-level "def_branch".
    enum class RowValue { None, SourceInvoice, TopLevelBranch } rowValue = RowValue::None;
    std::vector<RowStep> rowSteps;
    // "/default/sales-back/fetch-sales-invoice-data" for the return kinds, else "".
    QString sourceLookupPath;

    static const InvoiceKindData& of(InvoiceKind kind);
};

// Stateless: every request is built from its arguments and the session of the moment, and every
// answer is passed on as the one result map of that request.
class InvoiceService : public InvoiceServiceContract {
public:
    explicit InvoiceService(InvoiceKind kind);

    InvoiceKind kind() const override { return _data.kind; }

    QFuture<ResultMap> initSales(qint64 defBranch) override;
    QFuture<ResultMap> getSales(qint64 defBranch, const QString& ordering, qint64 page,
                                const std::optional<QString>& sliderMode) override;
    QFuture<ResultMap> showSale(const QString& bondNum, qint64 defBranch,
                                const std::optional<QString>& sliderMode) override;
    QFuture<ResultMap> storeSale(const Json& payload, const QString& sourceInvoiceNum = {}) override;
    QFuture<ResultMap> updateSale(const Json& payload, const QString& sourceInvoiceNum = {}) override;
    QFuture<ResultMap> deleteSale(const QString& bondNum) override;
    QFuture<ResultMap> printSale(const QString& bondNum, qint64 branchId, qint64 docType,
                                 std::optional<qint64> paymentMethod, std::optional<qint64> paymentType,
                                 qint64 printWithoutHeader, qint64 printGroupedItems,
                                 qint64 printWithBackground) override;
    QFuture<ResultMap> getSalesShareUrl(const QString& bondNum, qint64 branchId, qint64 docType,
                                        std::optional<qint64> paymentMethod, std::optional<qint64> paymentType,
                                        qint64 printWithoutHeader, qint64 printGroupedItems,
                                        qint64 printWithBackground) override;
    QFuture<ResultMap> changeClosedColumns(const QStringList& closedColumns) override;
    // GET of the kind's source lookup path + "/" + branch + "/" + number; a failure without a request
    // for the kinds that have no lookup.
    QFuture<ResultMap> lookUpSourceInvoice(qint64 branchId, const QString& invoiceNum) override;

    // The payload as this kind sends it: copies of the payload and its rows, the caller's untouched.
    // `sourceInvoiceNum` is what the return kinds add to their rows.
    Json rewritePayload(const Json& payload, const QString& sourceInvoiceNum) const;

private:
    QString prefixUrl() const;
    QString printUrl(const QString& endpoint, const QString& bondNum, qint64 branchId, qint64 docType,
                     std::optional<qint64> paymentMethod, std::optional<qint64> paymentType,
                     qint64 printWithoutHeader, qint64 printGroupedItems, qint64 printWithBackground) const;

    const InvoiceKindData& _data;
};

// The service of a kind, as the routes build them.
std::shared_ptr<InvoiceServiceContract> makeInvoiceService(InvoiceKind kind);
