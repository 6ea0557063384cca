/*
 * Sends gold-lock operations to the repository, turns the answer maps into result states through
 * handle, and holds the current editing model with its read-only flags. Page, day and new-lock
 * calls each raise a shared request number, and a page or day answer is used only while its number
 * is still the latest. Store, update and delete leave both that number and the model alone, so
 * they neither cancel a running load nor change the rows themselves. close releases the model,
 * after which new server operations return at once.
 */
#include "business_logic/cubit/gold_lock/goldlock_cubit.h"

#include <stdexcept>

#include "business_logic/cubit/result_step.h"
#include "platform/continuation.h"

using result_step::textEntry;

// The calculation holder is a plain pointer that is not deleted here. It may be null, in which
// case the loads skip the statistics.
GoldlockCubit::GoldlockCubit(std::shared_ptr<GoldlockRepo> repo, GoldlockCalculationCubit* calculation)
    : Cubit(std::make_shared<GoldlockInitial>()), _repo(std::move(repo)), _calculation(calculation) {}

// After close() the model pointer is already empty, so this disposes nothing a second time.
GoldlockCubit::~GoldlockCubit() { disposeControllers(); }

template <class MakeError, class Success>
void GoldlockCubit::handle(const ResultMap& map, MakeError&& makeError, Success&& onSuccess) {
    // Emission stays in this one place: callers only say how to build their error, which lets a
    // row index or bond number travel with the message.
    result_step::handle(map, [&](const QString& message) { emitState(makeError(message)); }, onSuccess);
}

template <class E>
static auto errorOf() {
    // Serves the errors built from a message alone; store, update and delete use their own lambdas
    // because their errors need a second value.
    return [](const QString& message) { return std::make_shared<const E>(message); };
}

void GoldlockCubit::replaceModel(const GoldLockInvoiceDataPtr& next) {
    GoldLockInvoiceDataPtr previous = std::exchange(_invoiceData, next);
    // The comparison matters when the current model is passed in again: without it, the
    // controllers still in use would be released.
    if (previous && previous != next) previous->dispose();
}

void GoldlockCubit::initGoldlocks(qint64 defBranch) {
    if (isClosed()) return;
    emitNew<InitGoldlockLoading>();
    // Start data takes no request number, so a page or day load neither cancels it nor is
    // cancelled by it.
    thenWhileAlive(this, _repo->initGoldlocks(defBranch), [this](const ResultMap& map) {
        if (isClosed()) return;
        handle(map, errorOf<InitGoldlockError>(), [&] {
            InitGoldLockInvoiceData data;
            data.itemCards = result::entry<QList<ItemCard>>(map, QStringLiteral("itemCards"));
            data.accountGuides = result::entry<QList<AccountGuide>>(map, QStringLiteral("accountGuides"));
            result::entry<BranchList>(map, QStringLiteral("branches"));
            emitNew<InitGoldlockSuccess>(std::move(data));
        });
    });
}

void GoldlockCubit::getGoldlocks(qint64 defBranch, const QString& ordering, qint64 page) {
    if (isClosed()) return;
    emitNew<GoldlockLoading>();
    // The first load gets 1 and the next gets 2; if the answer to the first arrives last,
    // isCurrent(1) is false and neither its rows nor its error are used.
    const quint64 request = nextModelRequest();
    thenWhileAlive(this, _repo->getGoldlocks(defBranch, ordering, page), [this, request](const ResultMap& map) {
        if (!isCurrent(request)) return;
        handle(map, errorOf<GoldlockError>(), [&] {
            const auto locks = result::entry<GoldLockList>(map, QStringLiteral("goldlocks"));
            // The model is built before anything is replaced, so an exception here leaves the old
            // model and its flags in place.
            const GoldLockInvoiceDataPtr model = GoldLockInvoiceData::fromGoldLocks(locks);
            replaceModel(model);
            _readOnlyRows->clear();
            // The flags were just cleared, so each insertion appends at the end. Each also emits
            // ToggleReadOnly: three locks give three such states before GoldlockSuccess, with a
            // list that is still growing.
            for (int i = 0; i < model->rowCount(); ++i) toggleReadOnly(i, true, true);
            // The statistics are written before the success state goes out, so its listeners find
            // the texts already filled.
            if (_calculation) _calculation->calculateTotals(*model);
            emitNew<GoldlockSuccess>(model);
        });
    });
}

void GoldlockCubit::showGoldlock(const QString& date, qint64 branchId) {
    if (isClosed()) return;
    emitNew<ShowGoldlockLoading>();
    const quint64 request = nextModelRequest();
    thenWhileAlive(this, _repo->showGoldlock(date, branchId), [this, request, date](const ResultMap& map) {
        // This check also covers a holder closed in the meantime, because isCurrent tests both
        // conditions.
        if (!isCurrent(request)) return;
        handle(map, errorOf<ShowGoldlockError>(), [&] {
            const auto locks = result::entry<GoldLockList>(map, QStringLiteral("goldlocks"));
            const GoldLockInvoiceDataPtr model = GoldLockInvoiceData::fromGoldLocks(locks, date);
            replaceModel(model);
            if (_calculation) _calculation->calculateTotals(*model);
            emitNew<ShowGoldlockSuccess>(model);
        });
    });
}

void GoldlockCubit::createNewGoldlock(const std::optional<QString>& date, qint64 branchId) {
    if (isClosed()) return;
    emitNew<CreateNewGoldlockLoading>();
    // The number itself is not needed; raising it makes page and day answers still on their way
    // stale, so they cannot replace the new lock.
    nextModelRequest();
    try {
        const QString day = date && !date->trimmed().isEmpty() ? date->trimmed() : GoldLockInvoiceData::todayText();
        // If building the lock throws, the catch below reports it before replaceModel has run, so
        // the current model survives.
        const GoldLockInvoiceDataPtr model = GoldLockInvoiceData::fromGoldLocks({GoldLock::empty(day, branchId)});
        replaceModel(model);
        _readOnlyRows->clear();
        emitNew<CreateNewGoldlockSuccess>(model);
    } catch (...) {
        emitNew<CreateNewGoldlockError>(failure::kSomethingWentWrong);
    }
}

void GoldlockCubit::storeGoldlock(const Json& body, int index) {
    if (isClosed()) return;
    emitNew<StoreGoldlockLoading>();
    thenWhileAlive(this, _repo->storeGoldlock(body), [this, index](const ResultMap& map) {
        if (isClosed()) return;
        // The index is only carried into the error state so that a listener can find the row; it
        // is not checked against the model.
        auto error = [index](const QString& message) { return std::make_shared<const StoreGoldlockError>(message, index); };
        handle(map, error, [&] {
            // A positive status is not enough: the answer must also hold the bond number as a
            // string. A missing or numeric one throws, and handle turns that into
            // StoreGoldlockError.
            if (map.value(QStringLiteral("bondNum")).typeId() != QMetaType::QString) throw std::runtime_error("bondNum");
            emitNew<StoreGoldlockSuccess>();
        });
    });
}

void GoldlockCubit::updateGoldlock(int index, const Json& body) {
    if (isClosed()) return;
    emitNew<UpdateGoldlockLoading>();
    thenWhileAlive(this, _repo->updateGoldlock(body), [this, index](const ResultMap& map) {
        if (isClosed()) return;
        auto error = [index](const QString& message) { return std::make_shared<const UpdateGoldlockError>(message, index); };
        handle(map, error, [&] { emitNew<UpdateGoldlockSuccess>(); });
    });
}

// The lock is named by bond number rather than by row, because rows can shift while the request
// runs. The row itself stays in the model; removing it is left to whoever hears
// DeleteGoldlockSuccess.
void GoldlockCubit::deleteGoldlock(const QString& bondNum) {
    if (isClosed()) return;
    emitNew<DeleteGoldlockLoading>(bondNum);
    thenWhileAlive(this, _repo->deleteGoldlock(bondNum), [this, bondNum](const ResultMap& map) {
        if (isClosed()) return;
        auto error = [bondNum](const QString& message) { return std::make_shared<const DeleteGoldlockError>(message, bondNum); };
        handle(map, error, [&] { emitNew<DeleteGoldlockSuccess>(bondNum); });
    });
}

void GoldlockCubit::printGoldlock(qint64 branchId, const QString& kind, const std::optional<QString>& bondDate,
                                  const std::optional<QString>& bondNum) {
    if (isClosed()) return;
    emitNew<PrintGoldlockLoading>();
    // The repository takes date, bond number, branch and kind, a different order from this method.
    // Date and bond number have the same type, so swapping them would still compile.
    thenWhileAlive(this, _repo->printGoldlock(bondDate, bondNum, branchId, kind), [this](const ResultMap& map) {
        if (isClosed()) return;
        handle(map, errorOf<PrintGoldlockError>(), [&] {
            emitNew<PrintGoldlockSuccess>(textEntry(map, QStringLiteral("printUrl")),
                                          textEntry(map, QStringLiteral("printViewUrl")));
        });
    });
}

void GoldlockCubit::getGoldlockShareUrl(qint64 branchId, const QString& kind, const std::optional<QString>& bondDate,
                                        const std::optional<QString>& bondNum) {
    if (isClosed()) return;
    emitNew<ShareGoldlockLoading>();
    // The arguments are reordered here in the same way as in printGoldlock.
    thenWhileAlive(this, _repo->getGoldlockShareUrl(bondDate, bondNum, branchId, kind), [this](const ResultMap& map) {
        if (isClosed()) return;
        handle(map, errorOf<ShareGoldlockError>(), [&] {
            emitNew<ShareGoldlockSuccess>(textEntry(map, QStringLiteral("url")), textEntry(map, QStringLiteral("code")),
                                          textEntry(map, QStringLiteral("expires_at")));
        });
    });
}

// insert wins when both flags are set. An insertion index is clamped, so with two rows 9 appends
// and -1 goes to the front, while removing or setting outside the list changes nothing. The state
// is emitted in each case.
void GoldlockCubit::toggleReadOnly(int index, bool readOnly, bool insert, bool remove) {
    QList<bool>& rows = *_readOnlyRows;
    if (insert) {
        rows.insert(qBound(0, index, int(rows.size())), readOnly);
    } else if (remove) {
        if (index >= 0 && index < rows.size()) rows.removeAt(index);
    } else if (index >= 0 && index < rows.size()) {
        rows[index] = readOnly;
    }
    emitNew<goldlock::ToggleReadOnly>(_readOnlyRows);
}

// The pointer is kept, so invoiceData() still returns the disposed model until close() clears it
// or another model replaces it.
void GoldlockCubit::disposeControllers() {
    if (_invoiceData) _invoiceData->dispose();
}

void GoldlockCubit::close() {
    disposeControllers();
    // Clearing the pointer keeps the destructor from disposing the same model again.
    _invoiceData.reset();
    Cubit::close();
}
