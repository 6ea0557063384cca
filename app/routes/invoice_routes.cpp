/*
 * Describes the four invoice pages as rows of a table and turns the matching row into a route. The
 * row's kind selects the service behind the holders, while its title key and flags go to the one
 * SalesScreen class that serves all four. The holders are registered in provide and fetched from
 * the same scope in build, so a holder added to SalesScreenCubits must also be registered in
 * provideInvoiceGroup.
 */
#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "business_logic/cubit/sale/sale_cubit.h"
#include "business_logic/cubit/sale/sale_product_cubit.h"
#include "business_logic/cubit/sale/sale_products_visibility_cubit.h"
#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "data/services/invoice_service.h"
#include "presentation/screens/sale/sales_screen.h"
#include "routes.h"

namespace {

struct InvoiceRow {
    const char* name;
    InvoiceKind kind;
    const char* titleKey;  // nullptr: the screen's own title
    bool isPurchase;
    bool isSalesBack;
    bool isPurchasesBack;
};

// A purchases return sets isPurchase as well as isPurchasesBack, while a sales return sets
// isSalesBack alone. Code that tests isPurchase therefore sees "/purchases-back-screen" too and
// must check isPurchasesBack to tell the two apart.
constexpr InvoiceRow kInvoiceRows[] = {
    {"/sales-screen", InvoiceKind::Sales, nullptr, false, false, false},
    {"/purchases-screen", InvoiceKind::Purchases, "sale.purchase_invoice_title", true, false, false},
    {"/sales-back-screen", InvoiceKind::SalesBack, "sale.sales_back_invoice_title", false, true, false},
    {"/purchases-back-screen", InvoiceKind::PurchasesBack, "sale.purchases_back_invoice_title", true, false, true},
};

// The invoice group of one page, in this order: the invoice holder over its own repository and
// service, the selection, the arithmetic, the rows (over that arithmetic), the column visibility
// over another repository and service of the same kind, and the section flags.
void provideInvoiceGroup(RouteScope& scope, InvoiceKind kind) {
    scope.provide<SaleCubit>([kind](RouteScope&) {
        return std::make_shared<SaleCubit>(std::make_shared<SaleRepo>(makeInvoiceService(kind)));
    });
    scope.provide<InitSaleSelectionCubit>([](RouteScope&) { return std::make_shared<InitSaleSelectionCubit>(); });
    scope.provide<SaleCalculationCubit>([](RouteScope&) { return std::make_shared<SaleCalculationCubit>(); });
    // The rows holder gets a bare pointer to the scope's SaleCalculationCubit, which does not keep
    // it alive, so the arithmetic must outlive the rows. Making a separate one here would split
    // the rows from the arithmetic that the screen receives.
    scope.provide<SaleProductCubit>([](RouteScope& s) {
        return std::make_shared<SaleProductCubit>(&s.get<SaleCalculationCubit>());
    });
    scope.provide<SaleProductsVisibilityCubit>([kind](RouteScope&) {
        return std::make_shared<SaleProductsVisibilityCubit>(std::make_shared<SaleRepo>(makeInvoiceService(kind)));
    });
    scope.provide<SaleSettingCubit>([](RouteScope&) { return std::make_shared<SaleSettingCubit>(SaleSettingRepo()); });
}

}  // namespace

std::optional<Route> routes::invoiceRoutes(const RouteSettings& settings) {
    for (const InvoiceRow& row : kInvoiceRows) {
        if (settings.name != QLatin1String(row.name)) continue;
        Route route;
        route.settings = settings;
        route.provide = [kind = row.kind](RouteScope& scope) { provideInvoiceGroup(scope, kind); };
        // The route argument is not read.
        route.build = [row](RouteScope& scope, const RouteSettings&) -> QWidget* {
            // For "/sales-screen" the key is nullptr and title stays empty; the other three rows
            // pass the key itself, not a translated text.
            std::optional<QString> title;
            if (row.titleKey) title = QString::fromLatin1(row.titleKey);
            SalesScreenCubits cubits{scope.get<SaleCubit>(),         scope.get<InitSaleSelectionCubit>(),
                                     scope.get<SaleCalculationCubit>(), scope.get<SaleProductCubit>(),
                                     scope.get<SaleProductsVisibilityCubit>(), scope.get<SaleSettingCubit>()};
            return new SalesScreen(cubits, title, row.isPurchase, row.isSalesBack, row.isPurchasesBack);
        };
        return route;
    }
    return std::nullopt;
}
