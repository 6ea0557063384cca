/*
 * Decodes the service's rates into the result map and, separately, works out local gram and
 * kilogram prices from an ounce rate. The two halves share no state.
 */
#include "data/repos/rate_repo.h"

namespace {
// Two decimals the way the prices are shown, an exact half away from zero.
Decimal twoDecimals(const Decimal& value) { return value.rounded(2); }
}  // namespace

QFuture<ResultMap> RateRepo::getGoldSilverRate() {
    return _service->getGoldSilverRate().then([](ResultMap map) {
        if (!result::ok(map)) return map;
        try {
            const Rate rates = json::Document(result::body(map).value_or(QByteArray())).decode([](const json::Value& body) {
                if (!body.isObject()) throw std::invalid_argument("rates");
                return Rate::fromJson(body);
            });
            map.insert(QStringLiteral("rates"), QVariant::fromValue(rates));
        } catch (...) {
            result::markFailed(map);
        }
        return map;
    });
}

GoldPrices RateRepo::processRates(const Decimal& x) {
    // 3.75 multiplies first, then 31.106 grams per ounce divides.
    const Decimal g = x * Decimal::parse("3.75") / Decimal::parse("31.106");
    // Each price is rounded last, from the unrounded g, so the factor 1000 cannot magnify a
    // rounding error. For x = 3110.6, g is 375: 22 karat gives 343.75, 21 karat 328.125, shown as
    // 328.13, and the kilogram 375000.
    return {{QStringLiteral("price24"), twoDecimals(g)},
            {QStringLiteral("price22"), twoDecimals(22 * g / 24)},
            {QStringLiteral("price21"), twoDecimals(21 * g / 24)},
            {QStringLiteral("price18"), twoDecimals(18 * g / 24)},
            {QStringLiteral("pricePerKg"), twoDecimals(1000 * g)}};
}
