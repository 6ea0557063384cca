// The report views: the results with rows and totals on their own (cards, and the table of desktop
// widths), and the whole screens (a table from the tablet breakpoint): an invoice
// report before the first view and with results, the currency-values report with results, and the
// field chooser and the conditions sheet over an invoice report. The screens' states arrive from the
// gallery, while the tenant's server accepts connections and never answers.
#include <QTimer>
#include <QVBoxLayout>

#include "business_logic/cubit/report/report_cubit.h"
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "data/models/account_guide.h"
#include "gallery_registry.h"
#include "gallery_session.h"
#include "platform/json_reader.h"
#include "platform/localization.h"
#include "presentation/screens/report/invoice_report_screen.h"
#include "presentation/screens/report/report_screen.h"
#include "widgets/report/report_conditions_popup.h"
#include "widgets/report/report_content_builder.h"
#include "widgets/report/report_fields_visibility.h"

namespace {

// Supplies report definitions, rows and totals, and shows them either in the results view alone or
// in the whole report screens. For a whole screen, a set of heap-allocated holders is created,
// passed to the screen and then owned by it. The gallery's report cubit next emits the catalogue
// and, where wanted, the rows, in that order. Two entries also click a bottom action after the
// screen is shown. Column keys in the definitions and field names in the rows have to agree, or a
// column has nothing to show.
ReportTypePtr sampleReport() {
    auto t = std::make_shared<ReportType>();
    t->id = "42";
    t->name = QStringLiteral("مبيعات بائع محدد");
    t->type = "4";
    t->sort = "bond_num";
    t->sortDirection = "ASC";
    // Keys and labels are separate lists matched by position: "total_weight" is fourth here and so
    // is its label below. Insert or remove in both at the same place. The available columns work
    // the same way.
    t->chosenColumnsValues = {"bond_num", "bond_date", "client_name", "total_weight", "total_with_tax"};
    t->chosenColumns = {QStringLiteral("رقم الفاتورة"), QStringLiteral("التاريخ"), QStringLiteral("العميل"),
                        QStringLiteral("الوزن"), QStringLiteral("الإجمالي مع الضريبة")};
    t->availableColumnsValues = {"vat_value", "seller"};
    t->availableColumns = {QStringLiteral("الضريبة"), QStringLiteral("البائع")};
    // Conditions are held as JSON text in two shapes. This one is a list of objects with named
    // parts; the next is an object whose numbered keys each hold column, operator and value, where
    // "between" takes a pair such as 1000 and 5000.
    t->whereConditions = R"([{"name_condition": "users.id", "operator": "!=", "value": "12"}])";
    t->orwhereConditions = R"({"2": ["item_cards.name_a", "LIKE", "خاتم"], "3": ["total_with_tax", "between", [1000, 5000]]})";
    return t;
}

// Works on a copy of the sample report, so clearing the conditions leaves the other one untouched.
// The new id keeps the two apart when both are in one catalogue.
ReportTypePtr plainSalesReport() {
    auto t = std::make_shared<ReportType>(*sampleReport());
    t->id = "41";
    t->name = QStringLiteral("تقرير المبيعات الإجمالي");
    t->whereConditions.clear();
    t->orwhereConditions.clear();
    return t;
}

ReportTypePtr accountsReport() {
    auto t = std::make_shared<ReportType>();
    t->id = "11";
    t->name = QStringLiteral("أرصدة العملات للحسابات");
    t->type = "1";
    t->chosenColumnsValues = {"account_total_code", "account_name", "ryal_debit", "ryal_credit", "ryal_balance"};
    t->chosenColumns = {QStringLiteral("رمز الحساب"), QStringLiteral("اسم الحساب"), QStringLiteral("مدين ريال"),
                        QStringLiteral("دائن ريال"), QStringLiteral("الرصيد ريال")};
    t->availableColumnsValues = {"currency", "mobile_phone_1"};
    t->availableColumns = {QStringLiteral("العملة"), QStringLiteral("الجوال")};
    return t;
}

// Rows count from 1: row 1 has bond 1001, weight 11.500 and total 2137.750, and takes the second
// client because the index is i % 4. Every fifth row has an empty weight, to show a missing value.
// The totals are fixed text and do not depend on the count.
ReportData salesRows(int count) {
    ReportData data;
    const char* const clients[] = {"عميل نقدي", "مؤسسة الأفق للمجوهرات", "محمد العتيبي", "ورشة الصياغة الحديثة"};
    for (int i = 1; i <= count; ++i)
        data.reportHesabs << json::decode<ReportHesab>(
            Json{{"row_num", i}, {"bond_num", 1000 + i}, {"bond_date", "2025/01/" + std::to_string(10 + i)},
                 {"client_name", clients[i % 4]}, {"total_weight", i % 5 == 0 ? "" : std::to_string(10 + i) + ".500"},
                 {"total_with_tax", std::to_string(2000 + i * 137) + ".750"}});
    data.totals = json::decode<ReportHesab>(Json{{"total_weight", "184.250"}, {"total_with_tax", "36812.250"}});
    return data;
}

// The totals typed in below are the true sums of these four rows: debit 154750.500, credit
// 59750.250 and balance 95000.250. Changing a row means changing them too.
ReportData accountRows() {
    ReportData data;
    const struct {
        const char* code;
        const char* name;
        const char* debit;
        const char* credit;
    } rows[] = {{"110101", "صندوق المعرض الرئيسي - الرياض", "48250.500", "12000.000"},
                {"110102", "صندوق فرع جدة", "15300.000", "0.000"},
                {"110103", "صندوق فرع الدمام", "0.000", "2750.250"},
                {"1201002", "مؤسسة الندى للمجوهرات", "91200.000", "45000.000"}};
    int n = 0;
    for (const auto& r : rows) {
        // Debit minus credit, so the first row gives 36250.500 and the third, with credit alone,
        // gives -2750.250 and shows a negative balance.
        const double balance = std::stod(r.debit) - std::stod(r.credit);
        data.reportHesabs << json::decode<ReportHesab>(Json{{"row_num", ++n}, {"account_total_code", r.code},
                                                            {"account_name", r.name}, {"ryal_debit", r.debit},
                                                            {"ryal_credit", r.credit},
                                                            {"ryal_balance", QString::number(balance, 'f', 3).toStdString()}});
    }
    data.totals = json::decode<ReportHesab>(Json{{"ryal_debit", "154750.500"}, {"ryal_credit", "59750.250"}, {"ryal_balance", "95000.250"}});
    return data;
}

// A page holding the report holders and the results of a sample answer.
class ReportsPage : public QWidget {
public:
    explicit ReportsPage(ReportContentBuilder::Layout shown = ReportContentBuilder::Layout::Cards) {
        // The report already exists here, because member initializers run before the constructor's
        // body. Visibility and settings are both initialised before the results view is built on
        // them.
        visibility.initializeVisibility(*report);
        settings.initializeSettings();
        auto* layout = new QVBoxLayout(this);
        // The table gets 40 rows to fill its height and the cards 6, as a card takes far more room
        // than a table row.
        layout->addWidget(new ReportContentBuilder(salesRows(shown == ReportContentBuilder::Layout::Table ? 40 : 6), settings,
                                                   visibility, nullptr, shown));
        resize(1280, 800);
    }
    ReportTypePtr report = sampleReport();
    ReportFieldVisibilityCubit visibility{std::make_shared<ReportRepo>()};
    ReportSettingCubit settings;
};

// The report holders of one screen, with a report holder whose states the gallery hands over.
class GalleryReportCubit : public ReportCubit {
public:
    GalleryReportCubit() : ReportCubit(std::make_shared<ReportRepo>()) {}
    // Sent before the rows, so that the screen has a report to show them under.
    void catalogue(InitReportData data) { emitNew<InitReportSuccess>(std::move(data)); }
    void rows(ReportData data) { emitNew<ReportContentSuccess>(std::move(data)); }
};

// A bundle of plain pointers that frees nothing itself. Whoever makes one must call giveTo, or the
// four holders leak. As they live on the heap, they outlast the local bundle in the functions
// below.
struct GalleryHolders {
    GalleryReportCubit* report = new GalleryReportCubit;
    ReportSelectionCubit* selection = new ReportSelectionCubit;
    // Shares the repo of the report holder, so report has to stay declared above it: members are
    // initialised in order of declaration.
    ReportFieldVisibilityCubit* visibility = new ReportFieldVisibilityCubit(report->reportRepo);
    ReportSettingCubit* settings = new ReportSettingCubit;
    // Hands out references to the heap objects, not to this struct, so they remain valid after it
    // is gone.
    ReportCubits cubits() { return {*report, *selection, *visibility, *settings}; }
    // The screen owns the holders for the picture.
    void giveTo(QWidget* screen) {
        for (QObject* holder : std::initializer_list<QObject*>{report, selection, visibility, settings}) holder->setParent(screen);
    }
};

// The sales report: its catalogue, the first report (or the one given) selected, the January dates
// and, when given, the results.
InvoiceReportScreen* salesReport(std::optional<ReportData> rows, const QString& selectedId = {}) {
    gallery::silentSession();
    GalleryHolders holders;
    auto* screen = new InvoiceReportScreen(holders.cubits(), 4, QStringLiteral("invoice_report.sales_report_title"));
    // Done as soon as the screen exists, so from here on deleting the screen also deletes the
    // holders.
    holders.giveTo(screen);
    screen->dateFromController().setText(QStringLiteral("2025/01/01"));
    screen->dateToController().setText(QStringLiteral("2025/01/31"));
    InitReportData catalogue;
    // The plain report goes first: entries that name no id show the first one, which has no
    // conditions.
    catalogue.reportTypes = {plainSalesReport(), sampleReport()};
    holders.report->catalogue(catalogue);
    // Comes after the catalogue so that it replaces the first report as the selection. The
    // selection learns the id alone, so the visible fields are set from the matching report
    // separately. An id that is not in the catalogue would leave the fields as they were.
    if (!selectedId.isEmpty()) {
        holders.selection->updateReportTypeId(selectedId);
        for (const ReportTypePtr& t : catalogue.reportTypes)
            if (t->id == selectedId) holders.visibility->initializeVisibility(*t);
    }
    // Without rows the screen stays as it is before the first view.
    if (rows) holders.report->rows(std::move(*rows));
    return screen;
}

// The currency-values report as the account statement opens it, with results.
ReportScreen* currencyValuesReport() {
    gallery::silentSession();
    GalleryHolders holders;
    // Only the codes are filled in. They are the first and last accounts of accountRows, so the
    // range in the header fits the rows below it.
    AccountGuide from, to;
    from.totalCode = QStringLiteral("110101");
    to.totalCode = QStringLiteral("1201002");
    auto* screen = new ReportScreen(holders.cubits(), from, to, QStringLiteral("2025/01/01"), QStringLiteral("2025/06/30"),
                                    std::nullopt, 0);
    holders.giveTo(screen);
    InitReportData catalogue;
    catalogue.reportTypes = {accountsReport()};
    holders.report->catalogue(catalogue);
    holders.report->rows(accountRows());
    return screen;
}

// After the screen is shown, taps one of its bottom actions.
QWidget* tapping(ReportScreenFrame* screen, int action) {
    // The screen is returned first and clicked 100 ms later, once the caller has shown it. The
    // action is used without a check, so the index must be one the screen has.
    QTimer::singleShot(100, screen, [screen, action] { screen->action(action)->click(); });
    return screen;
}

}  // namespace

GALLERY_ENTRY_SIZED("report_results", 800, [] { return new ReportsPage; });
// Asking for the table also raises the sample to 40 rows.
GALLERY_ENTRY_SIZED("report_results_table", 800, [] { return new ReportsPage(ReportContentBuilder::Layout::Table); });
GALLERY_ENTRY_SIZED("invoice_report_before_view", 800, [] { return salesReport(std::nullopt); });
GALLERY_ENTRY_SIZED("invoice_report_results", 900, [] { return salesReport(salesRows(40)); });
GALLERY_ENTRY_SIZED("report_screen_results", 800, [] { return currencyValuesReport(); });
// Action 2 opens the field chooser over a report of twelve rows.
GALLERY_ENTRY_SIZED("report_field_chooser", 800, [] { return tapping(salesReport(salesRows(12)), 2); });
// Report 42 is named because it is the one with conditions; the default, 41, would leave the sheet
// with none to list.
GALLERY_ENTRY_SIZED("report_conditions_sheet", 800, [] { return tapping(salesReport(salesRows(12), QStringLiteral("42")), 3); });
