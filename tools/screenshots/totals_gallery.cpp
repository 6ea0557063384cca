// Gallery entries of the invoice's totals and payments section: the narrow form's two tabs, the
// wide form side by side and stacked, in view and add mode, and an open payment account picker.
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "data/models/sale_invoice_data.h"
#include "gallery_popup.h"
#include "gallery_registry.h"
#include "platform/localization.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/focus_node.h"
#include "widgets/sale/totals_invoice_builder.h"
#include "widgets/theme/theme.h"

namespace {
// Shows the totals and payments section of an invoice without a sales screen around it. Each entry
// calls section(), which makes a page with its own Holders, fills the form through demoForm(),
// selects the payments and gives both to a TotalsInvoiceBuilder along with the lists of
// demoInit(). The selected ids and positions must exist in those lists. Sample names are picked in
// Arabic or English when the entry runs, by the current text direction.
QString pick(const char* ar, const char* en) {
    return QString::fromUtf8(Localization::instance().isRightToLeft() ? ar : en);
}

// Supplies the lists the payment cards choose from. section() refers to currency 1, payment
// methods 1 and 2, and accounts 35 and 32, so these have to stay.
InitSaleInvoiceData demoInit() {
    InitSaleInvoiceData init;
    // The columns are id, Arabic name, English name and default payment method. That last one is a
    // position in definitionPayMethods below: the riyal starts with 0, cash, and the dollar with
    // 2, bank transfer.
    const char* currencies[][4] = {{"1", "ريال سعودي", "Saudi riyal", "0"}, {"2", "دولار أمريكي", "US dollar", "2"}};
    for (const auto& c : currencies) {
        Currency currency;
        currency.id = c[0];
        currency.nameAOriginal = pick(c[1], c[2]);
        currency.defaultPaymentMethodId = c[3];
        init.currencies << currency;
    }
    // The order is part of the data, since methods are chosen by their position in this list.
    init.definitionPayMethods = {pick("نقدي", "Cash"), pick("شبكة", "Card"), pick("تحويل بنكي", "Bank transfer")};
    // The columns are id, account code, Arabic name and English name. Each code begins with 110,
    // the text that the open picker entry passes on.
    const char* accounts[][4] = {{"31", "1101001", "الصندوق الرئيسي", "Main cash box"},
                                 {"32", "1102001", "البنك الأهلي", "National Bank"},
                                 {"33", "1102002", "بنك الراجحي", "Alrajhi Bank"},
                                 {"34", "1102003", "بنك الرياض", "Riyad Bank"},
                                 {"35", "1103001", "نقاط البيع", "Point of sale"},
                                 {"36", "1103002", "محفظة إلكترونية", "E-wallet"}};
    for (const auto& a : accounts) {
        AccountGuide account;
        account.id = a[0];
        account.totalCode = a[1];
        account.nameAOriginal = pick(a[2], a[3]);
        init.accountGuides << account;
    }
    return init;
}

// When filled, an invoice of three rows (21, 18 and 22 karat) with a 5% discount, paid in slots 1
// and 3; else a new invoice with nothing typed.
std::shared_ptr<SaleInvoiceData> demoForm(SaleCalculationCubit& calc, bool filled) {
    // A new invoice still has one row, an empty one, so the form is not built from an empty list.
    if (!filled) return SaleInvoiceData::fromSales({Sale::empty()});
    // The columns are karat, weight, selling price, fee per unit of weight and VAT percent. The
    // karat goes into the Sale itself, the other four into the form's controllers.
    const char* rows[][5] = {{"21", "12.5", "240", "15", "15"}, {"18", "6", "205", "10", "15"}, {"22", "8.2", "255", "12", "15"}};
    SaleList sales;
    for (const auto& r : rows) {
        Sale sale = Sale::empty();
        sale.bondNum = "15";
        sale.relatedCurrency = r[0];
        sales << sale;
    }
    // The form is built from the sales first, which gives it one set of controllers per row for
    // the loop below. The loop count of 3 has to match the number of rows.
    auto form = SaleInvoiceData::fromSales(sales);
    for (int i = 0; i < 3; ++i) {
        form->quantityControllers[i]->setText(rows[i][1]);
        form->sellingPriceControllers[i]->setText(rows[i][2]);
        form->salaryControllers[i]->setText(rows[i][3]);
        form->vatControllers[i]->setText(rows[i][4]);
        // Called after the four texts of the row are in place, so the row is worked out from
        // complete input.
        calc.updateGenerals(i, *form);
    }
    // The discount covers the whole invoice, so it is applied only after the three rows have been
    // calculated.
    form->discountTotalController->setText("5");
    calc.updateDiscountTotalPercentage(*form);
    // Amounts go into slots 1 and 3, leaving slot 2 blank. section() selects a method, a currency
    // and an account for the same two slots.
    form->payment1AmountController->setText("4000");
    form->payment1ReferenceController->setText("POS-7781");
    form->payment3AmountController->setText("2500.750");
    form->payment3ReferenceController->setText("TR-55012");
    return form;
}

// Bundles the state of one section so that it can be freed in one go. The form is disposed in the
// destructor body, when the three state holders are still alive, because members are destroyed
// only after it.
struct Holders {
    SaleSettingCubit settings;
    SaleCalculationCubit calc;
    InitSaleSelectionCubit selection;
    std::shared_ptr<SaleInvoiceData> form;
    ~Holders() {
        if (form) form->dispose();
    }
};

// The section on a white page, as the sales screen holds it (one traversal group).
QWidget* section(bool readOnly, bool isTablet, bool stacked, bool filled, int extraCards, int tab = 0,
                 TotalsInvoiceBuilder** out = nullptr) {
    auto* page = new QWidget;
    Theme::fillBackground(page, AppColors::page);
    new FocusTraversalGroup(page);
    auto* holders = new Holders;
    QObject::connect(page, &QObject::destroyed, [holders] { delete holders; });
    // The settings and the form are both ready before the builder is constructed with them.
    holders->settings.initializeSettings();
    holders->form = demoForm(holders->calc, filled);
    if (filled) {
        // Each triple stands for slots 1 to 3. Slot 1 is a card payment in riyals to account 35,
        // the point of sale; slot 3 is a bank transfer in riyals to account 32. Slot 2 has no
        // selection, in line with the amounts in demoForm().
        holders->selection.init({.definitionPaymentMethods = PaymentSlots{1, std::nullopt, 2},
                                 .paymentCurrencies = PaymentSlots{1, std::nullopt, 1},
                                 .paymentAccountGuides = PaymentSlots{35, std::nullopt, 32}});
    } else {
        holders->selection.init({});
    }
    auto* builder = new TotalsInvoiceBuilder({holders->form, demoInit(), readOnly, isTablet, stacked},
                                             {holders->settings, holders->calc, holders->selection}, page);
    builder->setCurrentTab(tab);
    // Adds cards beyond those the builder shows by itself, one for each step.
    for (int i = 0; i < extraCards; ++i) builder->addPaymentSlot();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(builder);
    layout->addStretch(1);
    // Lets a caller reach the builder inside the page, which the open picker entry needs.
    if (out) *out = builder;
    return page;
}
}  // namespace

// The arguments are readOnly, isTablet, stacked, filled, extraCards and tab. This one is read
// only, narrow and filled, on the first tab.
GALLERY_ENTRY("sale_totals_phone_view", [] { return section(true, false, false, true, 0); });
GALLERY_ENTRY("sale_totals_phone_payments_view", [] { return section(true, false, false, true, 0, 1); });
// An empty new invoice on the second tab with two payment cards added, so that several blank cards
// are in the picture.
GALLERY_ENTRY("sale_totals_phone_payments_add", [] { return section(false, false, false, false, 2, 1); });
GALLERY_ENTRY("sale_totals_tablet_view", [] { return section(true, true, false, true, 0); });
GALLERY_ENTRY("sale_totals_tablet_edit_side_by_side", [] { return section(false, true, false, true, 1); });
// Differs from the side by side entry in the stacked flag and in starting from an empty form.
GALLERY_ENTRY("sale_totals_tablet_add_stacked", [] { return section(false, true, true, false, 1); });

GALLERY_ENTRY_SIZED("sale_totals_payment_picker_open", 900, [] {
    TotalsInvoiceBuilder* builder = nullptr;
    QWidget* page = section(false, false, false, true, 0, 1, &builder);
    // The popup opens after 100 ms, when the page has been returned and can be laid out. The
    // builder is the context object, so the callback does not run once it is deleted. If no picker
    // is found, the section is shown without a popup.
    QTimer::singleShot(100, builder, [builder] {
        if (auto* picker = builder->findChild<SearchableDropdown*>(QStringLiteral("paymentAccountPicker")))
            gallery::showPopupInPlace(picker, QStringLiteral("110"));
    });
    return page;
});
