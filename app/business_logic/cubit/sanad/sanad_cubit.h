#pragma once
// The state holder of one voucher screen. Each server operation emits its loading state at once,
// starts the repository call and returns; exactly one result state follows. It owns the current
// voucher (`currentInvoice`) and releases its controllers before replacing or dropping it.
//
// Page, show and new each take a sequence number: an answer overtaken by a later one of them is
// dropped, so a late page never replaces the voucher the user is typing. A show answer without rows
// is an error and the shown voucher stays. An update goes to the number the voucher was loaded with,
// whatever its number field now says. A deleted voucher's form is dropped. A closed holder sends nothing.
#include <memory>
#include <optional>

#include "business_logic/cubit/sanad/sanad_state.h"
#include "data/repos/sanad_repo.h"
#include "platform/cubit.h"

class SanadCubit : public Cubit<sanad::SanadState> {
    Q_OBJECT
public:
    explicit SanadCubit(std::shared_ptr<SanadRepo> repo, QObject* parent = nullptr);
    ~SanadCubit() override;

    void initSanads(qint64 defBranch);
    void getSanads(qint64 defBranch, const std::optional<QString>& sliderMode, const QString& ordering, qint64 page);
    void showSanad(const QString& bondNum, qint64 defBranch, const std::optional<QString>& sliderMode);
    // Synchronous: the new voucher is current and announced when this returns.
    void createNewSanad(qint64 branchId);
    void storeSanad(const Json& payload);
    // Stores the changes of the voucher that was loaded (its number as loaded).
    void updateSanad(const Json& payload);
    void deleteSanad(const QString& bondNum);
    void printSanad(const QString& bondNum, qint64 branchId);
    void getSanadShareUrl(const QString& bondNum, qint64 branchId);
    void toggleReadOnly(bool readOnly);
    // Brings back the voucher as the last page or show loaded it (what was typed since dropped), as
    // a ShowSanadSuccess. False when none was loaded.
    bool restoreLoaded();

    void disposeControllers();
    void close() override;

    const SanadInvoiceDataPtr& currentInvoice() const { return _currentInvoice; }
    // The number the current voucher was loaded with ("" for a new one).
    const QString& loadedBondNum() const { return _loadedBondNum; }
    SanadRepo& sanadRepo() { return *_sanadRepo; }

private:
    quint64 nextFormRequest() { return ++_formRequest; }
    bool isCurrent(quint64 request) const { return !isClosed() && request == _formRequest; }
    void replaceForm(SanadInvoiceDataPtr next, QString loadedBondNum);
    template <class Error, class Success>
    void handle(const ResultMap& map, Success&& onSuccess);

    std::shared_ptr<SanadRepo> _sanadRepo;
    SanadInvoiceDataPtr _currentInvoice;
    QString _loadedBondNum;
    quint64 _formRequest = 0;
    SanadList _loadedRows;  // the rows of the last page or show, as they came
};
