#pragma once
#include <QFuture>

#include "platform/result_map.h"

class BranchService {
public:
    virtual ~BranchService() = default;
    // GET /default/mybranches with the token.
    virtual QFuture<ResultMap> myBranches();
};
