#include "business_logic/cubit/rate/cubit/rate_cubit.h"

#include <QDebug>
#include <cmath>

#include "platform/continuation.h"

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
Decimal number(const QString& text) {
    // The service's numbers are doubles: a rate beyond a double's range ("1e999") is no rate either.
    const Decimal value = Decimal::parse(text);
    bool ok = false;
    const double asServed = text.trimmed().toDouble(&ok);
    if (!value.isFinite() || !ok || !std::isfinite(asServed)) throw std::invalid_argument("rate is not a number");
    return value;
}
}  // namespace

void RateCubit::getGoldSilverRate() {
    if (isClosed()) return;
    emitNew<GetGoldSilverRateLoading>();
    thenWhileAlive(this, _repo.getGoldSilverRate(), [this](const ResultMap& map) {
        try {
            qDebug().noquote() << QStringLiteral("Rate Response: ") + describe(map);
            if (!result::ok(map)) return emitNew<GetGoldSilverRateError>();
            const Rate rate = result::entry<Rate>(map, QStringLiteral("rates"));
            const Decimal gold = number(rate.xauRate);
            number(rate.xagRate);  // both must read, only gold is used
            emitNew<GetGoldSilverRateSuccess>(RateRepo::processRates(gold));
        } catch (...) {
            emitNew<GetGoldSilverRateError>();
        }
    });
}
