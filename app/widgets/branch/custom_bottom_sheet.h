#pragma once
// The branch chooser: loads the user's branches each time it opens and sets the current branch,
// to which every open document screen reacts. The choice lives in memory only.
#include <QWidget>
#include <optional>

#include "data/repos/branch_repo.h"

class BranchCubit;
class QComboBox;
class QLabel;
class QVBoxLayout;

class CustomBottomSheet : public QWidget {
    Q_OBJECT
public:
    explicit CustomBottomSheet(QWidget* parent = nullptr);

    std::optional<qint64> selectedBranchId() const { return _selectedBranchId; }
    QSize sizeHint() const override;

private:
    void showContent(QWidget* content);
    QWidget* branchDropdown();
    void onChosen(qint64 branchId);
    void retranslate();

    BranchCubit& _branchCubit;
    BranchList _branches;
    std::optional<qint64> _selectedBranchId;
    QLabel* _heading;
    QVBoxLayout* _contentLayout;
    QWidget* _content = nullptr;
    QLabel* _dropdownLabel = nullptr;
};
