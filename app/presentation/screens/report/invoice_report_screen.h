#pragma once
// The invoice reports (sales, sales returns, sales details, purchases, purchase returns, purchase
// details): one screen per report kind, with the report type, a date range (by default the last
// month up to today) and the accounts filter. Every check before view and print shows a message.
#include <QDate>
#include <optional>

#include "platform/text_controller.h"
#include "presentation/screens/report/report_screen_frame.h"

class QComboBox;

class InvoiceReportScreen : public ReportScreenFrame {
    Q_OBJECT
public:
    InvoiceReportScreen(ReportCubits cubits, qint64 reportKind, const QString& screenTitleKey, QWidget* parent = nullptr);

    qint64 reportKind() const { return _reportKind; }
    TextController& dateFromController() { return _dateFrom; }
    TextController& dateToController() { return _dateTo; }

    // The default range for a day: the same day of the month before (the last day when that month
    // is shorter) up to the day itself, both "yyyy/MM/dd".
    static std::pair<QString, QString> defaultDates(const QDate& today);
    void _setDefaultDates(const QDate& today);

    QString _normalizedDateFrom() const;
    QString _normalizedDateTo() const;
    bool _hasValidDateRange() const;
    bool _isChronologicalDateRange() const;

protected:
    void _onSearch() override;
    void _onPrint() override;
    QWidget* buildFilter(const InitReportData& data) override;
    QWidget* buildFilterError(const QString& msg) override;
    QWidget* buildFilterLoading() override;
    QWidget* buildResultsError(const QString& msg) override;
    QWidget* buildResultsLoading() override;
    QWidget* buildResultsIdle() override;
    QString noReportKey() const override { return QStringLiteral("invoice_report.select_report_type_first"); }
    void showStateError(const QString& msg) override;
    bool lockBarWhileBusy() const override { return true; }

private:
    // The query of the current choices, or none after showing why not.
    std::optional<ReportQuery> checkedQuery(bool forPrint);

    qint64 _reportKind;
    TextController _dateFrom;
    TextController _dateTo;
};

// Shared pieces of the report filters.
namespace report_filter {
// The report-type dropdown: every report type of data, following and updating the selection.
QComboBox* reportTypeDropdown(const InitReportData& data, ReportCubits cubits, QWidget* parent);
// The accounts-filter dropdown, following and updating the selection.
QComboBox* accountsFilterDropdown(const InitReportData& data, ReportCubits cubits, QWidget* parent);
// An icon over a centred message (error or hint), with space above and below.
QWidget* messageView(const QString& icon, const QString& text, const QColor& color, int space);
// The long top toast for the outcome of a field save, while owner lives.
void toastFieldSaves(ReportScreenFrame* screen, QObject* owner);
}  // namespace report_filter
