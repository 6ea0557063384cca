/*
 * Asks the repository for the statement's start data, lines, print link and share link, and turns
 * each answer into a success or error state through handle. Statement requests alone are numbered,
 * so a late statement is dropped while repeated print or share requests each deliver their
 * outcome. The filters come in as arguments on each call and are not remembered between calls.
 */
#include "business_logic/cubit/kashf_hesab/kashf_hesab_cubit.h"

#include "platform/continuation.h"

// The success callback runs inside the try, so a missing or malformed entry that throws while the
// data is unpacked ends in the Error state with the fixed text.
template <class Error, class Success>
void KashfHesabCubit::handle(const ResultMap& map, Success&& onSuccess) {
    try {
        // The return keeps a success from falling through to the error emission below.
        if (result::ok(map)) return onSuccess();
        emitNew<Error>(result::msg(map));
    } catch (...) {
        emitNew<Error>(failure::kSomethingWentWrong);
    }
}

void KashfHesabCubit::initKashfHesab() {
    if (isClosed()) return;
    emitNew<InitKashfHesabLoading>();
    thenWhileAlive(this, _repo.initKashfHesab(), [this](const ResultMap& map) {
        handle<InitKashfHesabError>(map, [&] {
            // The conversion happens before emitNew, so if initData throws, only the error state
            // is emitted. The data is shared as const, so listeners cannot alter it.
            emitNew<InitKashfHesabSuccess>(std::make_shared<const InitKashfHesabData>(KashfHesabRepo::initData(map)));
        });
    });
}

void KashfHesabCubit::getKashfHesabReport(const std::optional<QString>& accountFrom,
                                          const std::optional<QString>& accountTo, qint64 branch,
                                          std::optional<qint64> currencyId, const QString& dateFrom,
                                          const QString& dateTo, qint64 withoutIfttahy) {
    if (isClosed()) return;
    // Taken before the request starts so that the callback can capture it. If one query gets 1 and
    // the next gets 2, an answer carrying 1 no longer matches.
    const quint64 request = ++_lastReportRequest;
    emitNew<KashfHesabReportLoading>();
    thenWhileAlive(this, _repo.getKashfHesabReport(accountFrom, accountTo, branch, currencyId, dateFrom, dateTo, withoutIfttahy),
                   [this, request](const ResultMap& map) {
                       // Tested before handle, so a late error is dropped just like late lines and
                       // cannot cover the newer result.
                       if (request != _lastReportRequest) return;  // a later query is on its way
                       handle<KashfHesabReportError>(map, [&] {
                           auto lines = result::entry<KashfHesabList>(map, QStringLiteral("kashfHesabs"));
                           // The whole statement is built from the lines first; an exception there
                           // leaves no half-made success state behind.
                           emitNew<KashfHesabReportSuccess>(
                               std::make_shared<const KashfHesabData>(KashfHesabData::fromKashfHesabs(std::move(lines))));
                       });
                   });
}

// The currency is passed as text here, whereas the report and share calls take it as a number, so
// callers must convert it.
void KashfHesabCubit::printReport(const std::optional<QString>& accountFrom, const std::optional<QString>& accountTo,
                                  qint64 branch, const std::optional<QString>& currencyId, const QString& dateFrom,
                                  const QString& dateTo, qint64 withoutIfttahy) {
    if (isClosed()) return;
    emitNew<kashf_hesab::PrintReportLoading>();
    thenWhileAlive(this, _repo.printReport(accountFrom, accountTo, branch, currencyId, dateFrom, dateTo, withoutIfttahy),
                   [this](const ResultMap& map) {
                       handle<kashf_hesab::PrintReportError>(map, [&] {
                           // A positive status without a link is treated as a failure: the throw
                           // is caught in handle and becomes PrintReportError.
                           if (!map.contains(QStringLiteral("url"))) throw std::runtime_error("no print link");
                           emitNew<kashf_hesab::PrintReportSuccess>(KashfHesabRepo::textEntry(map, QStringLiteral("url")));
                       });
                   });
}

// The link covers the filters passed in, not the statement last shown, so a caller sharing what is
// on screen must pass the same values again.
void KashfHesabCubit::getKashfHesabShareUrl(const std::optional<QString>& accountFrom,
                                            const std::optional<QString>& accountTo, qint64 branch,
                                            std::optional<qint64> currencyId, const QString& dateFrom,
                                            const QString& dateTo, qint64 withoutIfttahy) {
    if (isClosed()) return;
    emitNew<ShareKashfHesabLoading>();
    thenWhileAlive(this, _repo.getKashfHesabShareUrl(accountFrom, accountTo, branch, currencyId, dateFrom, dateTo, withoutIfttahy),
                   [this](const ResultMap& map) {
                       handle<ShareKashfHesabError>(map, [&] {
                           // The order of these three texts matters: they share one type, so the
                           // compiler would not notice a swap.
                           emitNew<ShareKashfHesabSuccess>(KashfHesabRepo::textEntry(map, QStringLiteral("url")),
                                                           KashfHesabRepo::textEntry(map, QStringLiteral("code")),
                                                           KashfHesabRepo::textEntry(map, QStringLiteral("expires_at")));
                       });
                   });
}
