#pragma once
// The gold-lock screen. Without a kind it lists the locks of one day at a time, page by page (page N
// "asc" is the Nth oldest day with locks), with the day's statistics and options; there the user
// edits, deletes, prints and shares single locks, prints and shares the day, and starts a new sell
// or buy lock. With a kind it is the create page of one new lock, pushed by the list with its own
// state holders; it closes with true once the lock is stored, and the list reloads its day.
//
// Keyboard (list mode): Page Up / Page Down previous and next page, Ctrl+Home / Ctrl+End first and
// last, Ctrl+N a new sell lock, Ctrl+Shift+N a new buy lock, Ctrl+P print the day.
#include <QHash>
#include <QMetaType>
#include <QPointer>
#include <optional>

#include "business_logic/cubit/gold_lock/gold_lock_row_cubit.h"
#include "business_logic/cubit/gold_lock/goldlock_cubit.h"
#include "data/repos/rate_repo.h"
#include "enum/invoice.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/invoice/invoice_pagination_mixin.h"

struct GoldLockScreenArgs {
    TaskeerType taskeerType = TaskeerType::sell;
    QString lockDate;  // blank: today
};
Q_DECLARE_METATYPE(GoldLockScreenArgs)

struct RouteSettings;
struct Route;
class RouteScope;
class GoldLockSettingCubit;
class GoldLockContentBuilder;
class EqualHeightRow;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class Retranslator;
class QVBoxLayout;
class ScrollButtonCubit;
class ScrollController;
class ShimmerLoading;
namespace goldlock {
class TotalsInvoiceBuilder;
}

// The gold-lock page for the route settings: its five state holders and the screen, in list mode
// without arguments (or with arguments of another type), in create mode with GoldLockScreenArgs.
Route buildGoldLockPage(const RouteSettings& settings, const std::optional<GoldLockScreenArgs>& args);
// The five state holders, in their order, in a page's scope; the gold-lock holder's repository
// sits on a new service (of `makeService` when given).
void provideGoldLockHolders(RouteScope& scope, std::function<std::shared_ptr<GoldlockService>()> makeService = {});

class GoldLockScreen : public Scaffold, public InvoicePaginationMixin {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 900;

    GoldLockScreen(RouteScope& scope, std::optional<TaskeerType> taskeerType, std::optional<QString> lockDate,
                   QWidget* parent = nullptr);
    ~GoldLockScreen() override;

    qint64 defBranch() const override { return _defBranch; }
    bool isStandaloneCreate() const { return _taskeerType.has_value(); }
    // The arguments the route handed over (none: the day's list).
    const std::optional<TaskeerType>& taskeerType() const { return _taskeerType; }
    const std::optional<QString>& lockDate() const { return _lockDate; }
    bool loaded() const { return _loaded; }
    InvoiceMode rowMode(int row) const { return _rowModes.value(row, InvoiceMode::View); }
    GoldLockContentBuilder* content() const { return _content; }
    goldlock::TotalsInvoiceBuilder* totals() const { return _totals; }
    const GoldLockInvoiceDataPtr& model() const { return _goldLockInvoiceData; }
    // What the content area shows now.
    enum class Shown { Placeholder, Locks, Nothing, Message };
    Shown shown() const { return _shown; }

    // Row handlers (the entry cards call them with their row).
    void _onEditRowPressed(int i);
    void _onDeleteRowPressed(int i);
    void _onConfirmDeleteRowPressed(int i);
    void _onSaveEditPressed(int i);
    void _onSaveNewPressed(int i);
    void _onCancelPressed(int i);
    void _onPrintSinglePressed(int i);
    void _onShareSinglePressed(int i);
    // Bar actions.
    void _onNewRowPressed(TaskeerType kind);
    void _onPrintPressed();
    void _onSharePressed();
    void _onClosePressed();

protected:
    void fetchMoreData(qint64 branch, const QString& ordering, int page) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onState(const GoldlockCubit::StatePtr& state);
    void showMessage(const QString& message);
    bool _validateRowSelections(int i);
    void _prepareStandaloneCreateRow();
    void _resetModesAndReadOnly(const GoldLockInvoiceData& model);
    void reloadDay();
    void takeModel(const GoldLockInvoiceDataPtr& model);
    void display(Shown what);
    void scheduleRender();
    void render();
    void placeExtras(bool force);
    QWidget* _buildGlassAppBar();
    QWidget* _buildBottomBar();
    class PagingRow* _paging = nullptr;
    QWidget* _buildOptionsSection();

    RouteScope& _scope;
    std::optional<TaskeerType> _taskeerType;
    std::optional<QString> _lockDate;
    qint64 _defBranch = -1;
    GoldlockCubit* _goldlockCubit = nullptr;
    GoldLockSelectionCubit* _selection = nullptr;
    GoldLockRowCubit* _rows = nullptr;
    GoldLockSettingCubit* _settings = nullptr;
    std::unique_ptr<ScrollButtonCubit> _scrollButtonCubit;
    ScrollController* _scrollController = nullptr;

    std::optional<InitGoldLockInvoiceData> _initGoldLockInvoiceData;
    GoldLockInvoiceDataPtr _goldLockInvoiceData;
    // The model a store or update was sent from: its error touches the rows of that model only.
    std::weak_ptr<GoldLockInvoiceData> _writtenModel;
    // Whether the rows on screen may be acted on: nothing arriving, nothing being written.
    bool _settled() const;
    bool _dated();
    QList<bool> _readOnlyRows;
    QHash<int, InvoiceMode> _rowModes;
    // Each row open for typing (add, edit): its store body when it opened. Typed edits: a row's
    // body now differs from it.
    QHash<int, QByteArray> _rowStarts;
    QByteArray _rowBody(int row) const;
    void _followTypedRows();
    bool _hasTypedRows() const;
    GoldPrices _prices;
    bool _loaded = false;
    bool _initInFlight = false;
    bool _renderPending = false;
    bool _wide = false;
    Retranslator* _texts = nullptr;
    int _totalsTab = 0;
    Shown _shown = Shown::Placeholder;
    QString _message;

    QScrollArea* _scroll = nullptr;
    QStackedWidget* _stack = nullptr;
    ShimmerLoading* _placeholder = nullptr;
    QWidget* _messagePage = nullptr;
    QLabel* _messageLabel = nullptr;
    QWidget* _nothing = nullptr;
    QWidget* _locksPage = nullptr;
    GoldLockContentBuilder* _content = nullptr;
    QWidget* _extras = nullptr;
    QVBoxLayout* _extrasLayout = nullptr;
    goldlock::TotalsInvoiceBuilder* _totals = nullptr;
    QWidget* _options = nullptr;
    const GoldLockInvoiceData* _optionsModel = nullptr;
    class ScrollToTopButton* _scrollTop = nullptr;
};
