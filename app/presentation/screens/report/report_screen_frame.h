#pragma once
// What the report screen and the invoice report screen share: the page frame with its drawer, the
// app bar (menu, title, back), the filter and results areas, the bottom bar of four actions (view,
// print, fields, conditions), the scroll-to-top button that follows the results view, and the
// reactions to the report holders. Each screen supplies its filter, its checks and its messages.
#include <QAbstractButton>
#include <QPointer>
#include <functional>
#include <memory>

#include "business_logic/cubit/report/report_cubit.h"
#include "business_logic/cubit/scroll_button/scroll_button_cubit.h"
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/report/report_content_builder.h"


class QBoxLayout;
class QLabel;
class QToolButton;
class ReportContentBuilder;
class ScrollController;

// The holders a report route provides.
struct ReportCubits {
    ReportCubit& report;
    ReportSelectionCubit& selection;
    ReportFieldVisibilityCubit& visibility;
    ReportSettingCubit& settings;
};

class Retranslator;

class ReportScreenFrame : public Scaffold {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 900;

    // titleKey: the app bar's title in the translation tables.
    ReportScreenFrame(ReportCubits cubits, QString titleKey, QWidget* parent = nullptr);
    ~ReportScreenFrame() override;

    ReportCubits& cubits() { return _cubits; }
    qint64 defBranch() const { return _defBranch; }
    const std::optional<InitReportData>& initReportData() const { return _initReportData; }
    // The selected report: the catalogue's first report whose id is the selection's id.
    ReportTypePtr selectedReportType() const;
    ReportContentBuilder* content() const { return _content; }
    BottomAction* action(int index) const { return _actions[index]; }
    QWidget* scrollTopButton() const;
    ScrollButtonCubit& scrollButtonCubit() { return *_scrollButtonCubit; }
    bool isWide() const { return width() >= kWideWidth; }

    // The long top toast.
    void showLongTopToast(const QString& text);

protected:
    // Called once from the derived constructor, after its members exist.
    void start(qint64 reportKind);
    // The four actions.
    virtual void _onSearch() = 0;
    virtual void _onPrint() = 0;
    void _onEditFields(const QString& noReportKey);
    void _onConditionsPressed(const QString& noReportKey);

    // The filter for the loaded catalogue, the placeholder while it loads, or an error view.
    virtual QWidget* buildFilter(const InitReportData& data) = 0;
    virtual QWidget* buildFilterError(const QString& msg) = 0;
    virtual QWidget* buildFilterLoading() = 0;
    virtual QWidget* buildResultsError(const QString& msg) = 0;
    virtual QWidget* buildResultsLoading() = 0;
    virtual QWidget* buildResultsIdle() = 0;
    // The message when an action needs a report and none is selected.
    virtual QString noReportKey() const = 0;
    // How an error of the report holder is shown (snack bar or plain toast).
    virtual void showStateError(const QString& msg) = 0;
    // Whether the bar is disabled while a query or print runs.
    virtual bool lockBarWhileBusy() const = 0;
    // Lays the filter and results areas out for the width.
    virtual void arrange(bool wide);
    void resizeEvent(QResizeEvent* event) override;

    QWidget* filterArea() const { return _filterArea; }
    QWidget* resultsArea() const { return _resultsArea; }
    void setFilterWidget(QWidget* w);
    void setResultsWidget(QWidget* w);
    void onReportState(const std::shared_ptr<const ReportState>& state);

private:
    // Cards below the tablet breakpoint, the table from it.
    ReportContentBuilder::Layout contentLayout() const;
    ReportContentBuilder* buildContent(const ReportData& data);
    void updateBar(const std::shared_ptr<const ReportState>& state);

    // What the filter and results areas show, made again in the new language when it changes.
    void rebuildAreas();

    ReportCubits _cubits;
    QString _titleKey;
    Retranslator* _texts = nullptr;
    std::function<QWidget*()> _filterMaker;
    std::function<QWidget*()> _resultsMaker;
    qint64 _defBranch = -1;
    std::optional<InitReportData> _initReportData;
    std::unique_ptr<ScrollButtonCubit> _scrollButtonCubit;
    ScrollController* _scrollController;
    QBoxLayout* _sections = nullptr;
    QWidget* _filterArea = nullptr;
    QWidget* _resultsArea = nullptr;
    QPointer<QWidget> _filterWidget;
    QPointer<QWidget> _resultsWidget;
    QPointer<ReportContentBuilder> _content;
    QList<BottomAction*> _actions;
    class ScrollToTopButton* _scrollTop = nullptr;
    bool _wide = false;
};
