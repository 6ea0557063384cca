#include "business_logic/cubit/branch/branch_cubit.h"

void BranchCubit::myBranches() {
    emitNew<BranchLoading>();
    _repo.myBranches().then(this, [this](const ResultMap& map) {
        try {
            if (!result::ok(map)) return emitNew<BranchError>(result::msg(map));
            emitNew<BranchSuccess>(result::entry<BranchList>(map, QStringLiteral("branches")));
        } catch (...) {
            emitNew<BranchError>(failure::kSomethingWentWrong);
        }
    });
}
