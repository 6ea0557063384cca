/*
 * Shows the branch list in a small panel and writes the picked branch to the shared BranchCubit.
 * The constructor subscribes to that cubit and then asks it for the branches; the states that come
 * back swap the content between a loading placeholder, the picker and nothing. A pick travels from
 * the picker's key through onChosen to the cubit. The selected id is also kept here, so a picker
 * rebuilt by a later list state shows the same branch again.
 */
#include "widgets/branch/custom_bottom_sheet.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"
#include "core/number_format.h"
#include "platform/localization.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/dropdown/dropdown_model.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/branch/branch_items.h"
#include "widgets/feedback/toast.h"
#include "widgets/form/focus_node.h"
#include "widgets/loading/shimmer_loading.h"
#include "widgets/theme/theme.h"


CustomBottomSheet::CustomBottomSheet(QWidget* parent) : QWidget(parent), _branchCubit(di::sl().get<BranchCubit>()) {
    setObjectName(QStringLiteral("CustomBottomSheet"));
    Theme::fillBackground(this, AppColors::surface);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 24);
    column->setSpacing(14);
    auto* grip = new QFrame(this);
    grip->setFixedSize(40, 4);
    grip->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(AppColors::border.name()));
    column->addWidget(grip, 0, Qt::AlignHCenter);
    _heading = new QLabel(this);
    _heading->setObjectName(QStringLiteral("branchHeading"));
    _heading->setFont(Theme::font(13, true));
    column->addWidget(_heading);
    _contentLayout = new QVBoxLayout;
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_contentLayout);
    // The stretch takes the spare height, so the heading and content stay at the top while the
    // content is swapped or absent.
    column->addStretch(1);

    // The list is kept from BranchSuccess; the content is rebuilt only for the list states.
    _branchCubit.listen(this, [this](const BranchCubit::StatePtr& state) {
        if (stateIs<BranchLoading>(state)) {
            showContent(new ShimmerLoading(100, ShimmerLoading::kInfinity, 1));
        } else if (auto success = stateAs<BranchSuccess>(state)) {
            _branches = success->branches;
            showContent(branchDropdown());
            keyboard::settle(this);
        } else if (auto error = stateAs<BranchError>(state)) {
            // Removes the loading placeholder, leaving only the grip and heading under the error
            // message.
            showContent(nullptr);
            SnackBar::show(this, error->msg, ToastKind::Error);
        }
    });
    connect(&Localization::instance(), &Localization::localeChanged, this, &CustomBottomSheet::retranslate);
    // Sets the first heading text; the dropdown label does not exist yet unless a list has already
    // arrived, which is why retranslate tests for it.
    retranslate();

    // Read before the branches are requested, so that the picker built from the answer can
    // preselect the current branch.
    _selectedBranchId = _branchCubit.currentBranchId();
    // The keyboard starts at the branch picker once the branches are there: typing searches them.
    keyboard::setStart(this, [this]() -> QWidget* {
        // Looked up at each call because the picker is replaced with every list; before the first
        // list and after an error there is none and the result is nullptr.
        return _content ? _content->findChild<QWidget*>(QStringLiteral("branchPicker")) : nullptr;
    });
    // Comes last: the listener has to be in place before the request, or states sent during the
    // call could be missed.
    _branchCubit.myBranches();
}

QSize CustomBottomSheet::sizeHint() const { return QSize(560, 260); }

// Replaces the area below the heading; nullptr leaves it empty. The layout gives the new widget
// its parent, so a placeholder created without one is owned by the sheet from here on.
void CustomBottomSheet::showContent(QWidget* content) {
    // Deletion waits for the event loop, so content can be replaced even while one of its own
    // signals is being handled.
    if (_content) _content->deleteLater();
    _content = content;
    // The label belongs to the content just given up; keeping the pointer would let the next
    // language change write to a deleted widget.
    _dropdownLabel = nullptr;
    if (content) _contentLayout->addWidget(content);
    if (content && content->objectName() == QLatin1String("branchDropdown"))
        _dropdownLabel = content->findChild<QLabel*>(QStringLiteral("branchDropdownLabel"));
}

// Builds the label and picker from _branches and _selectedBranchId, so both must be up to date
// before the call. The object names set here are used for lookup: showContent finds the box and
// label by them and the keyboard start finds the picker, so a rename must be made in both places.
QWidget* CustomBottomSheet::branchDropdown() {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("branchDropdown"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* label = new QLabel(tx(QStringLiteral("branch.branches")), box);
    label->setObjectName(QStringLiteral("branchDropdownLabel"));
    label->setFont(Theme::font(10));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    // The one picker of the application; its list opens above the field when there is no room below.
    auto* model = new DropdownModel(box);
    model->setItems(branch_items::of(_branches));
    auto* picker = new SearchableDropdown(model, box);
    picker->setObjectName(QStringLiteral("branchPicker"));
    picker->setFont(Theme::font(11));
    picker->setMinimumHeight(42);
    picker->setClearable(false);
    picker->setHint(tx(QStringLiteral("branch.branches")));
    // Done before picked is connected, so restoring the selection cannot run onChosen and show the
    // success toast. With no current branch the picker keeps its hint.
    if (_selectedBranchId) picker->setCurrentKey(QString::number(*_selectedBranchId));
    // A pick of the branch already shown sets it again and the toast shows.
    connect(picker, &SearchableDropdown::picked, this, [this](const QString& key) {
        // The key is text, for instance "12", and is turned back into the number 12 that the cubit
        // takes; a key that is not a whole number is ignored.
        if (const auto id = numfmt::wholeNumber(key)) onChosen(*id);
    });
    column->addWidget(label);
    column->addWidget(picker);
    return box;
}

void CustomBottomSheet::onChosen(qint64 branchId) {
    _selectedBranchId = branchId;
    _branchCubit.setCurrentBranchId(branchId);
    Toast::showLongTop(this, tx(QStringLiteral("message.save_success")), ToastKind::Success);
}

void CustomBottomSheet::retranslate() {
    _heading->setText(tx(QStringLiteral("branch.choose_branch")));
    if (_dropdownLabel) _dropdownLabel->setText(tx(QStringLiteral("branch.branches")));
}
