#pragma once
// The balance inquiry: its choices (through the statement's repository) and the inquiry itself.
// Each operation emits its loading state at once and exactly one outcome when the answer arrives;
// an inquiry answer overtaken by a later inquiry is dropped, so what shows belongs to the last one.
#include "business_logic/cubit/balance_inquiry/balance_inquiry_state.h"
#include "data/repos/balance_inquiry_repo.h"
#include "data/repos/kashf_hesab_repo.h"
#include "platform/cubit.h"

class BalanceInquiryCubit : public Cubit<BalanceInquiryState> {
    Q_OBJECT
public:
    BalanceInquiryCubit(BalanceInquiryRepo repo, KashfHesabRepo kashfHesabRepo, QObject* parent = nullptr)
        : Cubit(std::make_shared<BalanceInquiryInitial>(), parent),
          _repo(std::move(repo)),
          _kashfHesabRepo(std::move(kashfHesabRepo)) {}

    void initScreen();
    void getBalanceInquiry(const QString& accountId, qint64 branchId, const QString& currencyId,
                           const QString& currencyType);

private:
    BalanceInquiryRepo _repo;
    KashfHesabRepo _kashfHesabRepo;
    quint64 _lastInquiry = 0;
};
