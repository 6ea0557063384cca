// Gallery entries of the invoice screen: each kind in view mode, add mode (the returns with their
// lookup card), edit and delete mode, the loading placeholder, the empty card and the failed init.
#include <QPromise>
#include <QTimer>
#include <QVBoxLayout>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "business_logic/cubit/sale/sale_cubit.h"
#include "business_logic/cubit/sale/sale_product_cubit.h"
#include "business_logic/cubit/sale/sale_products_visibility_cubit.h"
#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "business_logic/helper/di.h"
#include "gallery_registry.h"
#include "gallery_session.h"
#include "platform/localization.h"
#include "presentation/screens/sale/sales_screen.h"
#include "widgets/theme/theme.h"

namespace {

// Draws the invoice screen over canned answers instead of a server. Each gallery entry builds a
// SalesPage from a kind, an Answers value and a mode. The page signs in a session, puts a
// GalleryService behind two of the state holders and hands all of the holders to a SalesScreen.
// The service answers with the JSON built by initAnswer() and invoiceRows(), or with a future that
// stays open. The mode is entered later by a timer through the screen's controller, and teardown
// removes the screen before its holders.
enum class Answers { Invoice, Loading, Empty, InitFails };

// Only the account list depends on the flag; branches, products, staff and currencies are the same
// for each kind. The ids tie in with row(): a purchase names account 201 and a sale account 102,
// staff id 11 and product ids 2, 4 and 5 exist here, and both sides use branch 1. Change an id in
// one place and the other must follow.
QByteArray initAnswer(bool suppliers) {
    const QByteArray accounts =
        suppliers ? R"([{"id":201,"total_code":"2201001","name_a":"مصنع الخليج للذهب","name_a_original":"مصنع الخليج للذهب"},)"
                    R"({"id":202,"total_code":"2201002","name_a":"مؤسسة السبائك","name_a_original":"مؤسسة السبائك"}])"
                  : R"([{"id":101,"total_code":"1201001","name_a":"عميل نقدي","name_a_original":"عميل نقدي"},)"
                    R"({"id":102,"total_code":"1201002","name_a":"علي أحمد للمجوهرات","name_a_original":"علي أحمد للمجوهرات"}])";
    // The first literal is wrapped in QByteArray so that + joins text. The account list is spliced
    // in as raw JSON, so the pieces around it have to keep the commas and brackets balanced.
    // Payment methods are referred to by position: row() sends "0" and "1", the first two names of
    // pay_method. The closed columns value is a string that itself holds a JSON list.
    return QByteArray(R"({"sales_setting":[{"id":1,"branch_id":1,"cash_name_ar":"صندوق المعرض الرئيسي",)"
                      R"("agel_name_ar":"ذمم عملاء المعرض الرئيسي"},{"id":2,"branch_id":1,)"
                      R"("cash_name_ar":"صندوق كبار العملاء","agel_name_ar":"ذمم كبار العملاء"}],)"
                      R"("branches":[{"id":1,"name_a":"المعرض الرئيسي - الرياض","name_a_original":"المعرض الرئيسي - الرياض"}],)"
                      R"("account_guide":)") +
           accounts +
           R"(,"product_name":[)"
           R"({"id":2,"total_code":"3101002","name_a":"سوار ذهب عيار 21","name_a_original":"سوار ذهب عيار 21","karat":21,)"
           R"("apply_vat":true,"currency":{"id":2,"code":"K21","related_currency":21}},)"
           R"({"id":4,"total_code":"3101004","name_a":"طقم ذهب عيار 22","name_a_original":"طقم ذهب عيار 22","karat":22,)"
           R"("apply_vat":true,"currency":{"id":3,"code":"K22","related_currency":22}},)"
           R"({"id":5,"total_code":"3101005","name_a":"سبيكة ذهب عيار 24","name_a_original":"سبيكة ذهب عيار 24","karat":24,)"
           R"("apply_vat":false,"currency":{"id":4,"code":"K24","related_currency":24}}],)"
           R"("staff":[{"id":11,"user_code":"S11","name_ar":"فهد العتيبي"},{"id":12,"user_code":"S12","name_ar":"سارة الزهراني"}],)"
           R"("currencies":[{"id":1,"code":"SAR","name_a":"ريال سعودي","default_payment_method":0}],)"
           R"("pay_method":["نقدي","مدى","تحويل بنكي"],"setting":{"sales_mobile_closedcolumns":"[]"}})";
}

// Returns one product line as a JSON object. The arguments are pasted in unescaped, so a quote or
// backslash in them would break the JSON. The amounts are not computed, and the caller has to pass
// figures that agree: 12.500 × (230 + 25) = 3187.500, plus 15% VAT of 478.125, gives the total
// 3665.625.
QByteArray row(const char* product, const char* weight, const char* price, const char* fees, const char* feesTotal,
               const char* vat, const char* total, const char* karat, const char* name, bool back, bool purchase) {
    // The invoice header is repeated in each line, with fixed totals for the three lines of
    // invoiceRows(). The net is 3187.500 + 5062.500 + 25000.000 = 33250.000, the VAT 478.125 +
    // 759.375 = 1237.500, and their sum 34487.500 equals the two payments, 20000.000 + 14487.500.
    // Changing a line means changing these as well. The conditionals need their brackets because +
    // binds tighter than ?:.
    QByteArray r = QByteArray(R"({"bond_num":"1002","bond_date":"2025/01/14","branch_code_id":"1","payment_type":"1",)"
                              R"("payment_method_sales":"1","staff_user_id":"11","parent_account_guide_id":")") +
                   (purchase ? "201" : "102") + R"(","client_name":")" +
                   (purchase ? "مصنع الخليج للذهب" : "علي أحمد للمجوهرات") +
                   R"(","customer_phone":"0553334455","tax_or_identity_number":"310122393500003",)"
                   R"("sales_state":"بيع طقم وسوار","kayed_num":"5014","product_code":")" +
                   product + R"(","quantity":")" + weight + R"(","quantity_num":"1","selling_price":")" + price +
                   R"(","salary":")" + fees + R"(","total_salaries":")" + feesTotal + R"(","vat":")" + vat + R"(","total":")" + total +
                   R"(","invoice_total":"33250.000","discount_total":"0","discount_total_value":"0",)"
                   R"("vat_total_value":"1237.500","invoice_net_total":"33250.000","total_selling_price":"34487.500",)"
                   R"("payment_1_amount":"20000.000","payment_1_payment_method":"0","payment_1_currency_id":"1",)"
                   R"("payment_2_amount":"14487.500","payment_2_payment_method":"1","payment_2_reference":"MADA-88213",)"
                   R"("payment_2_currency_id":"1","zatca_reported":"0",)"
                   R"("zatca_warning":"تم قبول الفاتورة مع ملاحظات: عنوان المشتري غير مكتمل","product_name":")" +
                   name + R"(","item_card":{"currency":{"related_currency":)" + karat + "}}";
    // The text so far closes the currency and the item card but leaves the line object open, so a
    // return can still add the number of its source invoice. The key differs by side: a purchase
    // return gets purchases_invoice_num, a sales return sales_invoice_num.
    if (back) r += purchase ? R"(,"purchases_invoice_num":"2001")" : R"(,"sales_invoice_num":"1001")";
    // This brace closes the line object whether or not a source number was added.
    return r + "}";
}

// Gives the three lines of invoice 1002 as a bare JSON array. The flags do not touch the products
// or amounts; they choose the party and the source invoice key inside row().
QByteArray invoiceRows(bool back, bool purchase) {
    // Two lines carry 15% VAT and the 24 karat bar carries none, in step with apply_vat in
    // initAnswer(). The second line works out as 18.750 × (240 + 30) = 5062.500, and with 15%
    // added 5821.875.
    return "[" + row("2", "12.500", "230", "25", "312.500", "15", "3665.625", "21", "سوار ذهب عيار 21", back, purchase) + "," +
           row("4", "18.750", "240", "30", "562.500", "15", "5821.875", "22", "طقم ذهب عيار 22", back, purchase) + "," +
           row("5", "100.000", "250", "0", "0", "0", "25000.000", "24", "سبيكة ذهب عيار 24", back, purchase) + "]";
}

// The invoice service of one kind as the picture needs it: an invoice, nothing yet, no invoice,
// or a failed init.
class GalleryService : public InvoiceServiceContract {
public:
    GalleryService(InvoiceKind kind, Answers answers) : _kind(kind), _answers(answers) {}
    InvoiceKind kind() const override { return _kind; }
    // The branch id is ignored. Loading leaves the init open, and InitFails answers at once with
    // status false and a message in place of a body. Invoice and Empty both get a good init and
    // part ways only in getSales().
    QFuture<ResultMap> initSales(qint64) override {
        if (_answers == Answers::Loading) return pending();
        if (_answers == Answers::InitFails)
            return ready({{"status", false}, {"msg", QStringLiteral("تعذر الاتصال بالخادم، حاول مرة أخرى")}});
        return res(initAnswer(purchase()));
    }
    // The lines are wrapped in an object under "data", and Empty gives the same object with an
    // empty list. The arguments are ignored, so moving to another invoice number brings the same
    // invoice again.
    QFuture<ResultMap> getSales(qint64, const QString&, qint64, const std::optional<QString>&) override {
        if (_answers == Answers::Empty) return res(R"({"data":[]})");
        return res(R"({"data":)" + rows() + "}");
    }
    // Answers with the bare array, without the "data" wrapper of getSales(), and does not look at
    // the Answers value.
    QFuture<ResultMap> showSale(const QString&, qint64, const std::optional<QString>&) override { return res(rows()); }
    // Storing, like the other requests below that return pending(), gets no result while the
    // service lives, so a press in the picture cannot lead on to a success or an error.
    QFuture<ResultMap> storeSale(const Json&, const QString&) override { return pending(); }
    QFuture<ResultMap> updateSale(const Json&, const QString&) override { return pending(); }
    QFuture<ResultMap> deleteSale(const QString&) override { return pending(); }
    QFuture<ResultMap> printSale(const QString&, qint64, qint64, std::optional<qint64>, std::optional<qint64>, qint64,
                                 qint64, qint64) override {
        return pending();
    }
    QFuture<ResultMap> getSalesShareUrl(const QString&, qint64, qint64, std::optional<qint64>, std::optional<qint64>,
                                        qint64, qint64, qint64) override {
        return pending();
    }
    QFuture<ResultMap> changeClosedColumns(const QStringList&) override { return pending(); }
    // A return in add mode can start this lookup, but it stays under way and no source invoice
    // arrives.
    QFuture<ResultMap> lookUpSourceInvoice(qint64, const QString&) override { return pending(); }

private:
    // Purchase returns count as purchases here, so they too get the supplier accounts and the
    // supplier as the party of the invoice.
    bool purchase() const { return _kind == InvoiceKind::Purchases || _kind == InvoiceKind::PurchasesBack; }
    // Derives both flags from the kind: SalesBack gives back without purchase, PurchasesBack gives
    // both, and Purchases gives purchase alone.
    QByteArray rows() const {
        return invoiceRows(_kind == InvoiceKind::SalesBack || _kind == InvoiceKind::PurchasesBack, purchase());
    }
    static QFuture<ResultMap> ready(ResultMap map) { return QtFuture::makeReadyFuture(std::move(map)); }
    // A success is a map with status true and the body as text under "res". The body is decoded as
    // UTF-8, which the Arabic names depend on.
    static QFuture<ResultMap> res(const QByteArray& body) {
        return ready({{"status", true}, {"res", QString::fromUtf8(body)}});
    }
    // Makes a future that is started but not finished. The promise has to be kept, because
    // destroying an unfinished QPromise cancels its future, and the waiting state would end with
    // it.
    QFuture<ResultMap> pending() {
        _pending.push_back(std::make_shared<QPromise<ResultMap>>());
        _pending.back()->start();
        return _pending.back()->future();
    }
    InvoiceKind _kind;
    Answers _answers;
    // Grows by one with each pending() call. The promises go with the service, and their futures
    // are then cancelled. QPromise can be moved but not copied, hence the pointers.
    std::vector<std::shared_ptr<QPromise<ResultMap>>> _pending;
};

// The screen with the state holders its route gives it.
class SalesPage : public QWidget {
public:
    // The session and the current branch are set up before any state holder or screen exists.
    // Branch 1 is the one that initAnswer() and the lines name.
    SalesPage(InvoiceKind kind, Answers answers, InvoiceMode mode) {
        Theme::fillBackground(this, AppColors::page);
        gallery::signInSwitchingUser();
        di::sl().get<BranchCubit>().setCurrentBranchId(1);
        // Each call makes a new repo over a new service, so the two holders that use it share no
        // pending requests. Capturing by reference is fine because the lambda is called only
        // inside this constructor.
        auto repo = [&] { return std::make_shared<SaleRepo>(std::make_shared<GalleryService>(kind, answers)); };
        _sale = std::make_unique<SaleCubit>(repo());
        _visibility = std::make_unique<SaleProductsVisibilityCubit>(repo());
        // Takes the address of the _calculation member, so that member has to outlive _products.
        _products = std::make_unique<SaleProductCubit>(&_calculation);
        const bool purchase = kind == InvoiceKind::Purchases || kind == InvoiceKind::PurchasesBack;
        // Stays without a value for plain sales; the other three kinds pass their own title key.
        std::optional<QString> title;
        if (kind == InvoiceKind::Purchases) title = QStringLiteral("sale.purchase_invoice_title");
        if (kind == InvoiceKind::SalesBack) title = QStringLiteral("sale.sales_back_invoice_title");
        if (kind == InvoiceKind::PurchasesBack) title = QStringLiteral("sale.purchases_back_invoice_title");
        // The holders go in as references, so they must exist before this line. The three flags
        // overlap: for PurchasesBack both the purchase flag and the last one are true, while
        // SalesBack sets only the middle one.
        _screen = new SalesScreen({*_sale, _selection, _calculation, *_products, *_visibility, _settings}, title, purchase,
                                  kind == InvoiceKind::SalesBack, kind == InvoiceKind::PurchasesBack, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_screen);
        // The mode is entered once the picture has its size, as the user would.
        QTimer::singleShot(120, _screen, [screen = _screen, mode] {
            // The screen is the timer's context object, so if it is deleted within the 120 ms this
            // call is dropped and the controller is not touched.
            SalesScreenController& c = screen->controller();
            // At most one of the three tests holds. View matches none of them and leaves the
            // screen as it loaded.
            if (mode == InvoiceMode::Add) c.onAddPressed();
            if (mode == InvoiceMode::Edit) c.onEditPressed();
            if (mode == InvoiceMode::Delete) c.onDeletePressed();
        });
    }
    // Left to the parent, the screen would be deleted in the QWidget destructor, which runs after
    // the members below are gone. Deleting it by hand also takes it out of the parent's children,
    // so it is not deleted twice. The sale holder is closed only when no screen is left.
    ~SalesPage() override {
        delete _screen;  // before the state holders it listens to
        _sale->close();
    }

private:
    std::unique_ptr<SaleCubit> _sale;
    InitSaleSelectionCubit _selection;
    // Declared before _products, which keeps a pointer to it. Members are destroyed in reverse
    // order, so the pointer stays valid for as long as _products lives; keep this order.
    SaleCalculationCubit _calculation;
    std::unique_ptr<SaleProductCubit> _products;
    std::unique_ptr<SaleProductsVisibilityCubit> _visibility;
    SaleSettingCubit _settings;
    // A child of the page in the Qt sense, but deleted explicitly in the destructor.
    SalesScreen* _screen = nullptr;
};

// The tall size goes to the view and add pictures with an invoice and to the sales edit picture.
// The other edits and the delete pictures use the short one.
constexpr int kTall = 2200;
constexpr int kShort = 900;

}  // namespace

// From here on come sixteen entries, four kinds by four modes, each with an invoice in its
// answers. A lambda builds its page only when it is called, and the new page has no parent, so the
// caller takes it over.
GALLERY_ENTRY_SIZED("sales_screen_view", kTall, [] { return new SalesPage(InvoiceKind::Sales, Answers::Invoice, InvoiceMode::View); });
GALLERY_ENTRY_SIZED("sales_screen_add", kTall, [] { return new SalesPage(InvoiceKind::Sales, Answers::Invoice, InvoiceMode::Add); });
GALLERY_ENTRY_SIZED("sales_screen_edit", kTall, [] { return new SalesPage(InvoiceKind::Sales, Answers::Invoice, InvoiceMode::Edit); });
GALLERY_ENTRY_SIZED("sales_screen_delete", kShort, [] { return new SalesPage(InvoiceKind::Sales, Answers::Invoice, InvoiceMode::Delete); });
// With a purchase kind the same page shows supplier accounts, and its title key is set.
GALLERY_ENTRY_SIZED("purchases_screen_view", kTall, [] { return new SalesPage(InvoiceKind::Purchases, Answers::Invoice, InvoiceMode::View); });
GALLERY_ENTRY_SIZED("purchases_screen_add", kTall, [] { return new SalesPage(InvoiceKind::Purchases, Answers::Invoice, InvoiceMode::Add); });
GALLERY_ENTRY_SIZED("purchases_screen_edit", kShort, [] { return new SalesPage(InvoiceKind::Purchases, Answers::Invoice, InvoiceMode::Edit); });
GALLERY_ENTRY_SIZED("purchases_screen_delete", kShort, [] { return new SalesPage(InvoiceKind::Purchases, Answers::Invoice, InvoiceMode::Delete); });
GALLERY_ENTRY_SIZED("sales_back_screen_view", kTall, [] { return new SalesPage(InvoiceKind::SalesBack, Answers::Invoice, InvoiceMode::View); });
// Add mode of a return; a lookup started from its card stays open, since the service does not
// answer it.
GALLERY_ENTRY_SIZED("sales_back_screen_add", kTall, [] { return new SalesPage(InvoiceKind::SalesBack, Answers::Invoice, InvoiceMode::Add); });
GALLERY_ENTRY_SIZED("sales_back_screen_edit", kShort, [] { return new SalesPage(InvoiceKind::SalesBack, Answers::Invoice, InvoiceMode::Edit); });
GALLERY_ENTRY_SIZED("sales_back_screen_delete", kShort, [] { return new SalesPage(InvoiceKind::SalesBack, Answers::Invoice, InvoiceMode::Delete); });
GALLERY_ENTRY_SIZED("purchases_back_screen_view", kTall, [] { return new SalesPage(InvoiceKind::PurchasesBack, Answers::Invoice, InvoiceMode::View); });
GALLERY_ENTRY_SIZED("purchases_back_screen_add", kTall, [] { return new SalesPage(InvoiceKind::PurchasesBack, Answers::Invoice, InvoiceMode::Add); });
GALLERY_ENTRY_SIZED("purchases_back_screen_edit", kShort, [] { return new SalesPage(InvoiceKind::PurchasesBack, Answers::Invoice, InvoiceMode::Edit); });
GALLERY_ENTRY_SIZED("purchases_back_screen_delete", kShort, [] { return new SalesPage(InvoiceKind::PurchasesBack, Answers::Invoice, InvoiceMode::Delete); });
// The init stays unanswered here, so the screen is caught while it waits.
GALLERY_ENTRY_SIZED("sales_screen_loading", 700, [] { return new SalesPage(InvoiceKind::Sales, Answers::Loading, InvoiceMode::View); });
// The init succeeds as for an invoice; only the invoice request comes back with an empty list.
GALLERY_ENTRY_SIZED("sales_screen_empty", 700, [] { return new SalesPage(InvoiceKind::Sales, Answers::Empty, InvoiceMode::View); });
// The init answers at once with status false, so the message from initSales() is what the screen
// has to show.
GALLERY_ENTRY_SIZED("sales_screen_init_failed", 700, [] { return new SalesPage(InvoiceKind::Sales, Answers::InitFails, InvoiceMode::View); });
