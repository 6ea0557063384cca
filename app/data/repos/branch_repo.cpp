/*
 * Fetches the user's branches through the service and decodes them in the continuation, turning
 * exceptions into a failed map.
 */
#include "data/repos/branch_repo.h"

QFuture<ResultMap> BranchRepo::myBranches() {
    return _service->myBranches().then([](ResultMap map) {
        if (!result::ok(map)) return map;
        try {
            BranchList branches;
            json::Document(result::body(map).value_or(QByteArray())).read([&](const json::Value& list) {
                if (!list.isArray()) throw std::invalid_argument("branches");
                list.forEachElement([&](const json::Value& item) {
                    if (!item.isObject()) throw std::invalid_argument("branch");
                    branches << Branch::fromJson(item);
                });
            });
            // Reached only after the whole array was read, so one element that is not an object
            // means no "branches" entry at all, not a shortened list.
            map.insert(QStringLiteral("branches"), QVariant::fromValue(branches));
        } catch (...) {
            result::markFailed(map);
        }
        return map;
    });
}
