// The report views: results with rows and totals, the field chooser and the conditions sheet.
#include <QTimer>
#include <QVBoxLayout>

#include "business_logic/cubit/report/report_cubit.h"
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "gallery_registry.h"
#include "platform/json_reader.h"
#include "widgets/report/report_conditions_popup.h"
#include "widgets/report/report_content_builder.h"
#include "widgets/report/report_fields_visibility.h"

namespace {

ReportTypePtr sampleReport() {
    auto t = std::make_shared<ReportType>();
    t->id = "42";
    t->name = QStringLiteral("مبيعات بائع محدد");
    t->type = "4";
    t->chosenColumnsValues = {"bond_num", "bond_date", "client_name", "total_weight", "total_with_tax"};
    t->chosenColumns = {QStringLiteral("رقم الفاتورة"), QStringLiteral("التاريخ"), QStringLiteral("العميل"),
                        QStringLiteral("الوزن"), QStringLiteral("الإجمالي مع الضريبة")};
    t->availableColumnsValues = {"vat_value", "seller"};
    t->availableColumns = {QStringLiteral("الضريبة"), QStringLiteral("البائع")};
    t->whereConditions = R"([{"name_condition": "users.id", "operator": "!=", "value": "12"}])";
    t->orwhereConditions = R"({"2": ["item_cards.name_a", "LIKE", "خاتم"], "3": ["total_with_tax", "between", [1000, 5000]]})";
    return t;
}

// A page holding the report holders and the results of a sample answer.
class ReportsPage : public QWidget {
public:
    ReportsPage() {
        visibility.initializeVisibility(*report);
        settings.initializeSettings();
        ReportData data;
        for (int i = 1; i <= 6; ++i)
            data.reportHesabs << json::decode<ReportHesab>(
                Json{{"row_num", i}, {"bond_num", 1000 + i}, {"bond_date", "2025/01/1" + std::to_string(i)},
                     {"client_name", i % 2 ? "عميل نقدي" : "مؤسسة الأفق للمجوهرات"}, {"total_weight", "12.500"},
                     {"total_with_tax", i == 3 ? "" : "3450.750"}});
        data.totals = json::decode<ReportHesab>(Json{{"total_weight", "75.000"}, {"total_with_tax", "17253.750"}});
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new ReportContentBuilder(data, settings, visibility));
        resize(1280, 800);
    }
    ReportTypePtr report = sampleReport();
    ReportFieldVisibilityCubit visibility{std::make_shared<ReportRepo>()};
    ReportSettingCubit settings;
};

}  // namespace

GALLERY_ENTRY_SIZED("report_results", 800, [] { return new ReportsPage; });

GALLERY_ENTRY_SIZED("report_field_chooser", 760, [] {
    auto* page = new ReportsPage;
    QTimer::singleShot(100, page, [page] { ReportFieldsVisibility::showFieldEditModal(page, {}, page->visibility); });
    return page;
});

GALLERY_ENTRY_SIZED("report_conditions_sheet", 760, [] {
    auto* page = new ReportsPage;
    QTimer::singleShot(100, page, [page] { ReportConditionsPopup::show(page, *page->report); });
    return page;
});
