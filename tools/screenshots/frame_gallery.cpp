// Gallery entries of the document-screen frame: bars, banners, the search dialog, the searchable
// dropdown open, and the e-invoicing badge and entry section.
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "business_logic/helper/di.h"
#include "data/models/account_guide.h"
#include "data/models/sale_invoice_data.h"
#include "gallery_popup.h"
#include "gallery_registry.h"
#include "gallery_session.h"
#include "platform/localization.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/invoice/invoice_pagination_mixin.h"
#include "widgets/invoice/search_bond_dialog.h"
#include "widgets/sale/kayed_info.h"
#include "widgets/sale/zatca_status_badge.h"
#include "widgets/theme/theme.h"

namespace {
// Lays out the parts of the document frame on plain pages, with texts picked for the language set
// when the page is made. bar() joins a paging host that fetches nothing with handlers that do
// nothing, and puts the result in the requested mode. The dialog and the dropdown popup are opened
// by timers, because they need a page that already exists. Objects the page doesn't own as
// children are deleted when it is destroyed or kept in a static.
QString pick(const char* ar, const char* en) {
    return QString::fromUtf8(Localization::instance().isRightToLeft() ? ar : en);
}

QWidget* page() {
    auto* w = new QWidget;
    Theme::fillBackground(w, AppColors::page);
    return w;
}

// A screen that pages nowhere; the gallery only shows its bars.
class StillHost : public InvoicePaginationMixin {
public:
    // A fixed branch, so the bars need no branch cubit for it.
    qint64 defBranch() const override { return 1; }

protected:
    // Paging requests end here, so the document number set by bar() isn't replaced by a fetched
    // one.
    void fetchMoreData(qint64, const QString&, int) override {}
};

// The owner becomes the bar's parent and also decides how long the host lives, so it should be the
// page the bar is added to.
DocumentBottomBar* bar(QWidget* owner, InvoiceMode mode, bool loaded, const QString& number = {}) {
    auto* host = new StillHost;  // lives as long as the picture
    // The bar is given the host by reference and the host has no parent, so the owner's
    // destruction is what frees it.
    QObject::connect(owner, &QObject::destroyed, [host] { delete host; });
    DocumentBarHandlers h;
    // The ten handlers set here are callable and do nothing; each chain copies one empty lambda
    // into all its members.
    h.onEdit = h.onDelete = h.onNew = h.onPrint = h.onShare = h.onSearch = [] {};
    h.onCancel = h.onConfirmDelete = h.onSaveEdit = h.onSaveNew = [] {};
    auto* b = new DocumentBottomBar(*host, h, {}, owner);
    b->setMode(mode);
    b->setNumber(number);
    b->setLoaded(loaded);
    return b;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // One point below the base size, so captions follow when the base font changes.
    label->setFont(Theme::font(Theme::kBaseFontPointSize - 1));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    return label;
}
}  // namespace

GALLERY_ENTRY("frame_bottom_bars", [] {
    // Must come before the bars are built, since the signed-in user decides whether they show the
    // series button. It returns at once if such a user is already signed in; otherwise it waits in
    // a local event loop, for 3 seconds at most.
    gallery::signInSwitchingUser();
    auto* w = page();
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(6);
    layout->addWidget(caption(pick("  لا توجد وثيقة معروضة", "  No document shown"), w));
    layout->addWidget(bar(w, InvoiceMode::View, false));
    layout->addWidget(caption(pick("  فاتورة رقم 15 معروضة", "  Invoice 15 shown"), w));
    layout->addWidget(bar(w, InvoiceMode::View, true, QStringLiteral("15")));
    // These modes get a banner above the bar, unlike the two view bars before them. The same title
    // key is passed for all three.
    for (InvoiceMode mode : {InvoiceMode::Edit, InvoiceMode::Delete, InvoiceMode::Add}) {
        auto* banner = new ModeBanner(w);
        banner->setMode(mode, QStringLiteral("sale.new_invoice"));
        layout->addWidget(banner);
        layout->addWidget(bar(w, mode, true, QStringLiteral("15")));
    }
    layout->addStretch(1);
    return w;
});

GALLERY_ENTRY_SIZED("frame_search_dialog", 420, [] {
    auto* w = page();
    auto* layout = new QVBoxLayout(w);
    layout->addStretch(1);
    layout->addWidget(bar(w, InvoiceMode::View, true, QStringLiteral("204")));
    // Deferred until the event loop runs, so the maker has returned the page before the dialog
    // opens over it.
    QTimer::singleShot(0, w, [w] { SearchBondDialog::show(w, "sale.search_bond_title", "sale.search_bond_hint"); });
    return w;
});

GALLERY_ENTRY_SIZED("frame_dropdown_open", 460, [] {
    auto* w = page();
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* model = new DropdownModel(w);
    QList<AccountGuide> accounts;
    const char* names[][2] = {{"علي أحمد للمجوهرات", "Ali Ahmed Jewellery"}, {"مؤسسة النور", "Alnoor Est."},
                              {"محل الذهب الأبيض", "White Gold Shop"},    {"فهد العتيبي", "Fahad Alotaibi"},
                              {"سارة للذهب", "Sara Gold"},                {"مجوهرات الخليج", "Gulf Jewellery"},
                              {"ورشة الصياغة", "Goldsmith Workshop"},     {"عميل نقدي", "Cash customer"}};
    for (int i = 0; i < 8; ++i) {
        AccountGuide a;
        a.totalCode = QString::number(1201001 + i);
        a.nameA = pick(names[i][0], names[i][1]);
        accounts << a;
    }
    // The key is the code alone and the label joins code and name, so the item for i = 1 has key
    // 1201002 and a label starting with "1201002 - ".
    model->setItems(DropdownModel::itemsOf<AccountGuide>(
        accounts, &AccountGuide::totalCode, [](const AccountGuide& a) { return a.totalCode + QStringLiteral(" - ") + a.nameA; },
        {&AccountGuide::totalCode, &AccountGuide::nameA}));
    auto* picker = new SearchableDropdown(model, w);
    picker->setHint(pick("العميل", "Customer"));
    // Set after the model has its items; the key belongs to the second account.
    picker->setCurrentKey(QStringLiteral("1201002"));
    layout->addWidget(picker);
    layout->addStretch(1);
    // No search text is passed, so the popup opens unfiltered. It is pictured after the default
    // 200 ms, about 300 ms after the page was made.
    QTimer::singleShot(100, picker, [picker] { gallery::showPopupInPlace(picker); });
    return w;
});

GALLERY_ENTRY("sale_zatca_and_entry", [] {
    auto* w = page();
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    // Three sales for three badge states: one with an original invoice number, one with a warning,
    // and an empty one with neither.
    Sale approved = Sale::empty();
    approved.originalInvoiceNum = QStringLiteral("INV-2024-000015");
    Sale warned = Sale::empty();
    warned.zatcaWarning = QStringLiteral("BR-KSA-F-06");
    for (const Sale& sale : {approved, warned, Sale::empty()}) layout->addWidget(new ZatcaStatusBadge(sale, w));
    // Static because KayedInfo gets *form and the form has to outlive the page. The first call
    // creates it; later pictures reuse it and write the same entry number again.
    static std::shared_ptr<SaleInvoiceData> form = SaleInvoiceData::fromSales({Sale::empty()});
    form->kayedNumController->setText(QStringLiteral("JV-1001"));
    auto* settings = new SaleSettingCubit;
    // This cubit has no parent, so it is deleted by hand when the page goes.
    QObject::connect(w, &QObject::destroyed, [settings] { delete settings; });
    layout->addWidget(new KayedInfo(*form, true, *settings, w));
    layout->addStretch(1);
    return w;
});
