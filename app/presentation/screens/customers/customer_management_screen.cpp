/*
 * Shows the customers or the suppliers, one at a time on a narrow page or as a table beside a
 * details pane on a wide one. Paging and a pick from the search panel go through _load; _apply
 * stores the answer as account, anchor, position and total, and _rebuild draws the page from them.
 * In the table a chosen row sets the account through _choose without a page request, and
 * _selectShown carries a loaded account back to the selection. Loads and deletes share one guard,
 * which the buttons and keys follow. A successful add, edit or delete updates the anchor, reloads
 * the table, then navigates.
 */
#include "presentation/screens/customers/customer_management_screen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"
#include "core/number_format.h"
#include "platform/continuation.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "platform/retranslator.h"
#include "presentation/screens/customers/customer_details.h"
#include "presentation/screens/customers/customer_search_sheet.h"
#include "presentation/screens/customers/customer_table.h"
#include "presentation/screens/customers/edit_customer_screen.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/frame/app_bar.h"
#include "widgets/frame/landing.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/line_edit_direction.h"
#include "widgets/record/record_page_parts.h"
#include "widgets/report/ledger_table.h"
#include "widgets/responsive/screen_breakpoints.h"
#include "widgets/sale/quick_add_customer_dialog.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

namespace {
// The shares of the table's width: code, Arabic name, English name, phone, tax number.
const QList<int> kColumnWeights{15, 27, 24, 16, 18};
// The values are the indexes of _body's pages, so they must match the order in which the
// constructor adds them: the loading page first, the content second.
enum CustomersPage { CustomersLoadingPage = 0, CustomersContentPage = 1 };

// The details keys the cards show, with their labels, in the order of the cards.
struct DetailKey {
    const char* key;
    const char* labelKey;
    // The card the value belongs to, as passed to rowsOfCard: 1 is basicCard, 2 contactCard, 3
    // zatcaCard.
    int card;
};
// A details key that is not listed here is never shown. For cards 2 and 3 a listed key adds a row,
// but whether the card appears at all is decided by _hasContactInfo and _hasZatcaInfo.
const DetailKey kDetailKeys[] = {
    {"masool", "customer_form.responsible", 1},
    {"mobile_phone1", "customer_form.mobile", 2},
    {"mobile_phone2", "customer_form.mobile2", 2},
    {"work_phone1", "customer_form.work_phone", 2},
    {"email", "customer_form.email", 2},
    {"tax_number", "customer_form.tax_number", 3},
    {"street_name", "customer_form.street_name", 3},
    {"building_number", "customer_form.building_number", 3},
    {"city_subdivision_name", "customer_form.district", 3},
    {"city_name", "customer_form.city", 3},
    {"postal_zone", "customer_form.postal_code", 3},
    {"country_subentity", "customer_form.province", 3},
};

// Ids travel as text while the anchor is a number. Without a value, _navigate sends no customer id
// and _navigateToId asks nothing.
std::optional<qint64> idOf(const QString& text) { return numfmt::wholeNumber(text); }
}  // namespace

// The result is an object: a details text holding a JSON array gives {} like any other text that
// is not an object.
Json CustomerManagementScreen::_parseJsonArr(const QString& details) { return customer_details::parse(details); }

bool CustomerManagementScreen::_hasContactInfo(const Json& details) {
    using customer_details::present;
    // One of the three is enough, and an empty text counts. _buildDetails asks this before it
    // builds the card, so a contact card has at least one row.
    return present(details, "mobile_phone1") || present(details, "work_phone1") || present(details, "email");
}

bool CustomerManagementScreen::_hasZatcaInfo(const Json& details) {
    using customer_details::present;
    // The same test for the third card: its keys are all listed under card 3, so a true answer
    // means there is at least one row to show.
    return present(details, "tax_number") || present(details, "street_name") || present(details, "city_name");
}

// Builds the narrow layout only; the table page waits for the first wide size in _arrange. A
// service handed in becomes the screen's own, and without one it makes its own. The table model,
// the filter search and the search panel are given plain pointers to that same service.
CustomerManagementScreen::CustomerManagementScreen(bool isSupplier, QWidget* parent,
                                                   std::unique_ptr<QuickAddCustomerService> service)
    : Scaffold(std::make_shared<ScaffoldKey>(), parent),
      _isSupplier(isSupplier),
      _service(service ? std::move(service) : std::make_unique<QuickAddCustomerService>()) {
    setObjectName(QStringLiteral("CustomerManagementScreen"));
    Theme::fillBackground(this, AppColors::page);
    setDrawerBuilder([](const ScaffoldKeyPtr& key) { return new CustomDrawer(key); });
    // The page's typed work is on its full pages over the window: an account being edited or added.
    setTypedEdits([this] {
        // Searched from the window, because these pages lie over it and need not be children of
        // this screen. Hidden pages are passed over, so one that has been closed but still exists
        // does not count as unsaved work.
        for (auto* page : window()->findChildren<EditCustomerScreen*>())
            if (page->isVisible() && page->isEdited()) return true;
        for (auto* page : window()->findChildren<QuickAddCustomerDialog*>())
            if (page->isVisible() && !page->isUntouched()) return true;
        return false;
    });

    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The app bar: the drawer's menu button, the title and the back arrow to the home page.
    const QString titleKey = isSupplier ? QStringLiteral("customer_mgmt.suppliers_title")
                                        : QStringLiteral("customer_mgmt.customers_title");
    AppBar* bar = drawerAppBar(this, tx(titleKey), [] {
        Navigator* navigator = Navigator::instance();
        if (!navigator) return;
        // With a page underneath, back returns to it. Otherwise the home route is pushed, and the
        // predicate answers false for every earlier route so that none is kept.
        if (navigator->canPop()) navigator->pop();
        else navigator->pushNamedAndRemoveUntil(QStringLiteral("/"), [](const RouteSettings&) { return false; });
    });
    // Created before the bars, since _buildNavBar and _buildActionBar register their texts and
    // icons with it.
    _texts = new Retranslator(this);
    _texts->text(bar->titleLabel(), titleKey);
    layout->addWidget(bar);

    _body = new QStackedWidget(page);
    // Added first to take index 0, the value of CustomersLoadingPage.
    _body->addWidget(record_page::loadingPage(QStringLiteral("customersLoading"), _body));

    auto* content = new QWidget(_body);
    _contentLayout = new QVBoxLayout(content);
    _contentLayout->setContentsMargins(12, 8, 12, 12);
    _contentLayout->setSpacing(8);
    // Holds what belongs to the narrow layout: the paging row and, while that layout is in use,
    // the details. The action bar stays outside it because both layouts show it.
    _narrowPage = new QWidget(content);
    _narrowLayout = new QVBoxLayout(_narrowPage);
    _narrowLayout->setContentsMargins(0, 0, 0, 0);
    _narrowLayout->setSpacing(8);
    QWidget* navBar = _buildNavBar();
    _narrowLayout->addWidget(navBar);
    landing::markPlace(navBar);  // one account at a time: its paging row
    auto* scroll = new QScrollArea(content);
    // Kept in a member because both layouts share this one pane: _arrange moves it between the
    // narrow page and the slot beside the table.
    _detailsScroll = scroll;
    scroll->setObjectName(QStringLiteral("customerDetails"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _detailsHost = new QWidget;
    Theme::fillBackground(_detailsHost, AppColors::page);
    _detailsLayout = new QVBoxLayout(_detailsHost);
    _detailsLayout->setContentsMargins(0, 0, 0, 0);
    _detailsLayout->setSpacing(12);
    scroll->setWidget(_detailsHost);
    _narrowLayout->addWidget(scroll, 1);
    _contentLayout->addWidget(_narrowPage, 1);
    _contentLayout->addWidget(_buildActionBar());
    _body->addWidget(content);
    layout->addWidget(_body, 1);
    setBody(page);

    // Page keys: none reaches the page under a layer (the drawer, the branch chooser, the search
    // panel, a dialog or a full page); each is wanted while its button works (_updateActions).
    auto shortcut = [this](const QKeySequence& keys, std::function<void()> fn) {
        return pageShortcut(this, keys, [this, fn = std::move(fn)] {
            // _navigate looks only at the guard, so the open search panel is tested here; without
            // that test a paging key could change the account behind the panel.
            if (!_guard.busy() && !_sheet) fn();
        });
    };
    // Stepping one at a time; in the table these keys move through the rows instead.
    _browseKeys << shortcut(QKeySequence(Qt::Key_PageUp), [this] { _navigate(QStringLiteral("previous")); })
                << shortcut(QKeySequence(Qt::Key_PageDown), [this] { _navigate(QStringLiteral("next")); })
                << shortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { _navigate(QStringLiteral("first")); })
                << shortcut(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { _navigate(QStringLiteral("last")); });
    _actionKeys << shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        // The table has its own search field, so the key goes there and selects the old text for
        // overtyping; the narrow layout opens the search panel instead.
        if (_tableLayout) {
            _filter->setFocus(Qt::ShortcutFocusReason);
            _filter->selectAll();
        } else {
            _onSearch();
        }
    }) << shortcut(QKeySequence(Qt::CTRL | Qt::Key_N), [this] { _onAdd(); });
    // Buttons and keys are switched in one place whenever the guard changes, so _load and
    // _onDelete need not touch them. The direct call that follows sets the starting state.
    connect(&_guard, &DocumentGuard::changed, this, &CustomerManagementScreen::_updateActions);
    _updateActions();

    // The details' labels follow the language with the rest.
    _texts->add([this] { _rebuild(); });
}

CustomerManagementScreen::~CustomerManagementScreen() = default;

void CustomerManagementScreen::resizeEvent(QResizeEvent* event) {
    Scaffold::resizeEvent(event);
    _arrange();
}

// Runs on each resize but acts only when the width crosses the tablet limit, so ordinary resizing
// leaves the selection, focus and scrolling alone.
void CustomerManagementScreen::_arrange() {
    const bool table = isTabletWidth(this);
    if (table == _tableLayout) return;
    _tableLayout = table;
    // Built at the first wide size and then kept, so a window that goes narrow and wide again
    // finds its rows and filter text as they were.
    if (table && !_tablePage) _buildTablePage();
    if (table) {
        // The pane is moved, not rebuilt: it leaves one layout before it enters the other, and the
        // account it shows stays in it.
        _narrowLayout->removeWidget(_detailsScroll);
        _tableDetailsSlot->addWidget(_detailsScroll);
    } else {
        _tableDetailsSlot->removeWidget(_detailsScroll);
        _narrowLayout->addWidget(_detailsScroll, 1);
    }
    _detailsScroll->show();  // a moved widget shows again only once it is told to
    _narrowPage->setVisible(!table);
    _tablePage->setVisible(table);
    // The browse keys depend on _tableLayout, so they must be set again after it changes.
    _updateActions();
    // The account may have been changed by paging while the table was hidden, so the selection is
    // brought into line with it.
    if (table) _selectShown();
}

// Called once, from _arrange. It creates the table, its model and the filter with its search, and
// connects them: a row choice goes to _choose, arriving rows go to the count and to _selectShown,
// and typed text goes through _filterSearch to the model.
void CustomerManagementScreen::_buildTablePage() {
    _tablePage = new QWidget(_narrowPage->parentWidget());
    _tablePage->setObjectName(QStringLiteral("customerTablePage"));
    auto* column = new QVBoxLayout(_tablePage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(12);
    _filter = new QLineEdit(_tablePage);
    _filter->setObjectName(QStringLiteral("customerFilter"));
    landing::markPlace(_filter);  // the list starts on its search box
    _texts->text(_filter, QStringLiteral("customer_mgmt.search_hint"), "placeholderText");
    _filter->setClearButtonEnabled(true);
    _filter->setMinimumHeight(38);
    _filter->addAction(MaterialIcons::icon(QStringLiteral("search"), AppColors::textMuted), QLineEdit::LeadingPosition);
    followLayoutDirection(_filter);
    _filter->installEventFilter(this);
    filterRow->addWidget(_filter, 3);
    _tableCount = new QLabel(_tablePage);
    _tableCount->setObjectName(QStringLiteral("customerCount"));
    _tableCount->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    filterRow->addWidget(_tableCount, 2);
    column->addLayout(filterRow);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    _tableModel = new CustomerTableModel(_service.get(), _isSupplier, this);
    _table = new LedgerTableView(_tablePage);
    _table->setObjectName(QStringLiteral("customerTable"));
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setModel(_tableModel);
    _table->setStyleSheet(_table->styleSheet() + QStringLiteral(" QTableView { border: 1px solid %1; border-radius: 8px; }")
                                                     .arg(AppColors::border.name()));
    _table->installEventFilter(this);
    // Key presses reach the table itself while its usable width changes on the viewport, so
    // eventFilter has to watch both.
    _table->viewport()->installEventFilter(this);
    row->addWidget(_table, 3);
    auto* slot = new QVBoxLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    _tableDetailsSlot = slot;
    row->addLayout(slot, 2);
    column->addLayout(row, 1);
    // Inserted at index 0 so that the action bar stays at the bottom in both layouts.
    _contentLayout->insertWidget(0, _tablePage, 1);

    connect(_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // The current row becomes invalid when the model is reset. The details then keep the
        // account they show until a row is chosen again.
        if (current.isValid()) _choose(current.row());
    });
    auto count = [this] {
        const int shown = _tableModel->rowCount();
        // Search results, and a list walked to its end, show just their number of rows. While rows
        // are still to come, 50 rows of 120 accounts read "50 / 120".
        _tableCount->setText(_tableModel->showsResults() || _tableModel->walkedCount() >= _tableModel->totalCount()
                                 ? QString::number(shown)
                                 : QStringLiteral("%1 / %2").arg(shown).arg(_tableModel->totalCount()));
    };
    connect(_tableModel, &CustomerTableModel::walked, this, [this, count] {
        count();
        // The shown account may be among the rows that have just arrived, in which case it can be
        // selected now.
        _selectShown();
    });
    connect(_tableModel, &QAbstractItemModel::modelReset, this, count);
    // Headings of another language need other widths.
    connect(_tableModel, &QAbstractItemModel::headerDataChanged, this, [this] {
        if (_table->viewport()->width() > 0) _table->shareColumns(kColumnWeights);
    });
    // A search of its own, apart from the one-record search panel, so its numbering of answers
    // follows this field's text alone.
    _filterSearch = new AccountSearch(_service.get(), _isSupplier, this);
    connect(_filter, &QLineEdit::textChanged, _filterSearch, &AccountSearch::search);
    connect(_filterSearch, &AccountSearch::resultsChanged, this, [this](const AccountGuideList& results) {
        // An empty list arrives both when the text is cleared and when a search finds nothing. The
        // field's text tells them apart: blank brings the walked rows back, anything else shows
        // the results, even if there are none.
        if (_filter->text().trimmed().isEmpty()) _tableModel->showWalked();
        else _tableModel->showResults(results);
        _selectShown();
    });
    // Gives the label its first text, before the model has sent any signal.
    count();
}

// Shows the account of a table row from the model's own data. It runs for each change of the
// current row, whether the trader moved there or _selectShown did.
void CustomerManagementScreen::_choose(int row) {
    const AccountGuide* account = _tableModel ? _tableModel->account(row) : nullptr;
    // A row without an account changes nothing. During a load the choice is ignored as well,
    // because the answer on its way will set the account and the anchor.
    if (!account || _loading) return;
    // A copy, so the details do not depend on the row staying in the model through a reload or a
    // new search.
    _account = *account;
    // Paging goes on from the anchor the service named with the row (a search result has none).
    const std::optional<qint64> anchor = _tableModel->anchor(row);
    // Without a named anchor the account's own id serves, so a later _navigate still starts from
    // the chosen account.
    _anchorId = anchor ? anchor : idOf(account->id);
    _rebuild();
}

// Selects the row of the shown account. Setting the current index calls _choose through the
// selection signal; the test for a row that is already current ends the exchange there.
void CustomerManagementScreen::_selectShown() {
    if (!_table || !_tableLayout || !_account) return;
    const int row = _tableModel->rowOfId(_account->id);
    const QModelIndex current = _table->currentIndex();
    // An account that is not among the rows, such as one not walked to yet or not in the search
    // results, leaves the selection as it is.
    if (row < 0 || (current.isValid() && current.row() == row)) return;
    _table->selectionModel()->setCurrentIndex(_tableModel->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Called after an account was added, edited or deleted. Before the first wide layout there is no
// table, and nothing needs reloading.
void CustomerManagementScreen::_reloadTable() {
    if (!_tableModel) return;
    _tableModel->reload();
    // Typed filter text is searched again, since the results on show were fetched before the
    // change.
    if (!_filter->text().trimmed().isEmpty()) _filterSearch->search(_filter->text());
}

bool CustomerManagementScreen::eventFilter(QObject* watched, QEvent* event) {
    // From the search field, Down or Enter goes on to the rows.
    if (watched == _filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Without rows there is nowhere to go, so the key stays with the field.
        if ((key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) && _tableModel->rowCount() > 0) {
            _table->setFocus(Qt::TabFocusReason);
            // A row that is already current is kept, so going back and forth between the field and
            // the table does not lose the place; only without one is the first row taken.
            if (!_table->currentIndex().isValid())
                _table->selectionModel()->setCurrentIndex(_tableModel->index(0, 0),
                                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return true;
        }
    }
    // The columns share the table's width (the names take more), none narrower than its heading;
    // dragging a header edge still resizes.
    if (_table && watched == _table->viewport() && event->type() == QEvent::Resize) {
        const int width = _table->viewport()->width();
        // Only a new width shares the columns out again. A change of height alone leaves the
        // widths the trader has dragged.
        if (width != _fittedWidth && width > 0) {
            _fittedWidth = width;
            _table->shareColumns(kColumnWeights);
        }
    }
    // On a chosen row, Enter edits the account and Delete deletes it (after the confirmation).
    if (watched == _table && event->type() == QEvent::KeyPress && !_guard.busy() && _account) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            _onEdit();
            return true;
        }
        if (key == Qt::Key_Delete) {
            _onDelete();
            return true;
        }
    }
    return Scaffold::eventFilter(watched, event);
}

void CustomerManagementScreen::showEvent(QShowEvent* event) {
    Scaffold::showEvent(event);
    // Nothing is asked of the server before the screen first shows.
    if (_started) return;
    _started = true;
    // Only the first showing loads; when the screen is hidden and shown again it keeps its
    // account.
    _navigate(QStringLiteral("first"));
}

qint64 CustomerManagementScreen::_branchId() const {
    // 0 stands for no current branch. The value is read at the moment of adding, so a branch
    // changed since the screen opened is the one that counts.
    return di::sl().get<BranchCubit>().currentBranchId().value_or(0);
}

// Also enters the button in _navButtons, which is how _updateActions finds it. A paging button
// made any other way would stay enabled during a load.
QToolButton* CustomerManagementScreen::_navButton(const QString& icon, const QString& name, std::function<void()> action) {
    QToolButton* button = record_page::navButton(icon, name);
    connect(button, &QToolButton::clicked, this, std::move(action));
    _navButtons << button;
    return button;
}

void CustomerManagementScreen::_updateActions() {
    // The guard: while a load or a delete is under way nothing acts on the accounts.
    const bool settled = !_guard.busy();
    for (QToolButton* button : _navButtons) button->setEnabled(settled);
    for (QPushButton* button : {_newButton, _editButton, _deleteButton})
        if (button) button->setEnabled(settled);
    // In the table layout the browse keys are switched off altogether, so that the table receives
    // them and moves through its rows.
    for (PageShortcut* key : _browseKeys) key->setWanted(settled && !_tableLayout);
    for (PageShortcut* key : _actionKeys) key->setWanted(settled);
}

QWidget* CustomerManagementScreen::_buildNavBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("navBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch(1);
    // The arrows point the way the page reads: in Arabic "first" stands at the right.
    auto arrow = [this](QToolButton* button, const char* leftToRight, const char* rightToLeft) {
        // Registered with _texts so that the icon turns when the language changes. Only the
        // picture is swapped: in Arabic navFirst shows the last_page icon but still asks for
        // "first".
        _texts->add(button, [button, leftToRight, rightToLeft] {
            button->setIcon(MaterialIcons::icon(
                QString::fromLatin1(Localization::instance().isRightToLeft() ? rightToLeft : leftToRight), AppColors::primary));
        });
        return button;
    };
    layout->addWidget(arrow(_navButton(QStringLiteral("first_page"), "navFirst", [this] { _navigate(QStringLiteral("first")); }),
                            "first_page", "last_page"));
    layout->addWidget(arrow(_navButton(QStringLiteral("chevron_left"), "navPrevious",
                                       [this] { _navigate(QStringLiteral("previous")); }),
                            "chevron_left", "chevron_right"));
    // Not passed through arrow, since a magnifying glass has no direction to turn.
    layout->addWidget(_navButton(QStringLiteral("search"), "navSearch", [this] { _onSearch(); }));
    _position = new QLabel(bar);
    _position->setObjectName(QStringLiteral("navPosition"));
    _position->setFont(Theme::font(Theme::kBaseFontPointSize + 1, true));
    // Keeps the buttons on either side in place while the number grows by a digit or two, for
    // example from "9 / 120" to "10 / 120".
    _position->setMinimumWidth(80);
    _position->setAlignment(Qt::AlignCenter);
    layout->addWidget(_position);
    layout->addWidget(arrow(_navButton(QStringLiteral("chevron_right"), "navNext", [this] { _navigate(QStringLiteral("next")); }),
                            "chevron_right", "chevron_left"));
    layout->addWidget(arrow(_navButton(QStringLiteral("last_page"), "navLast", [this] { _navigate(QStringLiteral("last")); }),
                            "last_page", "first_page"));
    layout->addStretch(1);
    // The paging buttons and the search name their keys.
    overlay_layers::nameKeyInTip(bar, "navFirst", QKeySequence(Qt::CTRL | Qt::Key_Home), "button.first");
    overlay_layers::nameKeyInTip(bar, "navPrevious", QKeySequence(Qt::Key_PageUp), "button.previous");
    overlay_layers::nameKeyInTip(bar, "navSearch", QKeySequence(Qt::CTRL | Qt::Key_F), "button.search");
    overlay_layers::nameKeyInTip(bar, "navNext", QKeySequence(Qt::Key_PageDown), "button.next");
    overlay_layers::nameKeyInTip(bar, "navLast", QKeySequence(Qt::CTRL | Qt::Key_End), "button.last");
    return bar;
}

// Makes a button of the action bar and ties it to a method of this screen. It is not entered in
// _navButtons, so _updateActions names the three action buttons itself.
QPushButton* CustomerManagementScreen::_actionBtn(const QString& icon, const QString& labelKey, const QColor& color,
                                                  void (CustomerManagementScreen::*action)()) {
    QPushButton* button = record_page::actionButton(labelKey, color, record_page::ActionWidth::FillsRow, icon);
    _texts->text(button, labelKey);
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

QWidget* CustomerManagementScreen::_buildActionBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("actionBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    _newButton = _actionBtn(QStringLiteral("add"), QStringLiteral("button.new"), AppColors::success,
                            &CustomerManagementScreen::_onAdd);
    _editButton = _actionBtn(QStringLiteral("edit"), QStringLiteral("button.edit"), AppColors::primary,
                             &CustomerManagementScreen::_onEdit);
    _deleteButton = _actionBtn(QStringLiteral("delete"), QStringLiteral("button.delete"), AppColors::danger,
                               &CustomerManagementScreen::_onDelete);
    for (QPushButton* button : {_newButton, _editButton, _deleteButton}) layout->addWidget(button, 1);
    // Only the new button has a page key. Enter and Delete, which edit and delete, work on the
    // table's rows alone and are handled in eventFilter.
    overlay_layers::nameKeyInTip(_newButton, QKeySequence(Qt::CTRL | Qt::Key_N), [] { return tx(QStringLiteral("button.new")); });
    return bar;
}

QWidget* CustomerManagementScreen::_detailRow(const QString& labelKey, const QString& value) {
    auto* row = new QWidget;
    // The label key becomes part of the object name, so a row can be found by its field whatever
    // the language.
    row->setObjectName(QStringLiteral("row_") + labelKey);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    // Translated once, when the row is made. A change of language reaches it because the
    // retranslator calls _rebuild, which makes the rows anew.
    auto* label = new QLabel(tx(labelKey), row);
    label->setFixedWidth(130);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    layout->addWidget(label);
    auto* shown = plainLabel(value, row);
    shown->setObjectName(QStringLiteral("value"));
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setFont(Theme::font(Theme::kBaseFontPointSize, true));
    followLayoutDirection(shown);  // an Arabic name on an English page stays at the start side
    layout->addWidget(shown, 1);
    return row;
}

// Takes over the given rows: adding them to the card's layout makes them its children, so they are
// deleted with it.
QWidget* CustomerManagementScreen::_infoCard(const QString& name, const QList<QWidget*>& rows) {
    auto* card = new QFrame;
    card->setObjectName(name);
    card->setProperty("role", QStringLiteral("card"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 6, 14, 6);
    layout->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        // The line goes before every row but the first, so three rows get two lines and none
        // stands at the card's edge.
        if (i > 0) {
            auto* divider = new QFrame(card);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::divider.name()));
            layout->addWidget(divider);
        }
        layout->addWidget(rows[i]);
    }
    return card;
}

// Rebuilds the details pane from _account alone, so it can be called after any change to the
// account or the language.
void CustomerManagementScreen::_buildDetails() {
    while (QLayoutItem* item = _detailsLayout->takeAt(0)) {
        // An item taken from a layout belongs to the caller, so the widget and the item are both
        // deleted. For the closing stretch widget() is null, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    if (!_account) {
        auto* none = new QLabel(tx(QStringLiteral("message.no_data")), _detailsHost);
        none->setObjectName(QStringLiteral("noData"));
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
        _detailsLayout->addWidget(none, 1);
        return;
    }
    const Json details = _parseJsonArr(_account->details);
    // Walks the key table in its order, so the rows keep their places and a missing or null value
    // simply leaves its row out.
    auto rowsOfCard = [&](int card) {
        QList<QWidget*> rows;
        for (const DetailKey& d : kDetailKeys)
            if (d.card == card && customer_details::present(details, d.key))
                rows << _detailRow(QString::fromLatin1(d.labelKey), customer_details::text(details, d.key));
        return rows;
    };
    // The code and the Arabic name are shown even when empty, which means the basic card is never
    // without rows; the English name appears only when there is one.
    QList<QWidget*> basic{_detailRow(QStringLiteral("field.account_code"), _account->totalCode),
                          _detailRow(QStringLiteral("customer_form.arabic_name"), _account->nameA)};
    if (!_account->nameE.isEmpty()) basic << _detailRow(QStringLiteral("customer_form.english_name"), _account->nameE);
    basic += rowsOfCard(1);
    _detailsLayout->addWidget(_infoCard(QStringLiteral("basicCard"), basic));
    // For {"email": "", "tax_number": null} this card appears with one empty e-mail row, while the
    // next one is left out because null does not count as present.
    if (_hasContactInfo(details)) _detailsLayout->addWidget(_infoCard(QStringLiteral("contactCard"), rowsOfCard(2)));
    if (_hasZatcaInfo(details)) _detailsLayout->addWidget(_infoCard(QStringLiteral("zatcaCard"), rowsOfCard(3)));
    // Takes the spare height, so that short cards stay at the top instead of being spread over the
    // pane.
    _detailsLayout->addStretch(1);
}

// Draws the page from the stored state and asks the service nothing. Whoever changes _loading,
// _account, the position or the total calls it afterwards.
void CustomerManagementScreen::_rebuild() {
    _body->setCurrentIndex(_loading ? CustomersLoadingPage : CustomersContentPage);
    _position->setText(QStringLiteral("%1 / %2").arg(_currentPosition).arg(_totalCount));
    // Without an account there is nothing to edit or delete, so both buttons disappear; the new
    // button stays.
    _editButton->setVisible(_account.has_value());
    _deleteButton->setVisible(_account.has_value());
    _buildDetails();
}

// The one way to ask for a page. The callers check the guard first, as this method does not.
void CustomerManagementScreen::_load(const QuickAddCustomerService::IndexOptions& options, const QString& ordering) {
    // Set before _rebuild so that the loading page shows while the request runs; _apply clears it.
    _loading = true;
    _guard.asked(DocumentGuard::Request::Page, InvoiceMode::View);
    _rebuild();
    thenWhileAlive(this, _service->index(_isSupplier, ordering, options), [this](const ResultMap& map) {
        // The guard is released whatever the answer says. Otherwise a refused request would leave
        // the buttons and keys disabled.
        _guard.answered(DocumentGuard::Request::Page, InvoiceMode::View);
        _apply(map);
    });
}

void CustomerManagementScreen::_navigate(const QString& ordering) {
    // A step asked for while a request is under way is dropped, not queued, so holding down a
    // paging key does not pile up requests.
    if (_guard.busy()) return;
    QuickAddCustomerService::IndexOptions options;
    // Tells the service which account the step starts from. With no anchor, as after a delete, the
    // ordering goes alone.
    if (_anchorId) options.customerId = QString::number(*_anchorId);
    _load(options, ordering);
}

// Loads one account by its id, for a pick from the search panel. The id goes in as a filter, not
// as the anchor; _apply then takes the new anchor from the answer, so paging goes on from there.
void CustomerManagementScreen::_navigateToId(std::optional<qint64> id) {
    if (!id || _guard.busy()) return;
    QuickAddCustomerService::IndexOptions options;
    options.filterKey = QStringLiteral("id");
    options.filterVal = QString::number(*id);
    _load(options, QStringLiteral("first"));
}

void CustomerManagementScreen::_apply(const ResultMap& map) {
    // Cleared before anything else: _rebuild would otherwise keep the loading page up, and
    // _choose, reached through _selectShown, would ignore the row.
    _loading = false;
    if (result::ok(map)) {
        const QVariant account = map.value(QStringLiteral("accountGuide"));
        // A successful answer may carry no account. The details then say there is no data, and
        // editing and deleting are hidden.
        _account = account.canConvert<AccountGuide>() ? std::optional(account.value<AccountGuide>()) : std::nullopt;
        // Replaced even when the answer names no usable id, so that an anchor from an earlier page
        // is not carried on.
        _anchorId = idOf(map.value(QStringLiteral("customerId")).toString());
        _totalCount = map.value(QStringLiteral("total_count")).toLongLong();
        _currentPosition = map.value(QStringLiteral("current_position")).toLongLong();
        _rebuild();
        // Comes after the new account is stored, since it looks for that account's row.
        _selectShown();
        return;
    }
    // The account that was shown stays, with its position and total; the reason shows.
    _rebuild();
    SnackBar::show(this, result::msg(map), ToastKind::Error);
}

void CustomerManagementScreen::_onSearch() {
    // One panel at a time: a second press while it is open does nothing.
    if (_sheet || _guard.busy()) return;
    _sheet = new SearchSheet(_service.get(), _isSupplier, this);
    connect(_sheet, &SearchSheet::finished, this, [this](const std::optional<AccountGuide>& account) {
        // Cleared first, because the page keys and _onSearch stay blocked as long as _sheet is
        // set. A panel closed without a choice hands over no account, and the page stays as it
        // was.
        _sheet.clear();
        if (account) _navigateToId(idOf(account->id));
    });
}

void CustomerManagementScreen::_onAdd() {
    if (_guard.busy()) return;
    thenWhileAlive(this, QuickAddCustomerDialog::show(this, _branchId(), _isSupplier),
                   [this](const std::optional<AccountGuide>& account) {
                       if (!account) return;
                       // The new account's id becomes the anchor before _navigate reads it. A
                       // dialog closed without saving changes nothing and causes no request.
                       _anchorId = idOf(account->id);
                       _reloadTable();
                       _navigate(QStringLiteral("first"));
                   });
}

void CustomerManagementScreen::_onEdit() {
    if (!_account || _guard.busy()) return;
    thenWhileAlive(this, EditCustomerScreen::show(this, *_account, _isSupplier),
                   [this](const std::optional<AccountGuide>& account) {
                       if (!account) return;
                       _anchorId = idOf(account->id);
                       // The table holds its own rows, so an edited name or number would stay old
                       // there if only the details were loaded again.
                       _reloadTable();
                       _navigate(QStringLiteral("first"));
                   });
}

void CustomerManagementScreen::_onDelete() {
    if (!_account || _guard.busy()) return;
    // Kept before the dialog opens, so that the account deleted is the one whose name was
    // confirmed, even if _account has changed by the time of the answer.
    const QString id = _account->id;
    thenWhileAlive(this,
                   CustomConfirmationDialog::show(this, tx(QStringLiteral("dialog.confirm_delete")), _account->nameA,
                                                  tx(QStringLiteral("button.confirm")),
                                                  tx(QStringLiteral("button.cancel_action"))),
                   [this, id](bool confirmed) {
                       // Tested a second time, because a request may have started while the
                       // confirmation was open.
                       if (!confirmed || _guard.busy()) return;
                       // From here until the answer no paging, editing or second delete can begin.
                       _guard.asked(DocumentGuard::Request::Delete, InvoiceMode::View);
                       thenWhileAlive(this, _service->destroy(id), [this](const ResultMap& map) {
                           // Must come before _navigate further down, which does nothing while the
                           // guard is busy.
                           _guard.answered(DocumentGuard::Request::Delete, InvoiceMode::View);
                           // After a refusal the account is still shown with its anchor, so the
                           // trader can read the reason and try again.
                           if (!result::ok(map)) {
                               SnackBar::show(this, result::msg(map), ToastKind::Error);
                               return;
                           }
                           SnackBar::show(this, tx(QStringLiteral("message.delete_success")), ToastKind::Success);
                           // The anchor may name the account just deleted, so the next request
                           // goes without one.
                           _anchorId.reset();
                           _reloadTable();
                           _navigate(QStringLiteral("first"));
                       });
                   });
}
