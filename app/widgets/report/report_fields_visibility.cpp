/*
 * Builds the field chooser over a window and keeps the edit inside the list's own items until it
 * is saved. Each row holds a field's key and check state, and working() reads them back in row
 * order, so the rows are the edited copy. A switch, a keyboard move and a drop all end in
 * workingChanged, which renews the count in the heading. Saving passes working() to the handler
 * before the layer is finished.
 */
#include "widgets/report/report_fields_visibility.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "widgets/dialog/modal_overlay.h"
#include "widgets/report/report_content_builder.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/text_direction.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
}

ReportFieldList::ReportFieldList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("reportFieldList"));
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setSpacing(1);
    setItemDelegate(new text_direction::ItemDelegate(this));  // a field's label in its own direction
    // The current field keeps its text readable: a light tint, the text colour unchanged.
    QColor current = AppColors::primary;
    current.setAlphaF(0.08);
    setStyleSheet(QStringLiteral("QListWidget { outline: 0; show-decoration-selected: 1; }"
                                 "QListWidget::item { border-bottom: 1px solid %1; padding: 8px 4px; }"
                                 "QListWidget::item:selected { background: %2; color: %3; }")
                      .arg(AppColors::divider.name(), current.name(QColor::HexArgb), AppColors::text.name()));
    // setForeground raises itemChanged once more when the colour differs; the nested call then
    // sets the same colour, which changes nothing, so the recursion ends there. Code that switches
    // a field needs no signal of its own.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        item->setForeground(item->checkState() == Qt::Checked ? AppColors::text : AppColors::textMuted);
        emit workingChanged();
    });
}

FieldVisibility ReportFieldList::working() const {
    FieldVisibility map;
    // Row order is the display order: with b checked above a unchecked, the result is {b, true},
    // {a, false}. An empty list gives an empty result.
    for (int i = 0; i < count(); ++i) map.append({item(i)->data(kKeyRole).toString(), item(i)->checkState() == Qt::Checked});
    return map;
}

void ReportFieldList::moveCurrent(int step) {
    const int from = currentRow();
    const int to = from + step;
    // Without a current row from is -1, which takeItem must not see. At an end the move is
    // dropped: row 4 of 5 going down gives to = 5, which equals count().
    if (from < 0 || to < 0 || to >= count()) return;
    // takeItem hands the item over without deleting it, and insertItem gives it back to the list.
    // The target needs no correction for the gap: moving row 2 down, old row 3 slides to 2 and the
    // item goes in at 3, behind it. Neither call raises itemChanged, hence the signal at the end.
    QListWidgetItem* moving = takeItem(from);
    insertItem(to, moving);
    setCurrentRow(to);
    emit workingChanged();
}

void ReportFieldList::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::AltModifier) {
        if (event->key() == Qt::Key_Up) return moveCurrent(-1);
        if (event->key() == Qt::Key_Down) return moveCurrent(+1);
    }
    // The switch is made here and the base class is not called, so one press changes the state
    // once; itemChanged then announces it.
    if (event->key() == Qt::Key_Space && currentItem()) {
        QListWidgetItem* item = currentItem();
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return;
    }
    if (event->key() == Qt::Key_Escape) return event->ignore();
    QListWidget::keyPressEvent(event);
}

void ReportFieldList::dropEvent(QDropEvent* event) {
    QListWidget::dropEvent(event);
    emit workingChanged();
}

// Returns while the chooser is still open: the handler is copied into the save button's slot and
// runs later, if at all, while visibilityCubit is read only during this call. context must not be
// null.
ModalOverlay* ReportFieldsVisibility::showFieldEditModal(QWidget* context, SaveHandler onSave,
                                                         const ReportFieldVisibilityCubit& visibilityCubit) {
    auto* overlay = new ModalOverlay(context, 560);
    overlay->setObjectName(QStringLiteral("reportFieldChooser"));
    QWidget* panel = overlay->panel();
    QVBoxLayout* column = overlay->panelLayout();
    column->setSpacing(10);

    auto* grip = new QFrame(panel);
    grip->setFixedSize(40, 4);
    grip->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(AppColors::border.name()));
    column->addWidget(grip, 0, Qt::AlignHCenter);

    auto* heading = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    auto* title = new QLabel(tx(QStringLiteral("report.edit_print_fields")), panel);
    title->setFont(Theme::font(13, true));
    auto* count = new QLabel(panel);
    count->setObjectName(QStringLiteral("enabledFieldsCount"));
    count->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    titles->addWidget(title);
    titles->addWidget(count);
    heading->addLayout(titles, 1);
    auto* close = new QToolButton(panel);
    close->setObjectName(QStringLiteral("closeFieldsButton"));
    close->setIcon(MaterialIcons::icon(QStringLiteral("close"), AppColors::text));
    close->setIconSize(QSize(20, 20));
    close->setAutoRaise(true);
    close->setToolTip(tx(QStringLiteral("button.close")));
    QObject::connect(close, &QToolButton::clicked, overlay, [overlay] { overlay->finish(); });
    heading->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(heading);

    auto* list = new ReportFieldList(panel);
    auto* chips = new QHBoxLayout;
    auto* selectAll = new ReportActionChip(tx(QStringLiteral("visibility.select_all")), QStringLiteral("check"),
                                           AppColors::info, panel);
    selectAll->setObjectName(QStringLiteral("selectAllFields"));
    auto* deselectAll = new ReportActionChip(tx(QStringLiteral("visibility.deselect_all")), QStringLiteral("clear"),
                                             AppColors::danger, panel);
    deselectAll->setObjectName(QStringLiteral("deselectAllFields"));
    chips->addWidget(selectAll, 1);
    chips->addWidget(deselectAll, 1);
    column->addLayout(chips);

    for (const auto& [key, shown] : visibilityCubit.fieldVisibility()) {
        auto* item = new QListWidgetItem(MaterialIcons::icon(QStringLiteral("drag_indicator"), AppColors::textMuted),
                                         visibilityCubit.labelOf(key));
        item->setData(kKeyRole, key);
        // No item accepts a drop onto itself, so a dragged field lands between rows instead of
        // replacing one.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        // Set by hand because an item outside a list raises no itemChanged, so the list's handler
        // has not coloured it.
        item->setForeground(shown ? AppColors::text : AppColors::textMuted);
        list->addItem(item);
    }
    if (list->count() > 0) list->setCurrentRow(0);
    const int host = context->window()->height();
    // 85 % of the window's height less 260, held between 160 and 360: a window 600 high gives 510
    // - 260 = 250, one of 400 gives 80 and so 160.
    list->setMinimumHeight(std::min(360, std::max(160, int(host * 0.85) - 260)));
    column->addWidget(list, 1);

    auto updateCount = [list, count] {
        const FieldVisibility working = list->working();
        const auto enabled = std::count_if(working.begin(), working.end(), [](const auto& e) { return e.second; });
        count->setText(tx(QStringLiteral("report.enabled_fields_count"),
                          {{QStringLiteral("enabled"), QString::number(enabled)},
                           {QStringLiteral("total"), QString::number(working.size())}}));
    };
    // The rows were added before the connection below, so the first count is made directly.
    updateCount();
    QObject::connect(list, &ReportFieldList::workingChanged, overlay, updateCount);
    auto setAll = [list](bool on) {
        // Each row whose state really changes announces itself, which renews the count; rows
        // already in that state stay silent.
        for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    QObject::connect(selectAll, &QAbstractButton::clicked, overlay, [setAll] { setAll(true); });
    QObject::connect(deselectAll, &QAbstractButton::clicked, overlay, [setAll] { setAll(false); });

    auto* save = new QPushButton(MaterialIcons::icon(QStringLiteral("check"), Qt::white),
                                 tx(QStringLiteral("button.save_changes")), panel);
    save->setObjectName(QStringLiteral("saveFieldsButton"));
    Theme::setRole(save, "filled");
    save->setMinimumHeight(44);
    QObject::connect(save, &QPushButton::clicked, overlay, [overlay, list, onSave] {
        const FieldVisibility working = list->working();
        if (onSave) onSave(working);
        overlay->finish(true);
    });
    column->addWidget(save);
    overlay->open();
    list->setFocus();
    return overlay;
}
