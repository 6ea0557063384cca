/*
 * Turns the voucher's row-field keys into translated column names and opens the shared column
 * chooser on them.
 */
#include "widgets/sanad/sanad_fields_visibility.h"

#include "platform/localization.h"
#include "widgets/form/column_chooser.h"

// A key that none of the tests match gets the account-name label, so a new field key needs its own
// line here.
QString SanadFieldsVisibility::labelKey(const QString& key) {
    if (key == QLatin1String("money")) return QStringLiteral("field.quantity");
    if (key == QLatin1String("currency")) return QStringLiteral("field.currency");
    if (key == QLatin1String("payment_method")) return QStringLiteral("field.payment_method");
    if (key == QLatin1String("bank_name")) return QStringLiteral("field.bank_card_name");
    if (key == QLatin1String("state")) return QStringLiteral("field.statement");
    if (key == QLatin1String("account_code")) return QStringLiteral("field.account_code");
    return QStringLiteral("field.account_name");
}

SlideOverlay* SanadFieldsVisibility::showColumnEditModal(QWidget* context, SaveHandler onSave,
                                                         const SanadFieldVisibilityCubit& visibilityCubit) {
    // Columns follow the order of fieldKeys(), with their labels translated at the moment of
    // opening. The chooser starts from the current visibility.
    QList<ColumnChooser::Column> columns;
    for (const QString& key : SanadFieldVisibilityCubit::fieldKeys()) columns.append({key, tx(labelKey(key))});
    return ColumnChooser::open(context, std::move(columns), visibilityCubit.fieldVisibility(), std::move(onSave));
}
