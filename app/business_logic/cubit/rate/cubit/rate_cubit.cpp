#include "business_logic/cubit/rate/cubit/rate_cubit.h"

#include <QDebug>
#include <cmath>

namespace {
QString describe(const ResultMap& map) {
    QStringList parts;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QString value = it.value().canConvert<QString>() ? it.value().toString()
                                                                : QStringLiteral("Instance of '%1'").arg(it.value().typeName());
        parts << it.key() + QStringLiteral(": ") + value;
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// A rate must read as a finite number: "inf", "nan" and the like are no rate.
double number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) throw std::invalid_argument("rate is not a number");
    return value;
}
}  // namespace

void RateCubit::getGoldSilverRate() {
    emitNew<GetGoldSilverRateLoading>();
    _repo.getGoldSilverRate().then(this, [this](const ResultMap& map) {
        try {
            qDebug().noquote() << QStringLiteral("Rate Response: ") + describe(map);
            if (!result::ok(map)) return emitNew<GetGoldSilverRateError>();
            const Rate rate = result::entry<Rate>(map, QStringLiteral("rates"));
            const double gold = number(rate.xauRate);
            number(rate.xagRate);  // both must read, only gold is used
            emitNew<GetGoldSilverRateSuccess>(RateRepo::processRates(gold));
        } catch (...) {
            emitNew<GetGoldSilverRateError>();
        }
    });
}
