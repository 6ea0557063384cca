#pragma once
#include <optional>

#include "data/repos/branch_repo.h"
#include "platform/cubit.h"

struct BranchState {
    virtual ~BranchState() = default;
};
struct BranchInitial : BranchState {};
struct CurrentBranchChanged : BranchState {};
struct BranchLoading : BranchState {};
struct BranchSuccess : BranchState {
    explicit BranchSuccess(BranchList b) : branches(std::move(b)) {}
    BranchList branches;
};
struct BranchError : BranchState {
    explicit BranchError(QString m) : msg(std::move(m)) {}
    QString msg;
};

// The current branch (in memory only) and the user's branch list.
class BranchCubit : public Cubit<BranchState> {
    Q_OBJECT
public:
    explicit BranchCubit(BranchRepo repo) : Cubit(std::make_shared<BranchInitial>()), _repo(std::move(repo)) {}

    std::optional<qint64> currentBranchId() const { return _currentBranchId; }
    // Stores the value and emits CurrentBranchChanged, even when the value is unchanged.
    void setCurrentBranchId(std::optional<qint64> branchId) {
        _currentBranchId = branchId;
        emitNew<CurrentBranchChanged>();
    }

    void myBranches();
    // The user's branches as last loaded (empty before the first list arrives).
    const BranchList& branches() const { return _branches; }

private:
    BranchRepo _repo;
    BranchList _branches;
    std::optional<qint64> _currentBranchId;
};
