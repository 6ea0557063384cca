/*
 * Builds the routes of the invoice reports and of the general report screen. Both kinds register
 * the same group of four holders over one repository per route, and cubitsOf collects them again
 * when the page is built. An invoice report is set up by a number and a title key from the table
 * in reportRoutes; the general report instead takes optional starting filters from the route
 * argument, which are unpacked while the name is being resolved.
 */
#include <QVariantMap>

#include "data/models/account_guide.h"
#include "presentation/screens/report/invoice_report_screen.h"
#include "presentation/screens/report/report_screen.h"
#include "platform/localization.h"
#include "routes.h"

namespace {

// The report group: one repository shared by the report holder and the field-visibility holder,
// made when the route is generated.
void provideReportGroup(RouteScope& scope, const std::shared_ptr<ReportRepo>& repo) {
    // The factory copies the shared pointer, so the repository stays alive after this function has
    // returned and the caller's reference is gone.
    scope.provide<ReportCubit>([repo](RouteScope&) { return std::make_shared<ReportCubit>(repo); });
    scope.provide<ReportSelectionCubit>([](RouteScope&) { return std::make_shared<ReportSelectionCubit>(); });
    scope.provide<ReportFieldVisibilityCubit>(
        [repo](RouteScope&) { return std::make_shared<ReportFieldVisibilityCubit>(repo); });
    scope.provide<ReportSettingCubit>([](RouteScope&) { return std::make_shared<ReportSettingCubit>(); });
}

// Works only on a scope that provideReportGroup has filled, since it asks for the same four types.
ReportCubits cubitsOf(RouteScope& scope) {
    return {scope.get<ReportCubit>(), scope.get<ReportSelectionCubit>(), scope.get<ReportFieldVisibilityCubit>(),
            scope.get<ReportSettingCubit>()};
}

Route _buildInvoiceReportRoute(const RouteSettings& settings, qint64 kind, const QString& titleKey) {
    Route route;
    route.settings = settings;
    // Made here rather than inside provide, so that both holders of the route get this one object;
    // another call of this function makes another repository.
    auto repo = std::make_shared<ReportRepo>();
    route.provide = [repo](RouteScope& scope) { provideReportGroup(scope, repo); };
    route.build = [kind, titleKey](RouteScope& scope, const RouteSettings&) -> QWidget* {
        return new InvoiceReportScreen(cubitsOf(scope), kind, titleKey);
    };
    return route;
}

// Returns the value under the key only if its stored type is exactly T; nothing is converted. A
// dateFrom stored as a QDate gives std::nullopt rather than a formatted string, and so does a
// missing key, for which the map returns an invalid QVariant.
template <class T>
std::optional<T> mapValue(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QString::fromLatin1(key));
    if (!v.isValid() || v.metaType() != QMetaType::fromType<T>()) return std::nullopt;
    return v.value<T>();
}

// Accepts the four listed integer types, so the sender may store either int or qint64: a
// currencyId stored as int 3 comes back as qint64 3. The double 3.0, the string "3" and a missing
// key all reach the default branch and give std::nullopt.
std::optional<qint64> wholeValue(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QString::fromLatin1(key));
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return v.toLongLong();
    default: return std::nullopt;
    }
}

Route reportScreenRoute(const RouteSettings& settings) {
    // A map of another type, or a key of another type, counts as none.
    const QVariantMap map = settings.arguments.typeId() == QMetaType::QVariantMap ? settings.arguments.toMap() : QVariantMap();
    const auto accountFrom = mapValue<AccountGuide>(map, "accountFrom");
    const auto accountTo = mapValue<AccountGuide>(map, "accountTo");
    const auto dateFrom = mapValue<QString>(map, "dateFrom");
    const auto dateTo = mapValue<QString>(map, "dateTo");
    const auto currencyId = wholeValue(map, "currencyId");
    const auto withoutIfttahy = wholeValue(map, "withoutIfttahy");
    Route route;
    route.settings = settings;
    auto repo = std::make_shared<ReportRepo>();
    route.provide = [repo](RouteScope& scope) { provideReportGroup(scope, repo); };
    // The capture copies the filters already unpacked above, so building the page does not read
    // the settings again.
    route.build = [=](RouteScope& scope, const RouteSettings&) -> QWidget* {
        return new ReportScreen(cubitsOf(scope), accountFrom, accountTo, dateFrom, dateTo, currencyId, withoutIfttahy);
    };
    return route;
}

}  // namespace

std::optional<Route> routes::reportRoutes(const RouteSettings& settings) {
    // Each row ties a name to the number and title key its screen is opened with:
    // "/purchases-report-screen" matches the third row and opens InvoiceReportScreen with kind 7.
    // The rows are searched by name, so their order carries no meaning.
    static const struct {
        const char* name;
        qint64 kind;
        const char* title;
    } invoiceReports[] = {
        {"/sales-report-screen", 4, "invoice_report.sales_report_title"},
        {"/sales-back-report-screen", 5, "invoice_report.sales_back_report_title"},
        {"/purchases-report-screen", 7, "invoice_report.purchases_report_title"},
        {"/purchases-back-report-screen", 8, "invoice_report.purchases_back_report_title"},
        {"/sales-details-report-screen", 6, "invoice_report.sales_details_report_title"},
        {"/purchases-details-report-screen", 9, "invoice_report.purchases_details_report_title"},
    };
    for (const auto& row : invoiceReports)
        if (settings.name == QLatin1String(row.name))
            return _buildInvoiceReportRoute(settings, row.kind, QString::fromLatin1(row.title));
    if (settings.name == QLatin1String("/report-screen")) return reportScreenRoute(settings);
    return std::nullopt;
}
