#pragma once
// The gold-lock screen's link to the server and the owner of its editing model. Each server
// operation emits its loading state at once, starts the request and returns; exactly one result
// state follows. A page, a day or a new lock replaces the model: the new model is built and made
// current before the old one's controllers are released, and a page or day answer overtaken by a
// later page, day or new lock is dropped. A failed load leaves the current model as it was.
#include <memory>
#include <optional>

#include "business_logic/cubit/gold_lock/goldlock_calculation_cubit.h"
#include "business_logic/cubit/gold_lock/goldlock_state.h"
#include "data/repos/goldlock_repo.h"
#include "platform/cubit.h"

class GoldlockCubit : public Cubit<GoldlockState> {
    Q_OBJECT
public:
    GoldlockCubit(std::shared_ptr<GoldlockRepo> repo, GoldlockCalculationCubit* calculation);
    ~GoldlockCubit() override;

    void initGoldlocks(qint64 defBranch);
    void getGoldlocks(qint64 defBranch, const QString& ordering, qint64 page);
    // A day whose answer has no locks keeps `date` as the model's date.
    void showGoldlock(const QString& date, qint64 branchId);
    // Synchronous: one new sell lock dated `date` (trimmed) or, when none or blank, today.
    void createNewGoldlock(const std::optional<QString>& date, qint64 branchId);
    void storeGoldlock(const Json& body, int index);
    void updateGoldlock(int index, const Json& body);
    void deleteGoldlock(const QString& bondNum);
    void printGoldlock(qint64 branchId, const QString& kind, const std::optional<QString>& bondDate = std::nullopt,
                       const std::optional<QString>& bondNum = std::nullopt);
    void getGoldlockShareUrl(qint64 branchId, const QString& kind, const std::optional<QString>& bondDate = std::nullopt,
                             const std::optional<QString>& bondNum = std::nullopt);
    // Inserts (insert), removes (remove) or sets the flag of row index, then emits ToggleReadOnly.
    void toggleReadOnly(int index, bool readOnly, bool insert = false, bool remove = false);

    void disposeControllers();
    void close() override;

    const GoldLockInvoiceDataPtr& invoiceData() const { return _invoiceData; }
    const QList<bool>& readOnlyRows() const { return *_readOnlyRows; }

private:
    quint64 nextModelRequest() { return ++_modelRequest; }
    bool isCurrent(quint64 request) const { return !isClosed() && request == _modelRequest; }
    void replaceModel(const GoldLockInvoiceDataPtr& next);
    // "status" must be a boolean: true runs onSuccess, false emits the error with "msg"; any failure
    // emits the error with the fixed text. makeError builds the error state from a message.
    template <class MakeError, class Success>
    void handle(const ResultMap& map, MakeError&& makeError, Success&& onSuccess);

    std::shared_ptr<GoldlockRepo> _repo;
    GoldlockCalculationCubit* _calculation;
    GoldLockInvoiceDataPtr _invoiceData;
    std::shared_ptr<QList<bool>> _readOnlyRows = std::make_shared<QList<bool>>();
    quint64 _modelRequest = 0;
};
