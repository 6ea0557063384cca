#pragma once
// The customer (or supplier) accounts. Below the tablet breakpoint one at a time: first, previous,
// next and last with the position among all, a search panel, the account's details in up to three
// cards. From the breakpoint the accounts are a table (CustomerTableModel) beside the chosen row's
// details, under a search field that filters it. New (quick add), edit and delete act on the account
// shown (the chosen row). The screen keeps its state itself and calls the account service directly.
// Keys: Page Up / Page Down previous and next, Ctrl+Home / Ctrl+End first and last (one at a time;
// in the table they move through the rows), Ctrl+F search, Ctrl+N new; in the table Enter edits and
// Delete deletes the chosen account. The keys are page shortcuts (none reaches the page under a
// drawer, chooser, panel or dialog), and the screen's DocumentGuard holds every step, search, new,
// edit and delete (keys and buttons) while a load or a delete is under way.
#include <QPointer>
#include <memory>
#include <optional>

#include "data/models/account_guide.h"
#include "data/services/quick_add_customer_service.h"
#include "platform/json_text.h"
#include "presentation/screens/customers/customer_search_sheet.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/invoice/document_guard.h"

class CustomerTableModel;
class LedgerTableView;
class QLabel;
class QLineEdit;
class QPushButton;
class PageShortcut;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class Retranslator;

class CustomerManagementScreen : public Scaffold {
    Q_OBJECT
public:
    explicit CustomerManagementScreen(bool isSupplier, QWidget* parent = nullptr,
                                      std::unique_ptr<QuickAddCustomerService> service = {});
    ~CustomerManagementScreen() override;

    bool isSupplier() const { return _isSupplier; }
    bool isLoading() const { return _loading; }
    const DocumentGuard& guard() const { return _guard; }
    const std::optional<AccountGuide>& shownAccount() const { return _account; }
    std::optional<qint64> anchorId() const { return _anchorId; }
    qint64 totalCount() const { return _totalCount; }
    qint64 currentPosition() const { return _currentPosition; }
    SearchSheet* searchSheet() const { return _sheet; }
    // Desktop width only (null until the screen is first that wide).
    LedgerTableView* table() const { return _table; }
    CustomerTableModel* tableModel() const { return _tableModel; }
    QLineEdit* filterField() const { return _filter; }
    bool showsTable() const { return _tableLayout; }

    // The details map of an account's details text ({} unless it is a JSON object).
    static Json _parseJsonArr(const QString& details);
    static bool _hasContactInfo(const Json& details);
    static bool _hasZatcaInfo(const Json& details);

    void _navigate(const QString& ordering);
    void _navigateToId(std::optional<qint64> id);
    void _onSearch();
    void _onAdd();
    void _onEdit();
    void _onDelete();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 _branchId() const;
    void _load(const QuickAddCustomerService::IndexOptions& options, const QString& ordering);
    void _apply(const ResultMap& map);
    void _rebuild();
    // Buttons and keys follow the guard and the layout.
    void _updateActions();
    QWidget* _buildNavBar();
    QWidget* _buildActionBar();
    void _buildDetails();
    QWidget* _infoCard(const QString& name, const QList<QWidget*>& rows);
    QWidget* _detailRow(const QString& labelKey, const QString& value);
    QPushButton* _actionBtn(const QString& icon, const QString& labelKey, const QColor& color, void (CustomerManagementScreen::*action)());
    QToolButton* _navButton(const QString& icon, const QString& name, std::function<void()> action);
    // The one-record browser below the breakpoint, the table from it.
    void _arrange();
    void _buildTablePage();
    // The table's chosen row becomes the account shown.
    void _choose(int row);
    // After a write: the list is walked again.
    void _reloadTable();
    // Once the account shown is among the rows, its row is the chosen one.
    void _selectShown();

    bool _isSupplier;
    std::unique_ptr<QuickAddCustomerService> _service;
    bool _started = false;
    Retranslator* _texts = nullptr;
    bool _loading = true;
    std::optional<AccountGuide> _account;
    std::optional<qint64> _anchorId;
    qint64 _totalCount = 0;
    qint64 _currentPosition = 0;
    DocumentGuard _guard;

    QStackedWidget* _body = nullptr;
    QLabel* _position = nullptr;
    QWidget* _detailsHost = nullptr;
    QVBoxLayout* _detailsLayout = nullptr;
    QPushButton* _newButton = nullptr;
    QPushButton* _editButton = nullptr;
    QPushButton* _deleteButton = nullptr;
    QPointer<SearchSheet> _sheet;

    bool _tableLayout = false;
    QVBoxLayout* _contentLayout = nullptr;
    QWidget* _narrowPage = nullptr;
    QVBoxLayout* _narrowLayout = nullptr;
    QWidget* _detailsScroll = nullptr;
    QWidget* _tablePage = nullptr;
    QVBoxLayout* _tableDetailsSlot = nullptr;
    QLineEdit* _filter = nullptr;
    QLabel* _tableCount = nullptr;
    LedgerTableView* _table = nullptr;
    CustomerTableModel* _tableModel = nullptr;
    AccountSearch* _filterSearch = nullptr;
    int _fittedWidth = 0;
    QList<QToolButton*> _navButtons;
    QList<PageShortcut*> _browseKeys;
    QList<PageShortcut*> _actionKeys;
};
