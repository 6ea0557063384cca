#pragma once
#include <QFuture>
#include <QList>
#include <QPair>
#include <memory>

#include "core/decimal.h"
#include "data/models/rate.h"
#include "data/services/rate_service.h"

// Prices per karat, keys in order: "price24", "price22", "price21", "price18", "pricePerKg".
using GoldPrices = QList<QPair<QString, Decimal>>;

class RateRepo {
public:
    explicit RateRepo(std::shared_ptr<RateService> service) : _service(std::move(service)) {}
    // Adds the decoded Rate under "rates".
    QFuture<ResultMap> getGoldSilverRate();
    // Local prices per gram of 24, 22, 21 and 18 karat and per kilogram of 24 karat, from the ounce rate.
    static GoldPrices processRates(const Decimal& goldOunceRate);

private:
    std::shared_ptr<RateService> _service;
};
