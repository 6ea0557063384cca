/*
 * Supplies the fixed, ordered section keys that the class's flagKeys override passes on to the
 * section flag base.
 */
#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"

const QStringList& SaleSettingCubit::sectionKeys() {
    static const QStringList keys{
        QStringLiteral("sales_invoice_options"), QStringLiteral("sales_invoice_info"),
        QStringLiteral("sales_customer_info"),   QStringLiteral("sales_products_info"),
        QStringLiteral("sales_totals"),          QStringLiteral("sales_kayed_info"),
    };
    return keys;
}
