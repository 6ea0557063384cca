/*
 * Runs the requests of an invoice screen: each one emits its loading state, calls the repository
 * and turns the answer map into a success or error state through handle. Page, show, new and
 * source lookup draw their numbers from one shared counter, so starting one makes the pending
 * answers of the others stale; the remaining requests only check that the holder is still open. A
 * form is built completely before replaceForm makes it current, and the success state follows, so
 * a listener already finds it in currentInvoice. The rows of the last page or show are kept for
 * restoreLoaded, which needs no request.
 */
#include "business_logic/cubit/sale/sale_cubit.h"

#include <stdexcept>

#include "business_logic/cubit/result_step.h"
#include "core/date_text.h"
#include "platform/continuation.h"
#include "platform/localization.h"

namespace {

using result_step::textEntry;

// The source invoice a loaded return was made from, as its rows carry it; "" for none.
QString sourceOfRows(const SaleList& rows) {
    // Only the first row is asked, and its sales number wins over its purchases number when both
    // are filled.
    if (rows.isEmpty()) return {};
    const Sale& first = rows.first();
    return first.salesInvoiceNum.isEmpty() ? first.purchasesInvoiceNum : first.salesInvoiceNum;
}

// A list entry that may be absent or null (the source lookups): empty then.
SaleList optionalRows(const ResultMap& map) {
    // Only a missing or null entry counts as no rows here; any other value goes through
    // result::entry, like the rows of a page or show.
    const QVariant v = map.value(QStringLiteral("sales"));
    if (!v.isValid() || v.isNull()) return {};
    return result::entry<SaleList>(map, QStringLiteral("sales"));
}

}  // namespace

SaleCubit::SaleCubit(std::shared_ptr<SaleRepo> repo, QObject* parent)
    : Cubit(std::make_shared<SaleInitial>(), parent), _saleRepo(std::move(repo)) {}

// Does nothing more after close(), which has already forgotten the form.
SaleCubit::~SaleCubit() { disposeControllers(); }

template <class Error, class Success>
void SaleCubit::handle(const ResultMap& map, Success&& onSuccess) {
    // The caller names Error, as in handle<SaleError>, and Success is deduced. Because onSuccess
    // runs inside the shared step, an exception thrown while entries are read or a form is built
    // becomes an Error state instead of leaving the continuation.
    result_step::handle(map, [this](const QString& message) { emitNew<Error>(message); }, std::forward<Success>(onSuccess));
}

void SaleCubit::replaceForm(const SaleInvoiceDataPtr& next, const QString& source, bool storeCarriesSource) {
    _currentSource = source;
    _storeCarriesSource = storeCarriesSource;
    // The member is switched first, so currentInvoice never returns the form being released. The
    // release is explicit because an emitted state may still share the old form, and dropping this
    // pointer would then not end it. The comparison keeps a form that is passed in again from
    // being released while current.
    SaleInvoiceDataPtr previous = std::exchange(_currentInvoice, next);
    if (previous && previous != next) previous->dispose();
}

SaleInvoiceDataPtr SaleCubit::buildLoadedForm(const SaleList& rows) {
    // Built outside the try: if fromSales throws there is no form to release yet. Once it exists,
    // only this function knows it, and disposeControllers reaches just the current form, so the
    // catch has to release it.
    SaleInvoiceDataPtr form = SaleInvoiceData::fromSales(rows);
    try {
        // The server's invoice total stays; discount, net, VAT, grand total and statistics follow it.
        _calculationCubit.calculateTotalsStatistics(true, *form);
    } catch (...) {
        form->dispose();
        throw;
    }
    return form;
}

void SaleCubit::initSales(qint64 defBranch) {
    if (isClosed()) return;
    emitNew<InitSaleLoading>();
    thenWhileAlive(this, _saleRepo->initSales(defBranch), [this](const ResultMap& map) {
        if (isClosed()) return;
        handle<InitSaleError>(map, [&] {
            // Filled locally and emitted only after the last entry was read, so a failing entry
            // gives InitSaleError and never a half-filled success.
            InitSaleInvoiceData data;
            data.salesSettings = result::entry<SaleSettingList>(map, QStringLiteral("salesSettings"));
            data.branches = result::entry<BranchList>(map, QStringLiteral("branches"));
            data.accountGuides = result::entry<AccountGuideList>(map, QStringLiteral("accountGuides"));
            data.itemCards = result::entry<ItemCardList>(map, QStringLiteral("itemCards"));
            data.staff = result::entry<UserList>(map, QStringLiteral("staff"));
            data.currencies = result::entry<CurrencyList>(map, QStringLiteral("currencies"));
            data.definitionPayMethods = result::entry<QStringList>(map, QStringLiteral("definitionPayMethods"));
            data.salesMobileClosedColumns = result::entry<QStringList>(map, QStringLiteral("salesMobileClosedColumns"));
            // Optional: absent or null leaves data.rawJson at its default, while a value of
            // another type, or JSON that is not an object, fails the whole answer.
            const QVariant raw = map.value(QStringLiteral("rawJson"));
            if (raw.isValid() && !raw.isNull()) {
                // The type is compared first because QVariant::value would return a default-built
                // Json on a mismatch instead of failing.
                if (raw.metaType() != QMetaType::fromType<Json>()) throw std::runtime_error("rawJson");
                const Json answer = raw.value<Json>();
                if (!answer.is_object()) throw std::runtime_error("rawJson");
                data.rawJson = answer;
            }
            emitNew<InitSaleSuccess>(std::move(data));
        });
    });
}

void SaleCubit::getSales(qint64 defBranch, const QString& ordering, qint64 page,
                         const std::optional<QString>& sliderMode) {
    if (isClosed()) return;
    emitNew<SaleLoading>();
    // Taken when the request starts, not when it is answered. If this page gets 4 and a show then
    // gets 5, answer 4 is dropped without any state, even when it arrives last.
    const quint64 request = nextFormRequest();
    thenWhileAlive(this, _saleRepo->getSales(defBranch, ordering, page, sliderMode), [this, request](const ResultMap& map) {
        if (!isCurrent(request)) return;
        handle<SaleError>(map, [&] {
            const SaleList rows = result::entry<SaleList>(map, QStringLiteral("sales"));
            // An empty page is not an error: the current form, its source and _loadedRows all stay
            // as they were.
            if (rows.isEmpty()) return emitNew<SaleEmpty>(tx(QStringLiteral("sale.no_invoices")));
            const SaleInvoiceDataPtr form = buildLoadedForm(rows);
            replaceForm(form, sourceOfRows(rows), false);
            // Kept only once the form was built, so restoreLoaded does not inherit rows that
            // failed here.
            _loadedRows = rows;
            emitNew<SaleSuccess>(form);
        });
    });
}

void SaleCubit::showSale(const QString& bondNum, qint64 defBranch, const std::optional<QString>& sliderMode) {
    if (isClosed()) return;
    emitNew<ShowSaleLoading>();
    const quint64 request = nextFormRequest();
    thenWhileAlive(this, _saleRepo->showSale(bondNum, defBranch, sliderMode), [this, request](const ResultMap& map) {
        if (!isCurrent(request)) return;
        handle<ShowSaleError>(map, [&] {
            // An empty list cannot be built into a form: fromSales refuses it and the error follows.
            const SaleList rows = result::entry<SaleList>(map, QStringLiteral("sales"));
            const SaleInvoiceDataPtr form = buildLoadedForm(rows);
            replaceForm(form, sourceOfRows(rows), false);
            _loadedRows = rows;
            emitNew<ShowSaleSuccess>(form);
        });
    });
}

bool SaleCubit::restoreLoaded() {
    // _loadedRows outlives createNewSale and the source lookups, so the last loaded invoice can
    // come back after either of them.
    if (isClosed() || _loadedRows.isEmpty()) return false;
    SaleInvoiceDataPtr form;
    try {
        form = buildLoadedForm(_loadedRows);
    } catch (...) {
        // No handle surrounds this call, so the failure is caught here: the current form stays and
        // no state is emitted.
        return false;
    }
    replaceForm(form, sourceOfRows(_loadedRows), false);
    emitNew<ShowSaleSuccess>(form);
    return true;
}

void SaleCubit::createNewSale(qint64 defBranch, std::optional<qint64> staffUserId) {
    if (isClosed()) return;  // a closed holder owns no form any more
    emitNew<CreateNewSaleLoading>();
    // The number itself is not needed, as no answer is awaited; raising the counter makes pending
    // page, show and lookup answers stale, so they cannot replace the blank form.
    nextFormRequest();
    try {
        // A new invoice is not linked to a source invoice looked up for an earlier one.
        const SaleInvoiceDataPtr form =
            SaleInvoiceData::fromSales({Sale::empty({.branchCodeId = defBranch, .paymentType = 1, .staffUserId = staffUserId})});
        replaceForm(form, QString(), false);
        emitNew<CreateNewSaleSuccess>(form);
    } catch (...) {
        emitNew<CreateNewSaleError>(failure::kSomethingWentWrong);
    }
}

void SaleCubit::storeSale(const Json& payload) {
    if (isClosed()) return;
    emitNew<StoreSaleLoading>();
    const QString source = _storeCarriesSource ? _currentSource : QString();
    // Remembers which form was sent without keeping it alive. If it is gone when the answer comes,
    // lock() gives null, and the check of _currentInvoice below keeps two nulls from counting as a
    // match.
    const std::weak_ptr<SaleInvoiceData> stored = _currentInvoice;
    thenWhileAlive(this, _saleRepo->storeSale(payload, source), [this, stored](const ResultMap& map) {
        if (isClosed()) return;
        handle<StoreSaleError>(map, [&] {
            const QString bondNum = textEntry(map, QStringLiteral("bondNum"));
            // The return the lookup filled is stored: storing the form again would make another
            // invoice, which is not linked (an update of it still is). A form that replaced it
            // meanwhile keeps its own link.
            if (_currentInvoice && stored.lock() == _currentInvoice) _storeCarriesSource = false;
            emitNew<StoreSaleSuccess>(bondNum);
        });
    });
}

void SaleCubit::updateSale(const Json& payload) {
    if (isClosed()) return;
    emitNew<UpdateSaleLoading>();
    // The source is sent whatever _storeCarriesSource says, as that flag governs stores only.
    thenWhileAlive(this, _saleRepo->updateSale(payload, _currentSource), [this](const ResultMap& map) {
        if (isClosed()) return;
        handle<UpdateSaleError>(map, [&] { emitNew<UpdateSaleSuccess>(); });
    });
}

void SaleCubit::deleteSale(const QString& bondNum) {
    if (isClosed()) return;
    emitNew<DeleteSaleLoading>();
    // Only the outcome is reported: the current form and _loadedRows are left as they are, and
    // showing another invoice takes a separate call.
    thenWhileAlive(this, _saleRepo->deleteSale(bondNum), [this](const ResultMap& map) {
        if (isClosed()) return;
        handle<DeleteSaleError>(map, [&] { emitNew<DeleteSaleSuccess>(); });
    });
}

void SaleCubit::printSale(const QString& bondNum, qint64 branchId, qint64 docType,
                          std::optional<qint64> paymentMethod, std::optional<qint64> paymentType) {
    if (isClosed()) return;
    emitNew<PrintSaleLoading>();
    thenWhileAlive(this, _saleRepo->printSale(bondNum, branchId, docType, paymentMethod, paymentType),
                   [this](const ResultMap& map) {
                       if (isClosed()) return;
                       handle<PrintSaleError>(map, [&] {
                           emitNew<PrintSaleSuccess>(textEntry(map, QStringLiteral("printUrl")),
                                                     textEntry(map, QStringLiteral("printViewUrl")));
                       });
                   });
}

void SaleCubit::getSalesShareUrl(const QString& bondNum, qint64 branchId, std::optional<qint64> paymentMethod,
                                 std::optional<qint64> paymentType) {
    if (isClosed()) return;
    emitNew<ShareSaleLoading>();
    thenWhileAlive(this, _saleRepo->getSalesShareUrl(bondNum, branchId, paymentMethod, paymentType), [this](const ResultMap& map) {
        if (isClosed()) return;
        handle<ShareSaleError>(map, [&] {
            emitNew<ShareSaleSuccess>(textEntry(map, QStringLiteral("url")), textEntry(map, QStringLiteral("code")),
                                      textEntry(map, QStringLiteral("expires_at")));
        });
    });
}

void SaleCubit::fetchFromSalesInvoice(qint64 branchId, const QString& sourceInvoiceNum) {
    if (isClosed()) return;
    emitNew<FetchSourceSalesLoading>();
    fetchSource(_saleRepo->fetchFromSalesInvoice(branchId, sourceInvoiceNum), sourceInvoiceNum);
}

void SaleCubit::fetchFromPurchasesInvoice(qint64 branchId, const QString& sourceInvoiceNum) {
    if (isClosed()) return;
    emitNew<FetchSourceSalesLoading>();
    fetchSource(_saleRepo->fetchFromPurchasesInvoice(branchId, sourceInvoiceNum), sourceInvoiceNum);
}

void SaleCubit::fetchSource(QFuture<ResultMap> lookup, const QString& sourceInvoiceNum) {
    // Shares the counter with page, show and new, so a later one of these also overtakes a lookup.
    const quint64 request = nextFormRequest();
    thenWhileAlive(this, std::move(lookup), [this, request, sourceInvoiceNum](const ResultMap& map) {
        if (!isCurrent(request)) return;
        handle<FetchSourceSalesError>(map, [&] {
            const SaleList rows = optionalRows(map);
            textEntry(map, QStringLiteral("parent_account_guide_name"));
            textEntry(map, QStringLiteral("parent_account_guide_total_code"));
            // Nothing found is still a success, but with a null form, which listeners must check
            // for; the current form and its link are kept.
            if (rows.isEmpty()) return emitNew<FetchSourceSalesSuccess>(rows, nullptr);
            // The copy is stored as a new return invoice: it carries no invoice number of its own and
            // is dated the day it is made, like any new invoice (the trader may still change it).
            SaleList copy = rows;
            // Read once, so all rows carry the same date even when midnight passes during the
            // loop.
            const QString today = date_text::today();
            for (Sale& row : copy) {
                row.bondNum.clear();
                row.bondDate = today;
            }
            const SaleInvoiceDataPtr form = SaleInvoiceData::fromSales(copy);
            // _loadedRows is not touched, so restoreLoaded still returns to the last page or show
            // rather than to this copy.
            replaceForm(form, sourceInvoiceNum, true);
            // The state carries the rows as they came, with their own numbers and dates; only the
            // form is built from the changed copy.
            emitNew<FetchSourceSalesSuccess>(rows, form);
        });
    });
}

void SaleCubit::toggleReadOnly(bool readOnly) { emitNew<ToggleReadOnly>(readOnly); }

void SaleCubit::disposeControllers() {
    // The pointer is kept, so currentInvoice() may return a released form until it is replaced or
    // close() runs; the isDisposed check makes repeated calls harmless.
    if (_currentInvoice && !_currentInvoice->isDisposed()) _currentInvoice->dispose();
}

void SaleCubit::close() {
    if (isClosed()) return;
    // Must come before the reset, because disposeControllers finds the form through
    // _currentInvoice.
    disposeControllers();
    _currentInvoice.reset();
    _currentSource.clear();
    _storeCarriesSource = false;
    _calculationCubit.close();
    Cubit::close();
}
