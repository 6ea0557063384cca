#include "widgets/branch/custom_bottom_sheet.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/localization.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/feedback/toast.h"
#include "widgets/loading/shimmer_loading.h"
#include "widgets/theme/theme.h"

namespace {
// The id of a branch as a whole number; a branch whose id is not one cannot be chosen.
std::optional<qint64> branchId(const Branch& branch) {
    bool ok = false;
    const qint64 id = branch.id.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}
}  // namespace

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
    column->addStretch(1);

    // The list is kept from BranchSuccess; the content is rebuilt only for the list states.
    _branchCubit.listen(this, [this](const BranchCubit::StatePtr& state) {
        if (stateIs<BranchLoading>(state)) {
            showContent(new ShimmerLoading(100, ShimmerLoading::kInfinity, 1));
        } else if (auto success = stateAs<BranchSuccess>(state)) {
            _branches = success->branches;
            showContent(branchDropdown());
        } else if (auto error = stateAs<BranchError>(state)) {
            showContent(nullptr);
            SnackBar::show(this, error->msg, ToastKind::Error);
        }
    });
    connect(&Localization::instance(), &Localization::localeChanged, this, &CustomBottomSheet::retranslate);
    retranslate();

    _selectedBranchId = _branchCubit.currentBranchId();
    _branchCubit.myBranches();
}

QSize CustomBottomSheet::sizeHint() const { return QSize(560, 260); }

void CustomBottomSheet::showContent(QWidget* content) {
    if (_content) _content->deleteLater();
    _content = content;
    _dropdownLabel = nullptr;
    if (content) _contentLayout->addWidget(content);
    if (content && content->objectName() == QLatin1String("branchDropdown"))
        _dropdownLabel = content->findChild<QLabel*>(QStringLiteral("branchDropdownLabel"));
}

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
    auto* combo = new QComboBox(box);
    combo->setObjectName(QStringLiteral("branchCombo"));
    combo->setFont(Theme::font(11));
    combo->setMinimumHeight(42);
    combo->setFocusPolicy(Qt::ClickFocus);  // not a stop of keyboard traversal
    combo->setPlaceholderText(tx(QStringLiteral("branch.branches")));
    for (const Branch& branch : _branches) {
        const auto id = branchId(branch);
        if (!id) continue;
        combo->addItem(branch.nameAOriginal, QVariant::fromValue(*id));
    }
    combo->setCurrentIndex(_selectedBranchId ? combo->findData(QVariant::fromValue(*_selectedBranchId)) : -1);
    // activated fires for the branch already shown too: it is set again and the toast shows.
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        if (index >= 0) onChosen(combo->itemData(index).toLongLong());
    });
    column->addWidget(label);
    column->addWidget(combo);
    return box;
}

void CustomBottomSheet::onChosen(qint64 branchId) {
    _selectedBranchId = branchId;
    _branchCubit.setCurrentBranchId(branchId);
    Toast::show(this, tx(QStringLiteral("message.save_success")), ToastKind::Success, ToastPosition::Top, 3500);
}

void CustomBottomSheet::retranslate() {
    _heading->setText(tx(QStringLiteral("branch.choose_branch")));
    if (_dropdownLabel) _dropdownLabel->setText(tx(QStringLiteral("branch.branches")));
}
