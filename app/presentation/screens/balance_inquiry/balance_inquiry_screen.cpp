/*
 * Asks for an account, a branch, a currency and a currency type, and shows the creditor and debit
 * amounts that BalanceInquiryCubit returns for them. The constructor lays out a filter area and a
 * result area, listens to the cubit and starts initScreen; _onState then rebuilds the area each
 * state concerns. Loaded choices fill the dropdown models first, and the filter card is built on
 * top of them. The display button checks account and branch before it asks the cubit. Methods that
 * use the card's widgets can run before the card exists, so they test for that.
 */
#include "presentation/screens/balance_inquiry/balance_inquiry_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"
#include "core/number_format.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "presentation/screens/kashf_hesab/statement_page.h"
#include "widgets/form/field_rows.h"
#include "widgets/form/focus_node.h"
#include "widgets/card/section_card.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/dropdown/dropdown_model.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/feedback/toast.h"
#include "widgets/invoice/branch_changed_listener.h"
#include "widgets/loading/progress_spinner.h"
#include "widgets/loading/shimmer_loading.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

using statement_page::Retranslator;

namespace {

// The currency types the inquiry offers: the value sent and the label's key.
struct CurrencyTypeOption {
    // Both parts are plain literals, so the table can be constexpr. They become QString when the
    // picker's items are made.
    const char* value;
    const char* labelKey;
};
constexpr CurrencyTypeOption kCurrencyTypes[] = {
    {"", "balance_inquiry.any"},
    {"-1", "balance_inquiry.cash"},
    {"0", "balance_inquiry.gold"},
    {"3", "balance_inquiry.silver"},
};
// The picker's key of a type: the empty type is a real choice, so keys carry a prefix.
QString typeKey(const QString& value) { return QStringLiteral("type:") + value; }

// nameE stands in when nameA is empty; if both are empty the result is empty too.
QString nameOf(const QString& nameA, const QString& nameE) { return nameA.isEmpty() ? nameE : nameA; }

const QColor kCreditor = AppColors::success;
const QColor kDebit = AppColors::danger;

}  // namespace

// Starts from three decimals and drops the zeros that say nothing: "12.500" becomes "12.5", and
// "7.000" becomes "7." and then "7". The test for a point guards whole numbers, since without it a
// text such as "100" would shrink to "1".
QString balance_inquiry::amountText(const Decimal& amount) {
    QString text = amount.toFixed(3);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------

AmountCell::AmountCell(const Decimal& amount, bool creditor, bool total, QWidget* parent)
    : QAbstractButton(parent), _dash(amount.isZero()), _creditor(creditor), _total(total) {
    setObjectName(QStringLiteral("amountCell"));
    _text = _dash ? QStringLiteral("—") : balance_inquiry::amountText(amount);
    setText(_text);
    setFont(Theme::font(Theme::kBaseFontPointSize, total));
    if (_dash) {
        // A zero amount shows as a dash with nothing to copy, so the cell takes no clicks and
        // stays out of the Tab order.
        setEnabled(false);
        setFocusPolicy(Qt::NoFocus);
    } else {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, &AmountCell::copy);
    }
}

// The text is drawn centred, so the extra 16 and 12 leave 8 pixels at each side and 6 above and
// below.
QSize AmountCell::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(_text) + 16, metrics.height() + 12};
}

void AmountCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) {  // the focus ring shows the focus
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::surfaceMuted);
        painter.drawRoundedRect(rect().adjusted(2, 1, -2, -1), 6, 6);
    }
    painter.setFont(font());
    // The dash comes before the side: a zero creditor amount is muted, while other amounts take
    // the colour of their side.
    painter.setPen(_dash ? AppColors::textMuted : (_creditor ? kCreditor : kDebit));
    // Amounts read left to right whatever the page's direction.
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(rect(), Qt::AlignCenter, _text);
}

void AmountCell::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are turned into a click here, which leads to copy just as the mouse does,
    // whatever the base class would make of these keys. A dash leaves them to the base class.
    if (!_dash && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);  // Space clicks as on any button
}

void AmountCell::copy() {
    // The clipboard gets the text as shown, with its end zeros trimmed: an amount of 12.500 is
    // copied as "12.5".
    QGuiApplication::clipboard()->setText(_text);
    Toast::show(this, tx(QStringLiteral("balance_inquiry.copied")), ToastKind::Info, ToastPosition::Bottom, 2000);
}

// ---------------------------------------------------------------------------------------------

BalanceInquiryScreen::BalanceInquiryScreen(BalanceInquiryCubit& cubit, ScaffoldKeyPtr scaffoldKey, QWidget* parent)
    : Scaffold(std::move(scaffoldKey), parent), _cubit(cubit) {
    setObjectName(QStringLiteral("BalanceInquiryScreen"));
    Theme::fillBackground(this, AppColors::page);
    setDrawerBuilder([](const ScaffoldKeyPtr& key) { return new CustomDrawer(key); });
    _texts = new Retranslator(this);
    // The models belong to the screen and not to the pickers, because _fillChoices fills them
    // before the card that holds the pickers is built.
    _accounts = new DropdownModel(this);
    _branches = new DropdownModel(this);
    _currencies = new DropdownModel(this);
    _currencyTypes = new DropdownModel(this);

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(statement_page::topBar(this, QStringLiteral("balance_inquiry.title"), [this] { _onClosePressed(); }, _texts));
    _scroll = new QScrollArea(body);
    _scroll->setObjectName(QStringLiteral("balanceScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(_scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(16, 16, 16, 32);
    contentLayout->setSpacing(16);
    // Each section swaps its widget inside its own area, so the filter and the result can be
    // replaced independently. The stretch after them keeps both at the top of the page.
    _filterArea = new QVBoxLayout();
    _resultArea = new QVBoxLayout();
    contentLayout->addLayout(_filterArea);
    contentLayout->addLayout(_resultArea);
    contentLayout->addStretch(1);
    _scroll->setWidget(content);
    bodyLayout->addWidget(_scroll, 1);
    setBody(body);

    // A click outside a field takes the keyboard focus away.
    content->setFocusPolicy(Qt::ClickFocus);

    // The inquiry starts at the application's current branch. Picking another one in the form
    // changes _branchId alone, and a later change of the current branch replaces that pick through
    // the listener below.
    _branchId = di::sl().get<BranchCubit>().currentBranchId();
    new BranchChangedListener(
        [this](qint64) {
            // A current branch that becomes none leaves the branch none, so the display asks for one.
            _branchId = di::sl().get<BranchCubit>().currentBranchId();
            _showBranch();
        },
        this);
    _cubit.listen(this, [this](const BalanceInquiryCubit::StatePtr& state) { _onState(state); });
    // Until the filter card is built there is no account picker to start at, hence the nullptr.
    keyboard::setStart(this, [this]() -> QWidget* { return _filterCard ? _accountPicker : nullptr; });
    _buildFilterSection();
    _buildResultSection();
    // Comes last, so that the listener is in place and both areas have their first content before
    // loading begins.
    _cubit.initScreen();
}

// Works in two steps: it first takes in the data or shows the message, then rebuilds the areas.
// The choices must be stored and the models filled before _buildFilterSection runs, because that
// method reads _choicesLoaded to decide what to show.
void BalanceInquiryScreen::_onState(const BalanceInquiryCubit::StatePtr& state) {
    if (auto success = stateAs<InitBalanceInquirySuccess>(state)) {
        _choices = success->data;
        _choicesLoaded = true;
        _fillChoices();
    } else if (auto initError = stateAs<InitBalanceInquiryError>(state)) {
        statement_page::snack(this, initError->msg);
    } else if (auto inquiryError = stateAs<BalanceInquiryError>(state)) {
        statement_page::snack(this, inquiryError->msg);
    }
    if (stateIs<InitBalanceInquiryLoading>(state) || stateIs<InitBalanceInquirySuccess>(state) ||
        stateIs<InitBalanceInquiryError>(state))
        _buildFilterSection();
    // An inquiry error comes through here as well: the button is released, and the result area
    // goes empty because _buildResultSection has nothing to show for that state.
    if (stateIs<BalanceInquiryLoading>(state) || stateIs<BalanceInquirySuccess>(state) || stateIs<BalanceInquiryError>(state)) {
        _updateDisplayButton();
        _buildResultSection();
    }
}

// Needs _choices to be set; _onState stores them just before the call.
void BalanceInquiryScreen::_fillChoices() {
    const InitKashfHesabData& data = *_choices;
    // An account item carries the whole AccountGuide as its value, which the account picker's
    // handler takes out again as _selectedAccount. Branch and currency items need an id and a name
    // and no more, since their handlers work from the key.
    QList<DropdownItem> accounts;
    for (const AccountGuide& account : data.accountGuides)
        accounts << DropdownItem{account.id, account.nameAOriginal + QStringLiteral("   ") + account.totalCode,
                                 {account.nameAOriginal, account.totalCode}, QVariant::fromValue(account), account.nameAOriginal};
    _accounts->setItems(accounts);
    QList<DropdownItem> branches;
    for (const Branch& branch : data.branches)
        branches << DropdownItem{branch.id, nameOf(branch.nameA, branch.nameE), {}, {}, {}};
    _branches->setItems(branches);
    QList<DropdownItem> currencies;
    for (const Currency& currency : data.currencies)
        currencies << DropdownItem{currency.id, nameOf(currency.nameA, currency.nameE), {}, {}, {}};
    _currencies->setItems(currencies);
}

// Shows the card once the choices are loaded, a retry panel after a failed load and a placeholder
// otherwise. A card already in place is kept through later loading or error states, so the user's
// picks are not lost.
void BalanceInquiryScreen::_buildFilterSection() {
    const auto& state = _cubit.state();
    QWidget* next = nullptr;
    if (_choicesLoaded) {
        if (_filterCard && _filterContent == _filterCard) return;  // built once
    } else if (auto error = stateAs<InitBalanceInquiryError>(state)) {
        // The panel's button calls initScreen again, and the states that follow come back through
        // _onState to replace the panel.
        next = statement_page::retryPanel(error->msg, [this] { _cubit.initScreen(); }, this);
    } else {
        auto* shimmer = new ShimmerLoading(100, ShimmerLoading::kInfinity, 1, this);
        shimmer->setObjectName(QStringLiteral("filterPlaceholder"));
        next = shimmer;
    }
    if (_choicesLoaded) {
        auto* card = new SectionCard(QString(), QStringLiteral("filter_list"), AppColors::primary, true, [] {}, {}, nullptr, this);
        card->setObjectName(QStringLiteral("balanceFilterCard"));
        // The title is empty at construction and gets its wording here, so that it can be set
        // again when the language changes.
        _texts->add([card] { card->setTitle(tx(QStringLiteral("balance_inquiry.filter_title"))); });

        _accountPicker = new SearchableDropdown(_accounts, card);
        _accountPicker->setObjectName(QStringLiteral("accountPicker"));
        connect(_accountPicker, &SearchableDropdown::picked, this, [this](const QString& key) {
            const DropdownItem* item = _accounts->itemOfKey(key);
            // The value is read back as the type _fillChoices stored. If the key matches no item,
            // the earlier selection stays.
            if (item) _selectedAccount = item->value.value<AccountGuide>();
        });
        // Clearing the picker must drop the account too, or the next inquiry would still run for
        // an account no longer shown. The other three pickers are not clearable and need no such
        // handler.
        connect(_accountPicker, &SearchableDropdown::cleared, this, [this] { _selectedAccount.reset(); });

        _branchPicker = new SearchableDropdown(_branches, card);
        _branchPicker->setObjectName(QStringLiteral("branchPicker"));
        _branchPicker->setClearable(false);
        connect(_branchPicker, &SearchableDropdown::picked, this,
                [this](const QString& key) { _branchId = numfmt::wholeNumber(key); });

        _currencyPicker = new SearchableDropdown(_currencies, card);
        _currencyPicker->setObjectName(QStringLiteral("currencyPicker"));
        _currencyPicker->setClearable(false);
        connect(_currencyPicker, &SearchableDropdown::picked, this, [this](const QString& key) { _currencyId = key; });
        // The picker is set to the value an inquiry would send, so that form and request agree
        // before the user has picked anything.
        _currencyPicker->setCurrentKey(_currencyId);

        _typePicker = new SearchableDropdown(_currencyTypes, card);
        _typePicker->setObjectName(QStringLiteral("currencyTypePicker"));
        _typePicker->setClearable(false);
        // typeKey({}) is the bare prefix "type:", five characters long. Cutting it off turns
        // "type:-1" into "-1", and "type:" into the empty value of the first option.
        connect(_typePicker, &SearchableDropdown::picked, this,
                [this](const QString& key) { _currencyType = key.mid(typeKey({}).size()); });
        // The labels of the types are translated, so the whole list is made anew for a language.
        // The keys come from the values and stay the same.
        _texts->add([this] {
            QList<DropdownItem> types;
            for (const CurrencyTypeOption& option : kCurrencyTypes)
                types << DropdownItem{typeKey(QString::fromLatin1(option.value)), tx(QString::fromLatin1(option.labelKey)), {}, {}, {}};
            _currencyTypes->setItems(types);
            _accountPicker->setHint(tx(QStringLiteral("balance_inquiry.account")));
        });
        _typePicker->setCurrentKey(typeKey(_currencyType));

        // The pickers are stops of the Tab order here: the form is nothing but them.
        for (SearchableDropdown* picker : {_accountPicker, _branchPicker, _currencyPicker, _typePicker})
            picker->setFocusPolicy(Qt::StrongFocus);

        _fields = new QWidget(card);
        _fieldsGrid = new QGridLayout(_fields);
        _fieldsGrid->setContentsMargins(0, 0, 0, 0);
        _fieldsGrid->setHorizontalSpacing(12);
        _fieldsGrid->setVerticalSpacing(10);
        // The labelled fields are kept as properties of _fields, and _layoutFields looks them up
        // by these names. The names have to match there, and the stored type must be QWidget*
        // exactly, or the lookup gives null.
        _fields->setProperty("account", QVariant::fromValue<QWidget*>(field_rows::labelledKey(QStringLiteral("balance_inquiry.account"), _accountPicker, _fields)));
        _fields->setProperty("branch", QVariant::fromValue<QWidget*>(field_rows::labelledKey(QStringLiteral("balance_inquiry.branch"), _branchPicker, _fields)));
        _fields->setProperty("currency", QVariant::fromValue<QWidget*>(field_rows::labelledKey(QStringLiteral("balance_inquiry.default_currency"), _currencyPicker, _fields)));
        _fields->setProperty("type", QVariant::fromValue<QWidget*>(field_rows::labelledKey(QStringLiteral("balance_inquiry.currency_type"), _typePicker, _fields)));
        card->addChild(_fields);

        _displayButton = new QPushButton(card);
        _displayButton->setObjectName(QStringLiteral("displayButton"));
        _displayButton->setFixedHeight(48);
        _displayButton->setCursor(Qt::PointingHandCursor);
        Theme::setRole(_displayButton, "filled");
        // The spinner is a child of the button outside any layout; _updateDisplayButton finds it
        // by its object name and places it by hand.
        auto* spinner = new ProgressSpinner(20, _displayButton, Qt::white);
        spinner->setObjectName(QStringLiteral("displaySpinner"));
        spinner->hide();
        connect(_displayButton, &QPushButton::clicked, this, &BalanceInquiryScreen::_onDisplayPressed);
        _texts->add([this] { _displayButton->setText(tx(QStringLiteral("balance_inquiry.display"))); });
        card->addChild(_displayButton);
        setTabOrder(_accountPicker, _branchPicker);
        setTabOrder(_branchPicker, _currencyPicker);
        setTabOrder(_currencyPicker, _typePicker);
        setTabOrder(_typePicker, _displayButton);

        _filterCard = card;
        next = card;
        // resizeEvent lays the fields out again when _wide changes and not otherwise, so the flag
        // has to match the present width before this first layout.
        _wide = width() >= statement_page::kWideLayoutWidth;
        _layoutFields();
        // Shows a branch that was set before the picker existed, when _showBranch had to return
        // early.
        _showBranch();
        _updateDisplayButton();
    }
    // The old content may be the retry panel whose own click started the reload; a plain delete
    // here could destroy it while its handler is still running.
    statement_page::retire(_filterContent);
    _filterContent = next;
    _filterArea->addWidget(next);
    // The keyboard starts at the account, unless the trader went elsewhere meanwhile.
    if (next == _filterCard) keyboard::settle(this);
}

// Takes the four fields out of the grid and puts them back for the present width. The wide form
// has them in one row. The narrow one gives account and branch a row each and lets currency and
// type share the third.
void BalanceInquiryScreen::_layoutFields() {
    if (!_fieldsGrid) return;
    auto field = [this](const char* name) { return _fields->property(name).value<QWidget*>(); };
    for (const char* name : {"account", "branch", "currency", "type"}) _fieldsGrid->removeWidget(field(name));
    // Stretch factors belong to the grid's columns and outlast the widgets. Without this reset,
    // columns 2 and 3 would keep their wide stretch and take up room in the narrow form while
    // empty.
    for (int c = 0; c < 4; ++c) _fieldsGrid->setColumnStretch(c, 0);
    if (_wide) {
        _fieldsGrid->addWidget(field("account"), 0, 0);
        _fieldsGrid->addWidget(field("branch"), 0, 1);
        _fieldsGrid->addWidget(field("currency"), 0, 2);
        _fieldsGrid->addWidget(field("type"), 0, 3);
        // The factors are 2, 1, 1 and 1, which gives the account about two fifths of the width.
        for (int c = 0; c < 4; ++c) _fieldsGrid->setColumnStretch(c, c == 0 ? 2 : 1);
    } else {
        _fieldsGrid->addWidget(field("account"), 0, 0, 1, 2);
        _fieldsGrid->addWidget(field("branch"), 1, 0, 1, 2);
        _fieldsGrid->addWidget(field("currency"), 2, 0);
        _fieldsGrid->addWidget(field("type"), 2, 1);
        _fieldsGrid->setColumnStretch(0, 1);
        _fieldsGrid->setColumnStretch(1, 1);
    }
}

void BalanceInquiryScreen::resizeEvent(QResizeEvent* event) {
    Scaffold::resizeEvent(event);
    const bool wide = width() >= statement_page::kWideLayoutWidth;
    // The fields are moved when the width crosses the limit, not at every step of a drag.
    if (wide == _wide) return;
    _wide = wide;
    _layoutFields();
}

// Puts the picker on the branch in _branchId. Ids in the choices are text while _branchId is a
// number, so they are compared as numbers, and the matching entry's own text becomes the key. With
// no branch set, or before the choices are in, the key stays empty.
void BalanceInquiryScreen::_showBranch() {
    if (!_branchPicker) return;
    QString key;
    if (_branchId && _choices)
        for (const Branch& branch : _choices->branches)
            if (numfmt::wholeNumber(branch.id) == _branchId) {
                key = branch.id;
                break;
            }
    _branchPicker->setCurrentKey(key);
}

// While an inquiry loads, the button is disabled, which also prevents a second request, and the
// spinner takes the place of the search icon.
void BalanceInquiryScreen::_updateDisplayButton() {
    if (!_displayButton) return;
    const bool loading = stateIs<BalanceInquiryLoading>(_cubit.state());
    _displayButton->setEnabled(!loading);
    auto* spinner = _displayButton->findChild<ProgressSpinner*>(QStringLiteral("displaySpinner"));
    _displayButton->setIcon(loading ? QIcon() : MaterialIcons::icon(QStringLiteral("search"), Qt::white));
    if (spinner) {
        // With the button 48 high and the spinner 20, y is 14, so the spinner stands halfway down.
        spinner->move(16, (_displayButton->height() - 20) / 2);
        spinner->setVisible(loading);
    }
}

// Gives the placeholder while loading and a fresh card on success. For other states next stays
// null, so an earlier result is taken away and nothing replaces it.
void BalanceInquiryScreen::_buildResultSection() {
    const auto& state = _cubit.state();
    QWidget* next = nullptr;
    if (stateIs<BalanceInquiryLoading>(state)) {
        auto* shimmer = new ShimmerLoading(120, ShimmerLoading::kInfinity, 1, this);
        shimmer->setObjectName(QStringLiteral("resultPlaceholder"));
        next = shimmer;
    } else if (auto success = stateAs<BalanceInquirySuccess>(state)) {
        const BalanceInquiryResult& result = success->result;
        auto* card = new SectionCard(QString(), QStringLiteral("account_balance_wallet"), AppColors::primary, true, [] {}, {},
                                     nullptr, this);
        card->setObjectName(QStringLiteral("balanceResultCard"));
        // The text callbacks below run again long after this method has returned, so they capture
        // this copy and not the reference to the result.
        const QString currency = result.convertedCurrencyName;
        // The card's texts follow the language while it shows.
        auto* texts = new Retranslator(card);
        texts->add([card, currency] {
            card->setTitle(currency.isEmpty()
                               ? tx(QStringLiteral("balance_inquiry.result_title"))
                               : tx(QStringLiteral("balance_inquiry.result_title_with_currency"), {{QStringLiteral("currency"), currency}}));
        });
        // Each line is a widget with a grid of its own. The equal stretch of the three columns is
        // what makes heading, rows and totals line up.
        auto row = [card](QWidget* currencyCell, QWidget* creditor, QWidget* debit, const char* name, bool tinted) {
            auto* line = new QWidget(card);
            line->setObjectName(QString::fromLatin1(name));
            if (tinted) {
                line->setAutoFillBackground(true);
                Theme::fillBackground(line, AppColors::surfaceMuted);
            }
            auto* grid = new QGridLayout(line);
            grid->setContentsMargins(8, 4, 8, 4);
            grid->addWidget(currencyCell, 0, 0);
            grid->addWidget(creditor, 0, 1);
            grid->addWidget(debit, 0, 2);
            for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
            card->addChild(line);
            return line;
        };
        // The callback keeps key as a bare pointer, so callers have to pass string literals.
        auto headingLabel = [card, texts](const char* key, Qt::Alignment alignment) {
            auto* label = new QLabel(card);
            label->setFont(Theme::font(9.5, true));
            label->setAlignment(alignment | Qt::AlignVCenter);
            label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
            texts->add([label, key] { label->setText(tx(QString::fromLatin1(key))); });
            return label;
        };
        // An empty result shows the message alone, without headings or totals.
        if (result.rows.isEmpty()) {
            auto* none = new QLabel(card);
            none->setObjectName(QStringLiteral("balanceNoData"));
            none->setAlignment(Qt::AlignCenter);
            none->setFont(Theme::font());
            texts->add([none] { none->setText(tx(QStringLiteral("balance_inquiry.no_data"))); });
            card->addChild(none);
        } else {
            row(headingLabel("balance_inquiry.col_currency", Qt::AlignLeading), headingLabel("balance_inquiry.col_creditor", Qt::AlignHCenter),
                headingLabel("balance_inquiry.col_debit", Qt::AlignHCenter), "balanceHeader", false);
            for (const BalanceInquiryRow& r : result.rows) {
                QLabel* name = plainLabel(nameOf(r.currencyNameA, r.currencyNameE), card);
                name->setObjectName(QStringLiteral("balanceCurrency"));
                name->setFont(Theme::font());
                // The width of the name is ignored, so a long currency name cannot push its column
                // out of line with the other rows. The tooltip gives the name in full when it is
                // cut.
                name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                name->setToolTip(plainToolTip(name->text()));
                // Both sides get a cell: a row with creditor 12.5 and debit 0 shows "12.5" and a
                // dash.
                row(name, new AmountCell(r.netCreditor, true, false, card), new AmountCell(r.netDebit, false, false, card),
                    "balanceRow", false);
            }
            auto* gap = new QWidget(card);
            gap->setFixedHeight(6);
            card->addChild(gap);
            QLabel* totalLabel = plainLabel(QString(), card);
            totalLabel->setObjectName(QStringLiteral("balanceTotalLabel"));
            totalLabel->setFont(Theme::font(Theme::kBaseFontPointSize, true));
            texts->add([totalLabel, currency] {
                totalLabel->setText(tx(QStringLiteral("balance_inquiry.total_row_label"), {{QStringLiteral("currency"), currency}}));
            });
            // The totals are taken from the result as delivered; they are not summed from the rows
            // here.
            row(totalLabel, new AmountCell(result.netTotalCreditor, true, true, card),
                new AmountCell(result.netTotalDebit, false, true, card), "balanceTotals", true);
        }
        next = card;
    }
    statement_page::retire(_resultContent);
    _resultContent = next;
    if (next) _resultArea->addWidget(next);
}

void BalanceInquiryScreen::_toast(const QString& text) { statement_page::shortTopToast(this, text); }

// The checks run in turn, so one message shows at a time, and they make the two dereferences in
// the request valid. Currency and type are passed on unchecked, since an empty type is a choice of
// its own. The answer arrives later through _onState.
void BalanceInquiryScreen::_onDisplayPressed() {
    if (!_selectedAccount) return _toast(tx(QStringLiteral("balance_inquiry.select_account_first")));
    if (!_branchId) return _toast(tx(QStringLiteral("balance_inquiry.select_branch_first")));
    _cubit.getBalanceInquiry(_selectedAccount->id, *_branchId, _currencyId, _currencyType);
}

void BalanceInquiryScreen::_onClosePressed() {
    // Without a navigator the press does nothing.
    if (auto* navigator = Navigator::instance()) navigator->pop();
}
