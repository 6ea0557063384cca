#pragma once
// The currency-values reports (report kind 1), opened from the account statement with its account
// range, dates, currency and opening-balance flag. View checks nothing but the selection; print
// also needs both dates.
#include <optional>

#include "data/models/account_guide.h"
#include "presentation/screens/report/report_screen_frame.h"

class ReportScreen : public ReportScreenFrame {
    Q_OBJECT
public:
    ReportScreen(ReportCubits cubits, std::optional<AccountGuide> accountFrom, std::optional<AccountGuide> accountTo,
                 std::optional<QString> dateFrom, std::optional<QString> dateTo, std::optional<qint64> currencyId,
                 std::optional<qint64> withoutIfttahy, QWidget* parent = nullptr);

    // The values the route handed over.
    const std::optional<AccountGuide>& accountFrom() const { return _accountFrom; }
    const std::optional<AccountGuide>& accountTo() const { return _accountTo; }
    const std::optional<QString>& dateFrom() const { return _dateFrom; }
    const std::optional<QString>& dateTo() const { return _dateTo; }
    const std::optional<qint64>& currencyId() const { return _currencyId; }
    const std::optional<qint64>& withoutIfttahy() const { return _withoutIfttahy; }

protected:
    void _onSearch() override;
    void _onPrint() override;
    QWidget* buildFilter(const InitReportData& data) override;
    QWidget* buildFilterError(const QString& msg) override;
    QWidget* buildFilterLoading() override;
    QWidget* buildResultsError(const QString& msg) override;
    QWidget* buildResultsLoading() override;
    QWidget* buildResultsIdle() override;
    QString noReportKey() const override { return QStringLiteral("report.select_report_type_first"); }
    void showStateError(const QString& msg) override;
    bool lockBarWhileBusy() const override { return false; }
    void arrange(bool wide) override;

private:
    // The query of the handed-over values, or none when nothing usable is selected.
    std::optional<ReportQuery> query() const;

    std::optional<AccountGuide> _accountFrom;
    std::optional<AccountGuide> _accountTo;
    std::optional<QString> _dateFrom;
    std::optional<QString> _dateTo;
    std::optional<qint64> _currencyId;
    std::optional<qint64> _withoutIfttahy;
};
