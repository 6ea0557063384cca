/*
 * Turns a gold price fetch into a loading state followed by success or error, and only the success
 * state carries prices.
 */
#pragma once
#include "data/repos/rate_repo.h"
#include "platform/cubit.h"

struct RateState {
    virtual ~RateState() = default;
};
struct RateInitial : RateState {};
struct GetGoldSilverRateLoading : RateState {};
struct GetGoldSilverRateSuccess : RateState {
    explicit GetGoldSilverRateSuccess(GoldPrices p) : prices(std::move(p)) {}
    GoldPrices prices;
    Decimal price(const QString& key) const {
        for (const auto& [k, v] : prices)
            if (k == key) return v;
        // A key that is not in the list reads as 0, the same as a listed price of zero.
        return 0;
    }
};
struct GetGoldSilverRateError : RateState {};

// The day's gold prices per karat, fetched when a screen asks.
class RateCubit : public Cubit<RateState> {
    Q_OBJECT
public:
    explicit RateCubit(RateRepo repo) : Cubit(std::make_shared<RateInitial>()), _repo(std::move(repo)) {}
    void getGoldSilverRate();

private:
    RateRepo _repo;
};
