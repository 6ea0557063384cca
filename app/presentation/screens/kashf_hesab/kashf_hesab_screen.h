#pragma once
// The account statement: pick an account range, branch, currency, period and whether opening
// balances are left out; view the ledger lines, print the statement, open the same filter in the
// currency-values report, or share a link to the statement.
// Bottom actions: "viewAction", "printAction", "currencyValuesAction", "shareAction"; the scroll-to-top
// button "scrollToTopButton".
#include <QPointer>
#include <memory>

#include "business_logic/cubit/kashf_hesab/kashf_hesab_cubit.h"
#include "business_logic/cubit/kashf_hesab/kashf_hesab_selection_cubit.h"
#include "business_logic/cubit/scroll_button/scroll_button_cubit.h"
#include "platform/text_controller.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_content.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_filter.h"
#include "widgets/drawer/scaffold.h"

class BottomAction;
class KashfHesabSettingCubit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The seven values an action sends, read fresh from the selection and the date fields.
struct KashfHesabFilterParams {
    std::optional<QString> accountFrom;
    std::optional<QString> accountTo;
    qint64 branch = -1;
    std::optional<qint64> currencyId;
    QString dateFrom;
    QString dateTo;
    qint64 withoutIfttahy = 0;
};

class KashfHesabScreen : public Scaffold {
    Q_OBJECT
public:
    KashfHesabScreen(KashfHesabCubit& cubit, KashfHesabSelectionCubit& selection, KashfHesabSettingCubit& settings,
                     ScaffoldKeyPtr scaffoldKey, QWidget* parent = nullptr);
    ~KashfHesabScreen() override;

    TextController* dateFromController() const { return _dateFrom; }
    TextController* dateToController() const { return _dateTo; }
    qint64 defBranch() const { return _defBranch; }
    KashfHesabFilterParams filterParams() const;
    KashfHesabContentBuilder* content() const { return _content; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _onState(const KashfHesabCubit::StatePtr& state);
    void _buildFilterSection();
    void _buildReportSection();
    QWidget* _buildBottomBar();
    void _sizeResults();
    // Cards below the tablet breakpoint, the table (and a page that does not scroll) from it.
    void _arrange();
    KashfHesabContentBuilder* _linesContent(std::shared_ptr<const KashfHesabData> data);
    void _showResults(QWidget* next);
    bool _ensurePrintableDateRange();
    void _onSearch();
    void _onPrint();
    void _onPrintWithCurrencies();
    void _onSharePressed();
    void _onClosePressed();

    KashfHesabCubit& _kashfHesabCubit;
    KashfHesabSelectionCubit& _kashfHesabSelectionCubit;
    KashfHesabSettingCubit& _settings;
    ScrollButtonCubit* _scrollButtonCubit;
    ScrollController* _scrollController;
    TextController* _dateFrom;
    TextController* _dateTo;
    qint64 _defBranch = -1;
    std::shared_ptr<const InitKashfHesabData> _initKashfHesabData;
    bool _choicesLoaded = false;
    int _filterColumns = 1;

    bool _tableLayout = false;

    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _scrollLayout = nullptr;
    QWidget* _fixedPage = nullptr;
    QVBoxLayout* _fixedLayout = nullptr;
    QWidget* _filterHost = nullptr;
    QWidget* _resultsHost = nullptr;
    QVBoxLayout* _filterArea = nullptr;
    QVBoxLayout* _reportArea = nullptr;
    QPointer<QWidget> _filterContent;
    QPointer<QWidget> _reportContent;
    QPointer<KashfHesabFilter> _filter;
    QPointer<KashfHesabContentBuilder> _content;
    class ScrollToTopButton* _scrollToTop = nullptr;
    QList<BottomAction*> _actions;
};
