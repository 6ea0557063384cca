#pragma once
#include <QFuture>
#include <memory>

#include "data/models/branch.h"
#include "data/services/branch_service.h"

using BranchList = QList<Branch>;
Q_DECLARE_METATYPE(BranchList)

class BranchRepo {
public:
    explicit BranchRepo(std::shared_ptr<BranchService> service) : _service(std::move(service)) {}
    // Adds the branches, in the server's order, under "branches".
    QFuture<ResultMap> myBranches();

private:
    std::shared_ptr<BranchService> _service;
};
