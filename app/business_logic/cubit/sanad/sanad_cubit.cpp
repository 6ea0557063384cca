/*
 * Runs the server operations of one voucher screen and turns their answers into states. An
 * operation emits its loading state, starts the repository call and reads the result map in a
 * continuation, which first checks that the holder is still open and, for page and show, that the
 * answer was not overtaken. Page, show, new, delete and restore change the current form through
 * replaceForm, so the form and its loaded number change together. The rows of the last page or
 * show are kept aside, which lets restoreLoaded rebuild the form without the server.
 */
#include "business_logic/cubit/sanad/sanad_cubit.h"

#include "business_logic/cubit/result_step.h"
#include "platform/continuation.h"
#include "platform/localization.h"

using namespace sanad;

using result_step::textEntry;

SanadCubit::SanadCubit(std::shared_ptr<SanadRepo> repo, QObject* parent)
    : Cubit(std::make_shared<SanadInitial>(), parent), _sanadRepo(std::move(repo)) {}

// Covers a holder destroyed without close(). After close() the form pointer is null, so nothing is
// disposed a second time here.
SanadCubit::~SanadCubit() { disposeControllers(); }

// The caller names the error state and passes only the success step; a failure message becomes a
// new Error state.
template <class Error, class Success>
void SanadCubit::handle(const ResultMap& map, Success&& onSuccess) {
    result_step::handle(map, [this](const QString& message) { emitNew<Error>(message); }, std::forward<Success>(onSuccess));
}

// The new form is already current when the old one is disposed, so code that reacts to the
// disposal finds the new form. Passing the current form again must not dispose it, hence the
// comparison.
void SanadCubit::replaceForm(SanadInvoiceDataPtr next, QString loadedBondNum) {
    _loadedBondNum = std::move(loadedBondNum);
    SanadInvoiceDataPtr previous = std::exchange(_currentInvoice, std::move(next));
    if (previous && previous != _currentInvoice) previous->dispose();
}

void SanadCubit::initSanads(qint64 defBranch) {
    if (isClosed()) return;
    emitNew<InitSanadLoading>();
    thenWhileAlive(this, _sanadRepo->initSanads(defBranch), [this](const ResultMap& map) {
        if (isClosed()) return;
        handle<InitSanadError>(map, [&] {
            InitSanadInvoiceData data;
            data.branches = result::entry<QList<Branch>>(map, QStringLiteral("branches"));
            data.accountGuides = result::entry<QList<AccountGuide>>(map, QStringLiteral("accountGuides"));
            data.currencies = result::entry<QList<Currency>>(map, QStringLiteral("currencies"));
            data.definitionPayMethods = result::entry<QStringList>(map, QStringLiteral("definitionPayMethods"));
            *data.sanadMobileClosedColumns = result::entry<QStringList>(map, QStringLiteral("sanadMobileClosedColumns"));
            emitNew<InitSanadSuccess>(std::move(data));
        });
    });
}

void SanadCubit::getSanads(qint64 defBranch, const std::optional<QString>& sliderMode, const QString& ordering,
                           qint64 page) {
    if (isClosed()) return;
    emitNew<SanadLoading>();
    // The number is captured by value and compared when the answer comes. If this page takes 4 and
    // a show then takes 5, the page's answer finds 4 != 5 and is dropped without a state.
    const quint64 request = nextFormRequest();
    thenWhileAlive(this, _sanadRepo->getSanads(defBranch, sliderMode, ordering, page), [this, request, page](const ResultMap& map) {
        if (!isCurrent(request)) return;
        handle<SanadError>(map, [&] {
            SanadList rows = result::entry<SanadList>(map, QStringLiteral("sanads"));
            if (rows.isEmpty()) {
                // An empty first page means there are no vouchers, so the form is dropped. An
                // empty later page only means the end was passed: the form stays and the user gets
                // a message.
                if (page == 1) {
                    replaceForm(nullptr, {});
                    return emitNew<SanadEmpty>(tx(QStringLiteral("sanad.no_vouchers")));
                }
                return emitNew<SanadError>(tx(QStringLiteral("message.no_more_records")));
            }
            // The number and the copy for restoreLoaded are taken before rows is moved into the
            // new form.
            const QString number = rows.first().bondNum;
            _loadedRows = rows;
            replaceForm(SanadInvoiceData::fromSanads(std::move(rows)), number);
            emitNew<SanadSuccess>(_currentInvoice);
        });
    });
}

void SanadCubit::showSanad(const QString& bondNum, qint64 defBranch, const std::optional<QString>& sliderMode) {
    if (isClosed()) return;
    emitNew<ShowSanadLoading>();
    const quint64 request = nextFormRequest();
    thenWhileAlive(this, _sanadRepo->showSanad(bondNum, defBranch, sliderMode), [this, request](const ResultMap& map) {
        if (!isCurrent(request)) return;
        handle<ShowSanadError>(map, [&] {
            SanadList rows = result::entry<SanadList>(map, QStringLiteral("sanads"));
            // A voucher needs at least one row: an empty answer leaves the shown one in place.
            if (rows.isEmpty()) return emitNew<ShowSanadError>(failure::kSomethingWentWrong);
            const QString number = rows.first().bondNum;
            _loadedRows = rows;
            replaceForm(SanadInvoiceData::fromSanads(std::move(rows)), number);
            emitNew<ShowSanadSuccess>(_currentInvoice);
        });
    });
}

void SanadCubit::createNewSanad(qint64 branchId) {
    if (isClosed()) return;
    emitNew<CreateNewSanadLoading>();
    // Nothing is awaited here, but taking a number makes page and show answers still under way
    // stale, so they cannot replace the new voucher.
    nextFormRequest();
    // The new form is built before replaceForm runs, so an exception while building it leaves the
    // previous form current.
    try {
        replaceForm(SanadInvoiceData::fromSanads({Sanad::empty(branchId)}), {});
        emitNew<CreateNewSanadSuccess>(_currentInvoice);
    } catch (...) {
        emitNew<CreateNewSanadError>(failure::kSomethingWentWrong);
    }
}

void SanadCubit::storeSanad(const Json& payload) {
    if (isClosed()) return;
    emitNew<StoreSanadLoading>();
    // Storing takes no form number: its outcome is reported even when another voucher has become
    // current meanwhile, and the form is left as it is.
    thenWhileAlive(this, _sanadRepo->storeSanad(payload), [this](const ResultMap& map) {
        if (isClosed()) return;
        handle<StoreSanadError>(map, [&] { emitNew<StoreSanadSuccess>(textEntry(map, QStringLiteral("bondNum"))); });
    });
}

void SanadCubit::updateSanad(const Json& payload) {
    if (isClosed()) return;
    emitNew<UpdateSanadLoading>();
    // The loaded number is read when the call starts, not when the answer comes.
    thenWhileAlive(this, _sanadRepo->updateSanad(payload, _loadedBondNum), [this](const ResultMap& map) {
        if (isClosed()) return;
        handle<UpdateSanadError>(map, [&] { emitNew<UpdateSanadSuccess>(); });
    });
}

void SanadCubit::deleteSanad(const QString& bondNum) {
    if (isClosed()) return;
    emitNew<DeleteSanadLoading>();
    // Remembers which form was current without keeping it alive. If another form has replaced it
    // by the time the answer comes, the comparison fails and that form stays. The null check is
    // needed because an expired pointer would equal a null current form.
    const std::weak_ptr<SanadInvoiceData> deleted = _currentInvoice;
    thenWhileAlive(this, _sanadRepo->deleteSanad(bondNum), [this, deleted](const ResultMap& map) {
        if (isClosed()) return;
        handle<DeleteSanadError>(map, [&] {
            // The deleted voucher is never shown again.
            if (_currentInvoice && deleted.lock() == _currentInvoice) {
                nextFormRequest();
                replaceForm(nullptr, {});
            }
            emitNew<DeleteSanadSuccess>();
        });
    });
}

void SanadCubit::printSanad(const QString& bondNum, qint64 branchId) {
    if (isClosed()) return;
    emitNew<PrintSanadLoading>();
    thenWhileAlive(this, _sanadRepo->printSanad(bondNum, branchId), [this](const ResultMap& map) {
        if (isClosed()) return;
        handle<PrintSanadError>(map, [&] {
            emitNew<PrintSanadSuccess>(textEntry(map, QStringLiteral("printUrl")), textEntry(map, QStringLiteral("printViewUrl")));
        });
    });
}

void SanadCubit::getSanadShareUrl(const QString& bondNum, qint64 branchId) {
    if (isClosed()) return;
    emitNew<ShareSanadLoading>();
    thenWhileAlive(this, _sanadRepo->getSanadShareUrl(bondNum, branchId), [this](const ResultMap& map) {
        if (isClosed()) return;
        handle<ShareSanadError>(map, [&] {
            emitNew<ShareSanadSuccess>(textEntry(map, QStringLiteral("url")), textEntry(map, QStringLiteral("code")),
                                       textEntry(map, QStringLiteral("expires_at")));
        });
    });
}

void SanadCubit::toggleReadOnly(bool readOnly) { emitNew<ToggleReadOnly>(readOnly); }

// Builds the form from a copy of the kept rows, so it can be repeated. createNewSanad does not
// touch those rows, so a call after it returns to the voucher loaded before.
bool SanadCubit::restoreLoaded() {
    if (isClosed() || _loadedRows.isEmpty()) return false;
    const QString number = _loadedRows.first().bondNum;
    replaceForm(SanadInvoiceData::fromSanads(_loadedRows), number);
    emitNew<ShowSanadSuccess>(_currentInvoice);
    return true;
}

// Disposes the form but leaves it current; close() is what also drops the pointer.
void SanadCubit::disposeControllers() {
    if (_currentInvoice) _currentInvoice->dispose();
}

// The controllers are disposed while the pointer still leads to them, and the base is closed last.
// A second call does nothing.
void SanadCubit::close() {
    if (isClosed()) return;
    disposeControllers();
    _currentInvoice.reset();
    _loadedBondNum.clear();
    Cubit::close();
}
