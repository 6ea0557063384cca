#include "business_logic/cubit/branch/branch_cubit.h"

#include "platform/continuation.h"

void BranchCubit::myBranches() {
    if (isClosed()) return;
    emitNew<BranchLoading>();
    thenWhileAlive(this, _repo.myBranches(), [this](const ResultMap& map) {
        try {
            if (!result::ok(map)) return emitNew<BranchError>(result::msg(map));
            emitNew<BranchSuccess>(result::entry<BranchList>(map, QStringLiteral("branches")));
        } catch (...) {
            emitNew<BranchError>(failure::kSomethingWentWrong);
        }
    });
}
