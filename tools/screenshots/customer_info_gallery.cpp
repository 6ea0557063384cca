// Gallery entries of the invoice and customer information section (view mode, and add mode with
// the customer picker open) and of the quick-add page (loading, form, failed init).
#include <QLabel>
#include <QPromise>
#include <QTimer>
#include <QVBoxLayout>

#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "data/models/init_sale_invoice_data.h"
#include "data/models/sale_invoice_data.h"
#include "gallery_popup.h"
#include "gallery_registry.h"
#include "platform/localization.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/sale/quick_add_customer_dialog.h"
#include "widgets/sale/sale_invoice_builder.h"
#include "widgets/theme/theme.h"

namespace {
// Builds the invoice section and the quick-add page from fixed data, with no server behind them.
// section() fills a form, a selection cubit and a settings cubit, constructs the builder on them
// and ties their lifetimes to the page it returns. The quick-add pages get a StillService whose
// reply, or lack of one, decides what they show. The entries at the end store makers during static
// initialization; pages are built when a maker is called. Timers then make the changes that need a
// page already laid out.
QString u(const char* text) { return QString::fromUtf8(text); }

// The lists of a demo tenant: two cash boxes, three branches, three sellers, twelve customers.
InitSaleInvoiceData& demoLists() {
    // Built on the first call and shared by later sections. The reference is not const, so a
    // change made through it carries over into later pictures.
    static InitSaleInvoiceData init = [] {
        InitSaleInvoiceData d;
        SaleSetting main{};
        main.id = "1";
        main.cashNameAr = u("صندوق المعرض الرئيسي");
        main.agelNameAr = u("ذمم عملاء المعرض الرئيسي");
        // A copy of main, so any field not overwritten below stays equal in both cash boxes.
        SaleSetting vip = main;
        vip.id = "2";
        vip.cashNameAr = u("صندوق كبار العملاء");
        vip.agelNameAr = u("ذمم كبار العملاء");
        d.salesSettings = {main, vip};
        const char* branches[] = {"المعرض الرئيسي - الرياض", "فرع جدة", "فرع الدمام"};
        for (int i = 0; i < 3; ++i) {
            Branch b;
            b.id = QString::number(i + 1);
            b.nameAOriginal = u(branches[i]);
            d.branches << b;
        }
        const char* sellers[] = {"فهد العتيبي", "سارة الزهراني", "ماجد الغامدي"};
        for (int i = 0; i < 3; ++i) {
            User s;
            // Ids run from 11 to 13; staffUserId 12 in section() is therefore the second seller.
            s.id = QString::number(11 + i);
            s.nameAr = u(sellers[i]);
            d.staff << s;
        }
        const char* names[] = {"عميل نقدي",     "علي أحمد للمجوهرات", "مؤسسة النور",   "محل الذهب الأبيض",
                               "فهد العتيبي",    "سارة للذهب",         "مجوهرات الخليج", "ورشة الصياغة",
                               "نورة القحطاني", "خالد الحربي",        "ريم الشمري",     "تركي الدوسري"};
        for (int i = 0; i < 12; ++i) {
            AccountGuide a;
            // Ids run from 101 to 112 beside codes 1201001 to 1201012. Customer 102 (i = 1) is the
            // one view mode selects, and its name equals the text put in clientNameController, so
            // keep the two in step. The codes share the prefix 12010, which the picker entry
            // searches for.
            a.id = QString::number(101 + i);
            a.totalCode = QString::number(1201001 + i);
            a.nameA = a.nameAOriginal = u(names[i]);
            d.accountGuides << a;
        }
        return d;
    }();
    return init;
}

// The page owns the builder through its layout, so neither pointer may be used once the page is
// deleted.
struct SectionParts {
    QWidget* page;
    SaleInvoiceBuilder* builder;
};

SectionParts section(bool addMode) {
    auto* w = new QWidget;
    Theme::fillBackground(w, AppColors::page);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(12, 12, 12, 12);
    Sale sale = Sale::empty({.branchCodeId = 1});
    // The builder receives *form, so the form must outlive this function: the copy captured by the
    // destroyed handler below holds it until the page goes.
    auto form = SaleInvoiceData::fromSales({sale});
    if (!addMode) {
        form->bondNumController->setText(QStringLiteral("1002"));
        form->bondDateController->setText(QStringLiteral("2025/01/14"));
        form->clientNameController->setText(u("علي أحمد للمجوهرات"));
        form->customerPhoneController->setText(QStringLiteral("0553334455"));
        form->taxOrIdentityNumberController->setText(QStringLiteral("310122393500003"));
        form->salesStateController->setText(u("بيع سبائك آجل"));
    } else {
        form->bondDateController->setText(QStringLiteral("2025/02/01"));
    }
    auto* selection = new InitSaleSelectionCubit(w);
    InitSaleSelectionState values;
    values.paymentType = addMode ? PaymentType::Cash : PaymentType::Credit;
    values.paymentMethodSales = addMode ? 1 : 2;
    // The explicit optional gives both branches of the conditional a common type; nullopt and a
    // bare 102 have none. Add mode starts with no customer chosen.
    values.parentAccountGuideId = addMode ? std::nullopt : std::optional<qint64>(102);
    values.staffUserId = 12;
    selection->init(values);
    auto* settings = new SaleSettingCubit;
    // Constructed without a parent, so this is what makes the page delete it.
    settings->setParent(w);
    settings->initializeSettings();
    auto* builder = new SaleInvoiceBuilder(*form, demoLists(), *selection, *settings,
                                           {.readOnly = !addMode, .isAddMode = addMode}, {}, w);
    // The form lives as long as the picture.
    QObject::connect(w, &QObject::destroyed, [form] { form->dispose(); });
    layout->addWidget(builder);
    layout->addStretch(1);
    // Wide pictures get the side-by-side layout, as the sales screen passes it.
    QTimer::singleShot(100, builder, [builder, w, addMode] {
        // The width is unknown while the page is being built, hence the delay. At 1440 pixels both
        // layout flags become true, at 400 both stay false. The options are replaced as a whole,
        // so the mode flags are given again.
        const bool wideNow = w->width() >= 900;
        builder->setOptions({.readOnly = !addMode, .isAddMode = addMode, .isWide = wideNow, .isTablet = wideNow});
    });
    return {w, builder};
}

// A service whose init answers as the picture needs (never, for the loading one).
class StillService : public QuickAddCustomerService {
public:
    explicit StillService(std::optional<ResultMap> init) : _init(std::move(init)) {}
    QFuture<ResultMap> init(qint64, bool) override {
        if (_init) return QtFuture::makeReadyFuture(*_init);
        // Kept in a member because a QPromise destroyed before it finishes cancels its future;
        // this one has to stay running as long as the service exists.
        _pending = std::make_shared<QPromise<ResultMap>>();
        _pending->start();
        return _pending->future();
    }

private:
    std::optional<ResultMap> _init;
    std::shared_ptr<QPromise<ResultMap>> _pending;
};

QWidget* quickAddPage(std::optional<ResultMap> init, bool supplier = false) {
    return new QuickAddCustomerDialog(1, supplier, nullptr, std::make_unique<StillService>(std::move(init)));
}
}  // namespace

GALLERY_ENTRY("sale_invoice_section_view", [] { return section(false).page; });

GALLERY_ENTRY_SIZED("sale_invoice_section_add_picker", 900, [] {
    auto parts = section(true);
    QWidget* w = parts.page;
    // Opens after the 100 ms layout switch in section(), so the popup is placed against the final
    // layout. It then settles for 400 ms, which puts its picture on the page about 650 ms after
    // the page was made.
    QTimer::singleShot(250, parts.builder, [parts] {
        gallery::showPopupInPlace(parts.builder->clientCodePicker(), QStringLiteral("12010"), 400);
    });
    return w;
});

GALLERY_ENTRY_SIZED("quick_add_loading", 700, [] { return quickAddPage(std::nullopt); });

GALLERY_ENTRY_SIZED("quick_add_form", 1900, [] {
    return quickAddPage(ResultMap{{"status", QStringLiteral("success")},
                                  {"code", QStringLiteral("1201005")},
                                  {"parent_id", qint64(12)},
                                  {"level_num", qint64(4)}});
});

// Here the status is a bool false with a message, where the successful reply above carries the
// text "success".
GALLERY_ENTRY_SIZED("quick_add_supplier_failed_init", 700, [] {
    return quickAddPage(ResultMap{{"status", false}, {"msg", u("لا تملك صلاحية إضافة الموردين")}}, true);
});
