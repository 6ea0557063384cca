// Gallery entries of the calibration invoice screens, buying and selling: a loaded two-row invoice
// (totals tab and payments tab), a new invoice being added, and the empty state. The screen runs
// over a small in-memory service that answers what a tenant's server would.
#include <QFuture>

#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale/sale_cubit.h"
#include "data/repos/sale_repo.h"
#include "data/services/invoice_service_contract.h"
#include "gallery_registry.h"
#include "gallery_session.h"
#include "platform/localization.h"
#include "presentation/screens/calibration/calibration_screen.h"
#include "widgets/calibration/calibration_form_view.h"

namespace {

// The lists the form chooses from. The rows below refer to them by id: accounts 201 and 101,
// currency 1, and gold currencies 4, 2 and 1, whose percentages 100.0, 87.5 and 75.0 the rows
// repeat. Change an id or a percentage in both places, or the invoice will point at an entry that
// is not there or disagree with it.
const char* kInit = R"({"sales_setting": [{"id": 1, "cash_name_ar": "صندوق المعرض الرئيسي"}],
    "branches": [{"id": 1, "name": "المعرض الرئيسي"}],
    "account_guide": [{"id": 201, "total_code": "2101001", "name_a": "مصنع الخليج للذهب",
                       "name_a_original": "مصنع الخليج للذهب"},
                      {"id": 101, "total_code": "1201001", "name_a": "الصندوق الرئيسي",
                       "name_a_original": "الصندوق الرئيسي"}],
    "product_name": [], "staff": [],
    "currencies": [{"id": 1, "name_a": "ريال سعودي", "default_payment_method_id": 0},
                   {"id": 2, "name_a": "دولار أمريكي", "default_payment_method_id": 2}],
    "pay_method": ["نقدي", "شبكة مدى", "تحويل بنكي"], "setting": null,
    "gold_currencies": [{"id": 1, "name_a": "عيار 18", "percentage": 75.0},
                        {"id": 2, "name_a": "عيار 21", "percentage": 87.5},
                        {"id": 3, "name_a": "عيار 22", "percentage": 91.7},
                        {"id": 4, "name_a": "عيار 24", "percentage": 100.0}]})";

const char* kRows = R"([
  {"bond_num": 5004, "bond_date": "2025/02/02", "client_name": "مصنع الخليج للذهب", "kayed_num": 5043,
   "payment_type": 1, "payment_method_sales": 1, "parent_account_guide_id": 201, "sales_state": "تحويل سبائك وكسر إلى عيار 18",
   "payment_1_amount": "500.000", "payment_1_payment_method": "0", "payment_1_currency_id": 1,
   "payment_3_amount": "255.900", "payment_3_payment_method": "1", "payment_3_reference": "MADA-5004",
   "payment_3_currency_id": 1, "payment_3_account_guide_id": 101,
   "def_currency_id": 4, "def_weight": "20.000", "def_percentage": "100.0", "new_currency_id": 1,
   "new_percentage": "75.0", "salary": "6.000", "vat": "15"},
  {"bond_num": 5004, "bond_date": "2025/02/02", "client_name": "مصنع الخليج للذهب", "kayed_num": 5043,
   "payment_type": 1, "payment_method_sales": 1, "parent_account_guide_id": 201, "sales_state": "تحويل سبائك وكسر إلى عيار 18",
   "payment_1_amount": "500.000", "payment_1_payment_method": "0", "payment_1_currency_id": 1,
   "payment_3_amount": "255.900", "payment_3_payment_method": "1", "payment_3_reference": "MADA-5004",
   "payment_3_currency_id": 1, "payment_3_account_guide_id": 101,
   "def_currency_id": 2, "def_weight": "8.000", "def_percentage": "87.5", "new_currency_id": 1,
   "new_percentage": "75.0", "salary": "6.000", "vat": "15"}])";

// Answers at once; the page is empty when `empty`.
class StillCalibrationService : public InvoiceServiceContract {
public:
    // Both values hold for the life of the service, so a screen that asks again gets the same
    // answer.
    StillCalibrationService(InvoiceKind kind, bool empty) : _kind(kind), _empty(empty) {}
    InvoiceKind kind() const override { return _kind; }
    // The lists come back even when `empty` is set: the empty picture lacks invoices, not
    // accounts, currencies or branches.
    QFuture<ResultMap> initSales(qint64) override { return ready(result::success(QString::fromUtf8(kInit))); }
    // The arguments are ignored, so any page or search gives the same invoice. The array goes into
    // an object under "data": `{"data": []}` when empty, otherwise `{"data": [row, row]}` with the
    // two rows of kRows.
    QFuture<ResultMap> getSales(qint64, const QString&, qint64, const std::optional<QString>&) override {
        return ready(result::success(QStringLiteral("{\"data\": %1}").arg(_empty ? QStringLiteral("[]") : QString::fromUtf8(kRows))));
    }
    // Gives the bare array, without the "data" object that getSales puts round it, and does not
    // look at `_empty`. Any invoice asked for is therefore the two-row one.
    QFuture<ResultMap> showSale(const QString&, qint64, const std::optional<QString>&) override {
        return ready(result::success(QString::fromUtf8(kRows)));
    }
    // From here on, storing, updating, deleting, printing, sharing, column changes and source
    // look-ups all report failure. The pictures need none of them to succeed, and the sample data
    // stays constant.
    QFuture<ResultMap> storeSale(const Json&, const QString&) override { return ready(result::failed()); }
    QFuture<ResultMap> updateSale(const Json&, const QString&) override { return ready(result::failed()); }
    QFuture<ResultMap> deleteSale(const QString&) override { return ready(result::failed()); }
    QFuture<ResultMap> printSale(const QString&, qint64, qint64, std::optional<qint64>, std::optional<qint64>, qint64, qint64,
                                 qint64) override {
        return ready(result::failed());
    }
    QFuture<ResultMap> getSalesShareUrl(const QString&, qint64, qint64, std::optional<qint64>, std::optional<qint64>,
                                        qint64, qint64, qint64) override {
        return ready(result::failed());
    }
    QFuture<ResultMap> changeClosedColumns(const QStringList&) override { return ready(result::failed()); }
    QFuture<ResultMap> lookUpSourceInvoice(qint64, const QString&) override { return ready(result::failed()); }

private:
    // The future is already finished when it is returned, so there is no thread or network to wait
    // for. The map is taken by value and moved into it.
    static QFuture<ResultMap> ready(ResultMap map) { return QtFuture::makeReadyFuture(std::move(map)); }
    InvoiceKind _kind;
    bool _empty;
};

// Empty acts on the service's data, while Payments and Add act on the finished screen. Totals has
// no step of its own: it is the loaded screen as it opens.
enum class Shot { Totals, Payments, Add, Empty };

// Builds one screen with its own service, repo and cubits, and brings it to the wanted state
// before handing it over. The caller receives a widget without a parent. The gallery's sign-in
// comes first, so the session is in place before any cubit or screen is made.
QWidget* calibrationScreen(bool buying, Shot shot) {
    gallery::signInSwitchingUser();
    // The kind given to the service and the `buying` flag given to the screen come from the same
    // argument, so the two cannot disagree.
    const InvoiceKind kind = buying ? InvoiceKind::BuyingCalibration : InvoiceKind::SellingCalibration;
    // Parent of both cubits and itself without a parent. The screen takes the cubits by reference,
    // so they must outlive it: the holder is deleted on the screen's `destroyed` signal, which is
    // sent after CalibrationScreen's own destructor has run.
    auto* holder = new QObject;
    // Only the Empty shot asks for a service without invoices; Add starts from the loaded one,
    // like Totals and Payments.
    auto* cubit = new SaleCubit(
        std::make_shared<SaleRepo>(std::make_shared<StillCalibrationService>(kind, shot == Shot::Empty)), holder);
    auto* selection = new InitSaleSelectionCubit(holder);
    auto* screen = new CalibrationScreen(buying ? QStringLiteral("calibration.buying_title")
                                                  : QStringLiteral("calibration.selling_title"),
                                         buying, *cubit, *selection);
    // The state holders live as long as the picture, as the route keeps them.
    QObject::connect(screen, &QObject::destroyed, [holder] { delete holder; });
    // Tabs count from 0, so 1 is the second tab.
    if (shot == Shot::Payments) screen->formView()->setCurrentTab(1);
    // Calls the handler directly instead of clicking the button, so the step does not depend on
    // where the button is or whether the screen is shown yet.
    if (shot == Shot::Add) screen->_onAddPressed();
    return screen;
}

}  // namespace

// Tall enough for the whole form in the narrow layout (the payments tab shows three cards).
constexpr int kTall = 2200;
// Used by the two payments entries alone; the totals and add entries make do with 500 pixels less.
constexpr int kTaller = 2700;

// Each entry pairs a picture name with a function that builds a new screen. The functions capture
// nothing and share no cubit or service, so one picture's tab or added invoice does not carry over
// into another.
GALLERY_ENTRY_SIZED("calibration_buying_totals", kTall, [] { return calibrationScreen(true, Shot::Totals); });
GALLERY_ENTRY_SIZED("calibration_buying_payments", kTaller, [] { return calibrationScreen(true, Shot::Payments); });
GALLERY_ENTRY_SIZED("calibration_buying_add", kTall, [] { return calibrationScreen(true, Shot::Add); });
// The empty state has no long form to fit in, so it gives no height of its own.
GALLERY_ENTRY("calibration_buying_empty", [] { return calibrationScreen(true, Shot::Empty); });
// The selling entries repeat the four buying ones with `false`, which changes the title, the
// screen's flag and the invoice kind. The sample rows are the same, so differences between the two
// sets come from the screen and not from the data.
GALLERY_ENTRY_SIZED("calibration_selling_totals", kTall, [] { return calibrationScreen(false, Shot::Totals); });
GALLERY_ENTRY_SIZED("calibration_selling_payments", kTaller, [] { return calibrationScreen(false, Shot::Payments); });
GALLERY_ENTRY_SIZED("calibration_selling_add", kTall, [] { return calibrationScreen(false, Shot::Add); });
GALLERY_ENTRY("calibration_selling_empty", [] { return calibrationScreen(false, Shot::Empty); });
