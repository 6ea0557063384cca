/*
 * Turns the answers of two repositories into screen states: one call loads the choices, the other
 * runs an inquiry. Both emit loading first, then success or error when the answer arrives.
 * Inquiries are numbered so that late answers can be told apart.
 */
#include "business_logic/cubit/balance_inquiry/balance_inquiry_cubit.h"

#include "platform/continuation.h"

void BalanceInquiryCubit::initScreen() {
    if (isClosed()) return;
    emitNew<InitBalanceInquiryLoading>();
    thenWhileAlive(this, _kashfHesabRepo.initKashfHesab(), [this](const ResultMap& map) {
        try {
            if (!result::ok(map)) return emitNew<InitBalanceInquiryError>(result::msg(map));
            emitNew<InitBalanceInquirySuccess>(std::make_shared<const InitKashfHesabData>(KashfHesabRepo::initData(map)));
        } catch (...) {
            // An answer that cannot be unpacked also ends in an error state, so the screen does
            // not stay on loading.
            emitNew<InitBalanceInquiryError>(failure::kSomethingWentWrong);
        }
    });
}

void BalanceInquiryCubit::getBalanceInquiry(const QString& accountId, qint64 branchId, const QString& currencyId,
                                            const QString& currencyType) {
    if (isClosed()) return;
    const quint64 request = ++_lastInquiry;
    emitNew<BalanceInquiryLoading>();
    thenWhileAlive(this, _repo.getBalanceInquiry(accountId, branchId, currencyId, currencyType),
                   [this, request](const ResultMap& map) {
                       // If inquiry 2 starts while 1 is pending, answer 1 finds 1 != 2 and is
                       // dropped, whether it succeeded or failed.
                       if (request != _lastInquiry) return;  // a later inquiry is on its way
                       try {
                           if (!result::ok(map)) return emitNew<BalanceInquiryError>(result::msg(map));
                           emitNew<BalanceInquirySuccess>(
                               result::entry<BalanceInquiryResult>(map, QStringLiteral("result")));
                       } catch (...) {
                           emitNew<BalanceInquiryError>(failure::kSomethingWentWrong);
                       }
                   });
}
