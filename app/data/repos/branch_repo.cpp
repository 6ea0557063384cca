#include "data/repos/branch_repo.h"

QFuture<ResultMap> BranchRepo::myBranches() {
    return _service->myBranches().then([](ResultMap map) {
        if (!result::ok(map)) return map;
        try {
            const Json list = json::parse(result::res(map));
            if (!list.is_array()) throw std::invalid_argument("branches");
            BranchList branches;
            for (const auto& item : list) {
                if (!item.is_object()) throw std::invalid_argument("branch");
                branches << Branch::fromJson(item);
            }
            map.insert(QStringLiteral("branches"), QVariant::fromValue(branches));
        } catch (...) {
            result::markFailed(map);
        }
        return map;
    });
}
