#pragma once
#include <QFuture>

#include "platform/result_map.h"

class RateService {
public:
    virtual ~RateService() = default;
    // GET <base without version>/gold-silver-rates, public headers.
    virtual QFuture<ResultMap> getGoldSilverRate();
};
