/*
 * Turns the condition slots stored with a report into a modal sheet of tiles. show() builds the
 * sheet from the top down, drops the unnamed slots through shownConditions() and hands each
 * remaining one to conditionTile(), which gets its words from the label functions and wraps them
 * in coloured pills. The texts are worked out when the sheet is built, so a later change of the
 * report does not reach a sheet that is already open.
 */
#include "widgets/report/report_conditions_popup.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "widgets/dialog/modal_overlay.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

// The name is trimmed for the test alone: the slot goes on as it is stored, which is why
// conditionTile() trims the name again. Tiles are numbered by their place in this list, not by
// their slot, so with slots 1 and 3 filled the sheet shows 1 and 2.
ReportConditions ReportConditionsPopup::shownConditions(const ReportType& reportType) {
    ReportConditions shown;
    for (const ReportCondition& slot : reportType.reportConditions())
        if (!json::textAt(slot, "name_condition").trimmed().isEmpty()) shown << slot;
    return shown;
}

// Underscores become spaces before the trim, so those at the ends vanish too: "_sale_type_" gives
// "sale type".
QString ReportConditionsPopup::_humanize(const QString& name) { return QString(name).replace('_', ' ').trimmed(); }

// Looks in three places, the most specific first: the report's own columns, the table of common
// condition names, and last the name itself made readable. The value and label lists are paired by
// index; a value beyond the end of its label list is passed over and falls to the next source.
QString ReportConditionsPopup::_fieldLabel(const QString& name, const ReportType& t) {
    QHash<QString, QString> own;
    for (int i = 0; i < t.chosenColumnsValues.size(); ++i)
        if (i < t.chosenColumns.size()) own.insert(t.chosenColumnsValues[i], t.chosenColumns[i]);
    // Inserted after the chosen columns, so a name found in both lists takes its label from the
    // available ones.
    for (int i = 0; i < t.availableColumnsValues.size(); ++i)
        if (i < t.availableColumns.size()) own.insert(t.availableColumnsValues[i], t.availableColumns[i]);
    if (own.contains(name)) return own.value(name);
    // Holds translation keys rather than texts: the table is built once, while tx() runs at each
    // call.
    static const QHash<QString, QString> table{
        {"account_from", "field.account_code"}, {"accounts", "field.accounts"}, {"bond_date", "field.date"},
        {"bond_num", "field.bond_num"}, {"branch_code_id", "field.branch"}, {"client_name", "field.account_name"},
        {"client_number", "field.account_code"}, {"currency_id", "field.currency"}, {"gold", "field.caliber"},
        {"invoice_payment_category", "field.payment_method"}, {"invoice_payment_type", "field.invoice_type"},
        {"item_id", "field.item_code"}, {"kayed_date", "field.date"}, {"kayed_num", "field.kayed_num"},
        {"main_account", "field.accounts"}, {"month", "report.condition_month"},
        {"payment_method", "field.payment_method"}, {"product_code", "field.item_code"},
        {"product_name", "field.item_name"}, {"quantity", "field.quantity"}, {"seller", "field.seller"},
        {"state", "field.invoice_status"}, {"system", "report.condition_system"}, {"total", "field.total"},
        {"user", "field.user_code"}, {"vat", "field.tax_percentage"},
    };
    if (table.contains(name)) return tx(table.value(name));
    return _humanize(name);
}

// The match is exact, case included. Any other operator, such as "=" or ">", is shown as it is
// stored.
QString ReportConditionsPopup::_operatorLabel(const QString& op) {
    if (op == QLatin1String("LIKE")) return tx(QStringLiteral("report.condition_contains"));
    if (op == QLatin1String("between")) return tx(QStringLiteral("report.condition_between"));
    if (op == QLatin1String("blank")) return tx(QStringLiteral("report.condition_blank"));
    if (op.isEmpty()) return tx(QStringLiteral("report.condition_empty_operator"));
    return op;
}

// Any word but "orwhere" reads as "and", an empty one too; conditionTile() therefore leaves the
// pill out for an empty word instead of asking here.
QString ReportConditionsPopup::_logicLabel(const QString& word) {
    return tx(word == QLatin1String("orwhere") ? QStringLiteral("report.condition_or") : QStringLiteral("report.condition_and"));
}

// A list is joined in its stored order, so items a and b give "a, b". Null and an empty list both
// come out empty, which conditionTile() replaces with the wording for an empty value.
QString ReportConditionsPopup::_valueText(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_array()) {
        QStringList items;
        for (const Json& item : value) items << json::textForm(item);
        return items.join(QStringLiteral(", "));
    }
    return json::textForm(value);
}

namespace {

// The background is the text's own colour at alpha 26 of 255, about a tenth. The label has no
// parent here; the layout it is added to sees to that.
QLabel* pill(const QString& text, const QColor& color, const char* name) {
    QLabel* label = plainLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(Theme::font(9, true));
    label->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2, %3, %4, 26); border-radius: 10px; padding: 3px 10px;")
                             .arg(color.name())
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue()));
    return label;
}

// position counts from 0 among the shown conditions and is printed from 1. The tile is returned
// without a parent, for the caller's layout to take over.
QWidget* conditionTile(int position, const ReportCondition& slot, const ReportType& t) {
    auto* tile = new QFrame;
    tile->setObjectName(QStringLiteral("conditionTile"));
    // The rule is bound to the object name: a bare one would also give the border and background
    // to the labels inside, as a QLabel is a QFrame too.
    tile->setStyleSheet(QStringLiteral("#conditionTile { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(AppColors::surfaceMuted.name(), AppColors::divider.name()));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 10, 12, 10);
    auto* first = new QHBoxLayout;
    QLabel* number = pill(QString::number(position + 1), AppColors::primary, "conditionNumber");
    first->addWidget(number);
    QLabel* field = plainLabel(ReportConditionsPopup::_fieldLabel(json::textAt(slot, "name_condition").trimmed(), t));
    field->setObjectName(QStringLiteral("conditionField"));
    field->setFont(Theme::font(11, true));
    first->addWidget(field, 1);
    const QString logic = json::textAt(slot, "logic_condition");
    if (!logic.isEmpty())
        first->addWidget(pill(ReportConditionsPopup::_logicLabel(logic),
                              logic == QLatin1String("orwhere") ? AppColors::warning : AppColors::info, "conditionLogic"));
    column->addLayout(first);
    auto* pills = new QHBoxLayout;
    // A slot may lack the key, so the iterator is tested before it is read; an absent or falsy
    // "not" gives no pill.
    const auto notIt = slot.find("not");
    if (notIt != slot.end() && ReportType::_truthy(*notIt))
        pills->addWidget(pill(tx(QStringLiteral("report.condition_not")), AppColors::danger, "conditionNot"));
    pills->addWidget(pill(ReportConditionsPopup::_operatorLabel(json::textAt(slot, "operator")), AppColors::purple,
                          "conditionOperator"));
    // An absent value is read as null, so it ends in the same pill as a stored null.
    const auto valueIt = slot.find("value");
    const QString value = ReportConditionsPopup::_valueText(valueIt != slot.end() ? *valueIt : Json());
    pills->addWidget(pill(value.isEmpty() ? tx(QStringLiteral("report.condition_empty_value")) : value,
                          AppColors::success, "conditionValue"));
    pills->addStretch(1);
    column->addLayout(pills);
    return tile;
}

}  // namespace

// Returns the overlay already open. context must be a live widget, as the height of its window
// sets the height of the list.
ModalOverlay* ReportConditionsPopup::show(QWidget* context, const ReportType& reportType) {
    auto* overlay = new ModalOverlay(context, 560);
    overlay->setObjectName(QStringLiteral("reportConditionsSheet"));
    QWidget* panel = overlay->panel();
    QVBoxLayout* column = overlay->panelLayout();
    auto* grip = new QFrame(panel);
    grip->setFixedSize(40, 4);
    grip->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(AppColors::border.name()));
    column->addWidget(grip, 0, Qt::AlignHCenter);
    auto* heading = new QHBoxLayout;
    heading->addWidget(MaterialIcons::label(QStringLiteral("rule"), 22, AppColors::primary, panel));
    auto* title = new QLabel(tx(QStringLiteral("report.applied_conditions")), panel);
    title->setFont(Theme::font(13, true));
    heading->addWidget(title, 1);
    auto* close = new QToolButton(panel);
    close->setObjectName(QStringLiteral("closeConditionsButton"));
    close->setIcon(MaterialIcons::icon(QStringLiteral("close"), AppColors::text));
    close->setAutoRaise(true);
    close->setToolTip(tx(QStringLiteral("button.close")));
    // The overlay is also the connection's context object, so the lambda cannot run once the
    // overlay is gone.
    QObject::connect(close, &QToolButton::clicked, overlay, [overlay] { overlay->finish(); });
    heading->addWidget(close);
    column->addLayout(heading);

    auto* scroll = new QScrollArea(panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setSpacing(10);
    const ReportConditions shown = shownConditions(reportType);
    // The stretch above the notice and the one added after the loop centre it; the loop itself
    // adds nothing here.
    if (shown.isEmpty()) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("emptyConditions"));
        auto* e = new QVBoxLayout(empty);
        e->addWidget(MaterialIcons::label(QStringLiteral("filter_alt_off"), 40, AppColors::textMuted, empty), 0, Qt::AlignHCenter);
        auto* text = new QLabel(tx(QStringLiteral("report.no_applied_conditions")), empty);
        text->setAlignment(Qt::AlignCenter);
        e->addWidget(text);
        list->addStretch(1);
        list->addWidget(empty);
    }
    for (int i = 0; i < shown.size(); ++i) list->addWidget(conditionTile(i, shown[i], reportType));
    list->addStretch(1);
    // The scroll area takes ownership of content, whose layout has to be in place by now for it to
    // be sized.
    scroll->setWidget(content);
    // The list gets 68% of the window's height less 120, and at least 200: a window 1000 high
    // gives 680 - 120 = 560, one 400 high gives 152 and so 200.
    const int host = context->window()->height();
    scroll->setMinimumHeight(std::max(200, int(host * 0.68) - 120));
    column->addWidget(scroll, 1);
    overlay->open();
    return overlay;
}
