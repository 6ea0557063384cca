#pragma once
// The state holder behind each invoice screen, for all six kinds. Each operation emits its loading
// state at once, starts the repository call and returns; the answer brings the success or error
// state. It owns the current invoice form and releases it exactly once.
//
// Forms are replaced safely: page, show, new and source lookup build the new form first and release
// the old one only when the new one is ready; an empty or unreadable answer leaves the previous
// form current. Each of these four carries a sequence number, and an answer overtaken by a later one
// of them is dropped, so a late page answer never replaces the blank invoice the user is typing into.
//
// The holder also knows which source invoice the current form belongs to (returns): a loaded form
// the number its rows carry, a form a lookup filled the number looked up, a new form none. An update
// sends that number; a store sends it only for the form a lookup filled, until that form is stored.
// Stores and updates are of the current form. A closed holder sends nothing.
#include <memory>
#include <optional>

#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "business_logic/cubit/sale/sale_state.h"
#include "data/repos/sale_repo.h"
#include "platform/cubit.h"

class SaleCubit : public Cubit<SaleState> {
    Q_OBJECT
public:
    explicit SaleCubit(std::shared_ptr<SaleRepo> repo, QObject* parent = nullptr);
    ~SaleCubit() override;

    void initSales(qint64 defBranch);
    void getSales(qint64 defBranch, const QString& ordering, qint64 page, const std::optional<QString>& sliderMode);
    void showSale(const QString& bondNum, qint64 defBranch, const std::optional<QString>& sliderMode);
    // Synchronous: the blank invoice is current and announced when this returns.
    void createNewSale(qint64 defBranch, std::optional<qint64> staffUserId);
    void storeSale(const Json& payload);
    void updateSale(const Json& payload);
    void deleteSale(const QString& bondNum);
    void printSale(const QString& bondNum, qint64 branchId, qint64 docType, std::optional<qint64> paymentMethod,
                   std::optional<qint64> paymentType);
    void getSalesShareUrl(const QString& bondNum, qint64 branchId, std::optional<qint64> paymentMethod,
                          std::optional<qint64> paymentType);
    void fetchFromSalesInvoice(qint64 branchId, const QString& sourceInvoiceNum);
    void fetchFromPurchasesInvoice(qint64 branchId, const QString& sourceInvoiceNum);
    void toggleReadOnly(bool readOnly);
    // Brings back the invoice as the last page or show loaded it (what was typed since dropped): a
    // new form from the rows kept then, emitted as ShowSaleSuccess. False when none was loaded.
    bool restoreLoaded();

    // Releases the current form's controllers (a released form is left alone).
    void disposeControllers();
    // Releases and forgets the current form, then stops all emissions.
    void close() override;

    const SaleInvoiceDataPtr& currentInvoice() const { return _currentInvoice; }
    // The source invoice a lookup filled the current form from, until that form is stored; "" else.
    QString lookedUpSource() const { return _storeCarriesSource ? _currentSource : QString(); }
    SaleCalculationCubit& calculationCubit() { return _calculationCubit; }
    SaleRepo& saleRepo() { return *_saleRepo; }

private:
    // A new sequence number for an operation that would replace the form.
    quint64 nextFormRequest() { return ++_formRequest; }
    // Whether an answer for that number may still be handled.
    bool isCurrent(quint64 request) const { return !isClosed() && request == _formRequest; }
    // Makes next the current form, linked to the source invoice `source` ("" for none), and only
    // then releases the previous one. `storeCarriesSource`: a store of this form sends the source.
    void replaceForm(const SaleInvoiceDataPtr& next, const QString& source, bool storeCarriesSource);
    // Builds a form from rows and computes its totals from the server's invoice total; the half-built
    // form is released when anything fails.
    SaleInvoiceDataPtr buildLoadedForm(const SaleList& rows);
    // A lookup of the source invoice numbered sourceInvoiceNum: its rows become a new return linked to it.
    void fetchSource(QFuture<ResultMap> lookup, const QString& sourceInvoiceNum);

    // The result step shared by the asynchronous operations: "status" must be a boolean; true runs
    // onSuccess, false emits Error with "msg"; any failure emits Error with the fixed text.
    template <class Error, class Success>
    void handle(const ResultMap& map, Success&& onSuccess);

    std::shared_ptr<SaleRepo> _saleRepo;
    SaleCalculationCubit _calculationCubit;
    SaleInvoiceDataPtr _currentInvoice;
    QString _currentSource;
    bool _storeCarriesSource = false;
    quint64 _formRequest = 0;
    SaleList _loadedRows;  // the rows of the last page or show, as they came
};
