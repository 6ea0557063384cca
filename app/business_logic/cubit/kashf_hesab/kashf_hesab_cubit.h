#pragma once
// The account statement's server operations. Each emits its loading state at once, asks the
// repository and returns; exactly one outcome follows when the answer arrives. A statement answer
// overtaken by a later statement request is dropped, so the lines shown belong to the last query.
#include <optional>

#include "business_logic/cubit/kashf_hesab/kashf_hesab_state.h"
#include "data/repos/kashf_hesab_repo.h"
#include "platform/cubit.h"

class KashfHesabCubit : public Cubit<KashfHesabState> {
    Q_OBJECT
public:
    explicit KashfHesabCubit(KashfHesabRepo repo, QObject* parent = nullptr)
        : Cubit(std::make_shared<KashfHesabInitial>(), parent), _repo(std::move(repo)) {}

    void initKashfHesab();
    void getKashfHesabReport(const std::optional<QString>& accountFrom, const std::optional<QString>& accountTo,
                             qint64 branch, std::optional<qint64> currencyId, const QString& dateFrom,
                             const QString& dateTo, qint64 withoutIfttahy);
    void printReport(const std::optional<QString>& accountFrom, const std::optional<QString>& accountTo, qint64 branch,
                     const std::optional<QString>& currencyId, const QString& dateFrom, const QString& dateTo,
                     qint64 withoutIfttahy);
    void getKashfHesabShareUrl(const std::optional<QString>& accountFrom, const std::optional<QString>& accountTo,
                               qint64 branch, std::optional<qint64> currencyId, const QString& dateFrom,
                               const QString& dateTo, qint64 withoutIfttahy);

private:
    template <class Error, class Success>
    void handle(const ResultMap& map, Success&& onSuccess);

    KashfHesabRepo _repo;
    quint64 _lastReportRequest = 0;
};
