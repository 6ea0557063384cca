#pragma once
// Calls a screen back with the new branch id each time the current branch is set (also when the
// same branch is set again), -1 when there is none. The branch list's states are ignored.
#include <QObject>
#include <functional>

class BranchCubit;

class BranchChangedListener : public QObject {
    Q_OBJECT
public:
    // Listens to the session's BranchCubit while parent lives.
    BranchChangedListener(std::function<void(qint64)> onBranchChanged, QObject* parent);
    // Listens to the BranchCubit given.
    BranchChangedListener(BranchCubit& branchCubit, std::function<void(qint64)> onBranchChanged, QObject* parent);

private:
    std::function<void(qint64)> _onBranchChanged;
};
