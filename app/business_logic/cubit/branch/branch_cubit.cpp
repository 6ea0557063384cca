/*
 * Loads the user's branches, keeps the list and reports progress as states.
 */
#include "business_logic/cubit/branch/branch_cubit.h"

#include "platform/continuation.h"

void BranchCubit::myBranches() {
    if (isClosed()) return;
    emitNew<BranchLoading>();
    thenWhileAlive(this, _repo.myBranches(), [this](const ResultMap& map) {
        try {
            if (!result::ok(map)) return emitNew<BranchError>(result::msg(map));
            // Stored before the success state goes out, so branches() already matches it; a failed
            // load keeps the earlier list.
            _branches = result::entry<BranchList>(map, QStringLiteral("branches"));
            emitNew<BranchSuccess>(_branches);
        } catch (...) {
            emitNew<BranchError>(failure::kSomethingWentWrong);
        }
    });
}
