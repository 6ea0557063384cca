/*
 * Shows one value added tax declaration at a time and lets the user page through declarations,
 * filter them by branch, edit, save, delete or start a new one. Data and rules live in the
 * ValueAddedTaxScreenState object. The widgets share its text controllers and call its methods,
 * and its changed signal comes back through _stateChanged to _rebuild, which sets the whole page
 * from the current state. Table cells are recreated only when the mode, the width class or the
 * language changes, while _refreshValues updates the value labels in between. Steps that would
 * drop typed edits go through whenMayLeave, and _guard decides what is enabled while work is under
 * way.
 */
#include "presentation/screens/value_added_tax/value_added_tax_screen.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/continuation.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "platform/retranslator.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/frame/app_bar.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/invoice/guarded_states.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/loading/progress_spinner.h"
#include "widgets/record/record_page_parts.h"
#include "widgets/responsive/equal_height_row.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

namespace {
// These are indexes into _body, so they must match the order in which the constructor adds the
// loading page, the failed page and the scroll area.
enum VatPage { VatLoadingPage = 0, VatMessagePage = 1, VatContentPage = 2 };

// The wheel passing over the filter scrolls the page and never changes the branch.
class NoWheel : public QObject {
public:
    using QObject::QObject;
    // Answering true stops the event before the combo box handles it. Other events get false and
    // pass through unchanged.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Wheel; }
};

QLabel* cellLabel(const QString& text, bool bold, Qt::Alignment align) {
    auto* label = plainLabel(text);
    label->setFont(Theme::font(Theme::kBaseFontPointSize, bold));
    label->setAlignment(align | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

QString lineLabel(int number, const char* key) {
    return QString::number(number) + QStringLiteral("- ") + tx(QString::fromLatin1(key));
}

bool rightToLeft() { return Localization::instance().isRightToLeft(); }
}  // namespace

// The order matters: _state comes first because the header and the table take their text
// controllers from it, and the signals are connected last because their handlers use the widgets
// and shortcuts built before them.
ValueAddedTaxScreen::ValueAddedTaxScreen(QWidget* parent, BranchCubit* branchCubit,
                                         std::unique_ptr<ValueAddedTaxService> service)
    : Scaffold(std::make_shared<ScaffoldKey>(), parent),
      _state(new ValueAddedTaxScreenState(this, branchCubit, std::move(service))),
      _texts(new Retranslator(this)) {
    setObjectName(QStringLiteral("ValueAddedTaxScreen"));
    Theme::fillBackground(this, AppColors::page);
    setDrawerBuilder([](const ScaffoldKeyPtr& key) { return new CustomDrawer(key); });
    // Every way of leaving the page, and the screen's own navigation, asks first while the
    // declaration open for editing holds typed edits.
    _typed.setSnapshot([this] {
        // The snapshot is a plain list of texts, the four header fields first and the table's
        // fields after them. Two snapshots can be compared only while this order and the set of
        // fields stay the same, so a new editable field must be added here to count as an edit.
        QStringList texts;
        for (TextController* field : {_state->dateFrom(), _state->dateTo(), _state->sanadDate(), _state->statement()})
            texts << field->text();
        for (TextController* field : _state->table()->controllers()) texts << field->text();
        return EditBaseline::snapshotOf(texts);
    });
    // The edit mode test is needed because the same controllers also carry the declaration in view
    // mode, where a newly loaded text is not something the user typed.
    setTypedEdits([this] { return _state->editMode() && _typed.edited(); });

    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The app bar: the drawer's menu button, the title and the back arrow.
    AppBar* bar = drawerAppBar(this, tx(QStringLiteral("vat.title")), [this] { _onBackPressed(); });
    _texts->text(bar->titleLabel(), QStringLiteral("vat.title"));
    layout->addWidget(bar);

    _body = new QStackedWidget(page);
    _body->addWidget(record_page::loadingPage(QStringLiteral("vatLoading"), _body));
    // A failed load: its message and a retry.
    auto* failed = new QWidget(_body);
    auto* failedLayout = new QVBoxLayout(failed);
    failedLayout->addStretch(1);
    _message = plainLabel(QString(), failed);
    _message->setObjectName(QStringLiteral("vatMessage"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    _message->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::danger.name()));
    failedLayout->addWidget(_message);
    _retryButton = _actionBtn(QStringLiteral("button.retry"), AppColors::primary, [this] {
        // The retry asks for the same "last" record as the last-page button. The loading test
        // keeps a second click from starting another load on top of the first.
        if (!_state->loading()) _state->_loadData(QStringLiteral("last"));
    });
    failedLayout->addWidget(_retryButton, 0, Qt::AlignHCenter);
    failedLayout->addStretch(1);
    _body->addWidget(failed);

    auto* scroll = new QScrollArea(_body);
    scroll->setObjectName(QStringLiteral("vatContent"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    Theme::fillBackground(content, AppColors::page);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 8, 12, 16);
    column->setSpacing(10);
    column->addWidget(_buildHeaderSection());
    _table = new QFrame(content);
    _table->setObjectName(QStringLiteral("vatTable"));
    _table->setProperty("role", QStringLiteral("card"));
    _tableLayout = new QVBoxLayout(_table);
    _tableLayout->setContentsMargins(10, 8, 10, 8);
    _tableLayout->setSpacing(4);
    column->addWidget(_table);
    column->addStretch(1);
    // The scroll area takes ownership of the content here. Qt asks for the content's layout to be
    // set before this call, so it comes after the column is filled.
    scroll->setWidget(content);
    _body->addWidget(scroll);
    layout->addWidget(_body, 1);
    // The bottom bar of every document page: paging over the actions in view mode, cancel and save
    // in edit mode; shown with the declaration only.
    layout->addWidget(_buildBottomBar());
    setBody(page);

    // The page's keys: each works exactly when its button does (_rebuild) and none reaches the page
    // under a drawer, chooser or dialog.
    _previousKey = pageShortcut(this, QKeySequence(Qt::Key_PageUp), [this] { _navigate(QStringLiteral("previous")); });
    _nextKey = pageShortcut(this, QKeySequence(Qt::Key_PageDown), [this] { _navigate(QStringLiteral("next")); });
    _newKey = pageShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_N), [this] { _state->_onNew(); });
    _saveKey = pageShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { _state->_save(); });

    // Connected only now because _rebuild uses the body, the bottom bar and the four shortcuts
    // without null checks, so a change arriving earlier would meet unset pointers.
    connect(_state, &ValueAddedTaxScreenState::changed, this, &ValueAddedTaxScreen::_stateChanged);
    // The state knows only text controllers, not widgets. The picker is found by comparing
    // controllers, so only the field with the refused date shows it.
    connect(_state, &ValueAddedTaxScreenState::dateRefused, this, [this](TextController* field) {
        for (CustomDatePicker* picker : {_sanadDatePicker, _dateFromPicker, _dateToPicker})
            if (picker && picker->input()->controller() == field) picker->showRefused();
    });
    connect(_state, &ValueAddedTaxScreenState::notify, this, [this](const QString& text, bool error) {
        SnackBar::show(this, text, error ? ToastKind::Error : ToastKind::Success);
    });
    // Two sources lead to the same refresh: the table reporting new values, and the text of each
    // editable field changing, which the view mode labels also show.
    connect(_state->table(), &VatTable::valuesChanged, this, &ValueAddedTaxScreen::_refreshValues);
    for (TextController* controller : _state->table()->controllers())
        connect(controller, &TextController::textChanged, this, &ValueAddedTaxScreen::_refreshValues);
    // The table's line labels and the filter's first item follow the language with the rest.
    _texts->add([this] {
        // Clearing the remembered mode makes the next comparison in _rebuild fail, so the table is
        // built again with new texts even though neither mode nor width has changed.
        _tableBuiltFor.reset();
        _rebuild();
    });
}

ValueAddedTaxScreen::~ValueAddedTaxScreen() = default;

// Qt sends a show event each time the widget appears, so _started lets initState run on the first
// one only. Coming back to the screen does not reload it or disturb an edit.
void ValueAddedTaxScreen::showEvent(QShowEvent* event) {
    Scaffold::showEvent(event);
    // Nothing is asked of the server before the screen first shows.
    if (_started) return;
    _started = true;
    _state->initState();
}

// Only crossing kWideWidth in either direction causes a rebuild; _rebuild then stores the new
// _wide. Resizing on one side of the limit leaves the cells, and the cursor in them, alone.
void ValueAddedTaxScreen::resizeEvent(QResizeEvent* event) {
    Scaffold::resizeEvent(event);
    if ((width() >= kWideWidth) != _wide) _rebuild();
}

QWidget* ValueAddedTaxScreen::_buildNavBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("navBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    struct Spec {
        const char* icon;
        const char* iconRtl;
        const char* name;
        const char* direction;
    };
    // Each entry holds the left-to-right icon, the right-to-left icon, the object name and the
    // direction for _navigate. The empty entry marks where the position label goes, between
    // previous and next. Only the icon is mirrored: "navFirst" shows last_page in a right-to-left
    // language but still asks for "first".
    const Spec specs[] = {{"first_page", "last_page", "navFirst", "first"},
                          {"chevron_left", "chevron_right", "navPrevious", "previous"},
                          {nullptr, nullptr, nullptr, nullptr},
                          {"chevron_right", "chevron_left", "navNext", "next"},
                          {"last_page", "first_page", "navLast", "last"}};
    for (const Spec& spec : specs) {
        if (!spec.name) {
            _position = new QLabel(bar);
            _position->setObjectName(QStringLiteral("navPosition"));
            _position->setFont(Theme::font(Theme::kBaseFontPointSize + 1, true));
            _position->setMinimumWidth(80);
            _position->setAlignment(Qt::AlignCenter);
            layout->addWidget(_position);
            continue;
        }
        auto* button = record_page::navButton(QString::fromLatin1(spec.icon), QString::fromLatin1(spec.name), bar);
        // The arrows point the way the page reads.
        _texts->add(button, [button, spec] {
            button->setIcon(MaterialIcons::icon(QString::fromLatin1(rightToLeft() ? spec.iconRtl : spec.icon), AppColors::primary));
        });
        const QString direction = QString::fromLatin1(spec.direction);
        connect(button, &QToolButton::clicked, this, [this, direction] { _navigate(direction); });
        _navButtons << button;
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return bar;
}

// Builds a caption over a muted value box. The box is returned for the layout, and the value label
// is handed back through the second argument so that _rebuild can fill it later.
QWidget* ValueAddedTaxScreen::_readOnlyField(const QString& labelKey, QLabel** value) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(box);
    _texts->text(label, labelKey);
    label->setFont(Theme::font(Theme::kBaseFontPointSize - 1));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    layout->addWidget(label);
    *value = plainLabel(QString(), box);
    (*value)->setMinimumHeight(38);
    (*value)->setAttribute(Qt::WA_StyledBackground);
    (*value)->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; padding: 0 10px;")
                                .arg(AppColors::surfaceMuted.name()));
    layout->addWidget(*value);
    return box;
}

// The date pickers and the statement field are given the state's own controllers, so there is no
// copying between the widgets and the state. The document number is the exception: it is a plain
// label that _rebuild fills.
QWidget* ValueAddedTaxScreen::_buildHeaderSection() {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("vatHeader"));
    card->setProperty("role", QStringLiteral("card"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);

    _branchFilter = new QComboBox(card);
    _branchFilter->setObjectName(QStringLiteral("branchFilter"));
    _branchFilter->setMinimumHeight(38);
    // The filter object is a child of the combo box, so it is deleted together with it.
    _branchFilter->installEventFilter(new NoWheel(_branchFilter));
    // The activated signal comes only from a user's choice, not from setCurrentIndex. Putting the
    // selection back in _fillBranchFilter therefore cannot start a load.
    connect(_branchFilter, qOverload<int>(&QComboBox::activated), this, &ValueAddedTaxScreen::_onBranchActivated);
    layout->addWidget(_branchFilter);

    // Puts two fields side by side with equal stretch, 12 pixels apart.
    auto pair = [](QWidget* a, QWidget* b) {
        auto* row = new QWidget;
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(12);
        l->addWidget(a, 1);
        l->addWidget(b, 1);
        return row;
    };
    _sanadDatePicker = new CustomDatePicker(_state->sanadDate(), true, tx(QStringLiteral("vat.sanad_date")));
    _labelFollowsLanguage(_sanadDatePicker->input(), QStringLiteral("vat.sanad_date"));
    _sanadDatePicker->setObjectName(QStringLiteral("sanadDate"));
    layout->addWidget(pair(_sanadDatePicker, _readOnlyField(QStringLiteral("vat.sanad_num"), &_sanadNum)));
    _sanadNum->setObjectName(QStringLiteral("sanadNum"));
    _dateFromPicker = new CustomDatePicker(_state->dateFrom(), true, tx(QStringLiteral("field.date_from")));
    _labelFollowsLanguage(_dateFromPicker->input(), QStringLiteral("field.date_from"));
    _dateFromPicker->setObjectName(QStringLiteral("dateFrom"));
    _dateToPicker = new CustomDatePicker(_state->dateTo(), true, tx(QStringLiteral("field.date_to")));
    _labelFollowsLanguage(_dateToPicker->input(), QStringLiteral("field.date_to"));
    _dateToPicker->setObjectName(QStringLiteral("dateTo"));
    layout->addWidget(pair(_dateFromPicker, _dateToPicker));

    _fetchButton = new QPushButton(MaterialIcons::icon(QStringLiteral("sync"), Qt::white), QString(), card);
    _texts->text(_fetchButton, QStringLiteral("vat.fetch_values"));
    _fetchButton->setObjectName(QStringLiteral("fetchValues"));
    Theme::setRole(_fetchButton, "filled");
    _fetchButton->setMinimumHeight(40);
    connect(_fetchButton, &QPushButton::clicked, _state, &ValueAddedTaxScreenState::_fetchTaxValues);
    layout->addWidget(_fetchButton);

    CustomFormInputOptions o;
    o.controller = _state->statement();
    o.label = tx(QStringLiteral("field.statement"));
    _statement = new CustomFormInput(o, card);
    _statement->setObjectName(QStringLiteral("statement"));
    _labelFollowsLanguage(_statement, QStringLiteral("field.statement"));
    layout->addWidget(_statement);
    return card;
}

QPushButton* ValueAddedTaxScreen::_actionBtn(const QString& labelKey, const QColor& color, std::function<void()> action) {
    QPushButton* button = record_page::actionButton(labelKey, color, record_page::ActionWidth::FitsText);
    _texts->text(button, labelKey);
    connect(button, &QPushButton::clicked, this, std::move(action));
    return button;
}

// Stacks two rows. The first holds paging with edit, delete and new, and stays in the bar in both
// modes, with _rebuild hiding its three action buttons as needed. The second holds cancel and save
// and is shown only in edit mode.
QWidget* ValueAddedTaxScreen::_buildBottomBar() {
    _bottomBar = new QWidget;
    _bottomBar->setObjectName(QStringLiteral("vatBottomBar"));
    QVBoxLayout* layout = bottomBarFrame(_bottomBar);
    // The translation key also serves as the object name, and the nameKeyInTip calls at the end of
    // this method use these same names, so renaming a button means changing both places.
    auto action = [this](const char* icon, const char* key, const QColor& color, std::function<void()> onTap) {
        auto* button = new BottomAction(QString::fromLatin1(icon), QString::fromLatin1(key), color, std::move(onTap));
        button->setObjectName(QString::fromLatin1(key));
        return button;
    };
    _editButton = action("edit", "button.edit", AppColors::warning, [this] { _state->edit(); });
    _deleteButton = action("delete", "button.delete", AppColors::danger, [this] { _confirmDelete(); });
    _newButton = action("add_circle_outline", "button.new", AppColors::info, [this] { _state->_onNew(); });
    _viewActions = pagedActionBar(_buildNavBar(), {_editButton, _deleteButton, _newButton}, _bottomBar);
    _viewActions->setObjectName(QStringLiteral("viewModeBar"));
    layout->addWidget(_viewActions);

    _editActions = new QWidget(_bottomBar);
    _editActions->setObjectName(QStringLiteral("actionModeBar"));
    auto* edit = new QHBoxLayout(_editActions);
    edit->setContentsMargins(12, 10, 12, 10);
    edit->setSpacing(10);
    auto button = [this](const QString& key, std::function<void()> onClick) {
        auto* b = new QPushButton(_editActions);
        b->setObjectName(key);
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(Theme::font(Theme::kBaseFontPointSize, true));
        _texts->text(b, key);
        connect(b, &QPushButton::clicked, this, std::move(onClick));
        return b;
    };
    // Cancelling throws typed edits away, so it passes the leave question first. Saving keeps them
    // and goes straight to the state.
    _cancelButton = button(QStringLiteral("button.cancel"), [this] { whenMayLeave([this] { _state->cancel(); }); });
    styleCancelButton(_cancelButton);
    _saveButton = button(QStringLiteral("button.save"), [this] { _state->_save(); });
    styleConfirmButton(_saveButton, modeColor(InvoiceMode::Edit));
    // The button gets a layout of its own so that the spinner sits in its centre. _rebuild empties
    // the button's text while saving, which keeps the two from overlapping.
    auto* saveLayout = new QHBoxLayout(_saveButton);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    _saveSpinner = new ProgressSpinner(20, _saveButton, Qt::white);
    _saveSpinner->setObjectName(QStringLiteral("saveSpinner"));
    _saveSpinner->hide();
    saveLayout->addWidget(_saveSpinner, 0, Qt::AlignCenter);
    // Save takes two shares of the width to cancel's one.
    edit->addWidget(_cancelButton, 1);
    edit->addWidget(_saveButton, 2);
    layout->addWidget(_editActions);
    // The bar's buttons name their keys.
    overlay_layers::nameKeyInTip(_bottomBar, "button.new", QKeySequence(Qt::CTRL | Qt::Key_N), "button.new");
    overlay_layers::nameKeyInTip(_bottomBar, "button.save", QKeySequence(Qt::CTRL | Qt::Key_S), "button.save");
    overlay_layers::nameKeyInTip(_bottomBar, "navPrevious", QKeySequence(Qt::Key_PageUp), "button.previous");
    overlay_layers::nameKeyInTip(_bottomBar, "navNext", QKeySequence(Qt::Key_PageDown), "button.next");
    return _bottomBar;
}

// Refills the list from the state and selects the state's branch. It therefore also serves to undo
// a choice in the combo box that was not carried out.
void ValueAddedTaxScreen::_fillBranchFilter() {
    // Clearing, filling and selecting would each emit index changes while the list is half built;
    // the blocker silences them until the method ends.
    const QSignalBlocker block(_branchFilter);
    _branchFilter->clear();
    // The first item carries an invalid QVariant instead of an id. _onBranchActivated reads that
    // as no branch filter.
    _branchFilter->addItem(tx(QStringLiteral("vat.all_branches")), QVariant());
    for (const auto& [id, name] : _state->_uniqueBranches()) {
        // Names wider than 420 pixels are cut with an ellipsis so that one long name does not
        // stretch the filter. The full name goes into the tooltip, and the id, not the text,
        // identifies the item.
        _branchFilter->addItem(_branchFilter->fontMetrics().elidedText(name, Qt::ElideRight, 420), QVariant(id));
        _branchFilter->setItemData(_branchFilter->count() - 1, name, Qt::ToolTipRole);
    }
    const auto shown = _state->_selectedDropdownBranchId();
    // With branches 4, 7 and 9 listed after the first item, a selected 7 gives index 2. An id that
    // is no longer listed makes findData return -1, which max turns into 0, the item for all
    // branches. No selection gives 0 as well.
    _branchFilter->setCurrentIndex(shown ? std::max(0, _branchFilter->findData(QVariant(*shown))) : 0);
}

void ValueAddedTaxScreen::_labelFollowsLanguage(CustomFormInput* input, const QString& key) {
    _texts->add(input, [input, key] { input->setLabel(tx(key)); });
}

// In view mode the cell is a label recorded in _valueLabels; in edit mode it is an input recorded
// in _fieldCells. The input works on the table's own controller, so typed text reaches the table
// directly and outlives the cell when the table is rebuilt.
QWidget* ValueAddedTaxScreen::_editableCell(const QString& key) {
    TextController* controller = _state->table()->controller(key);
    if (!_state->editMode()) {
        auto* label = cellLabel(controller->text(), false, Qt::AlignCenter);
        label->setObjectName(QStringLiteral("cell_") + key);
        _valueLabels.insert(key, label);
        return label;
    }
    CustomFormInputOptions o;
    o.controller = controller;
    o.keyboardType = TextInputType::number(true, true);
    o.textAlign = Qt::AlignCenter;
    o.dense = true;
    auto* input = new CustomFormInput(o);
    input->setObjectName(QStringLiteral("cell_") + key);
    _fieldCells.insert(key, input);
    return input;
}

// Makes a cell that is a label in both modes, for values the user cannot type. A null color keeps
// the default text color.
QWidget* ValueAddedTaxScreen::_valueCell(const QString& key, bool bold, const QColor* color) {
    auto* label = cellLabel(_state->table()->value(key), bold, Qt::AlignCenter);
    label->setObjectName(QStringLiteral("cell_") + key);
    if (color) label->setStyleSheet(QStringLiteral("color: %1;").arg(color->name()));
    _valueLabels.insert(key, label);
    return label;
}

// The stretches 3, 2, 2, 2 repeat those of _vatRow so that the headings keep the proportions of
// the columns below. In the wide layout two lines stand side by side, so the group is added twice
// with the same 12 pixel gap that _pairRows uses.
QWidget* ValueAddedTaxScreen::_buildTableHeader() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("tableHeader"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 4);
    auto head = [](const QString& key) {
        // The heading over the line labels is empty, and its empty key is not sent to translation.
        auto* l = cellLabel(key.isEmpty() ? QString() : tx(key), true, Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::primary.name()));
        return l;
    };
    auto addGroup = [&] {
        layout->addWidget(head({}), 3);
        layout->addWidget(head(QStringLiteral("vat.amount")), 2);
        layout->addWidget(head(QStringLiteral("vat.adjustment")), 2);
        layout->addWidget(head(QStringLiteral("vat.vat_amount")), 2);
    };
    addGroup();
    if (_wide) {
        layout->addSpacing(12);
        addGroup();
    }
    return row;
}

QWidget* ValueAddedTaxScreen::_vatRow(const VatLine& line) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("line_%1").arg(line.number));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(6);
    layout->addWidget(cellLabel(lineLabel(line.number, line.labelKey), line.bold, Qt::AlignLeading), 3);
    layout->addWidget(_valueCell(QString::fromLatin1(line.amountKey)), 2);
    layout->addWidget(_editableCell(QString::fromLatin1(line.adjustmentKey)), 2);
    // A line without a VAT amount still gets an empty widget here. Without it the other three
    // columns would share its width and no longer line up with the neighbouring rows.
    layout->addWidget(line.vatKey ? _valueCell(QString::fromLatin1(line.vatKey)) : new QWidget, 2);
    return row;
}

QWidget* ValueAddedTaxScreen::_summaryRow(const VatSummaryLine& line) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("line_%1").arg(line.number));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(6);
    // The label's stretch of 7 equals the 3, 2 and 2 of the first three columns in _vatRow, which
    // puts the single value under the last column.
    layout->addWidget(cellLabel(lineLabel(line.number, line.labelKey), line.bold, Qt::AlignLeading), 7);
    const QString key = QString::fromLatin1(line.key);
    // An editable line ignores the accent color; among the others, only bold lines get it.
    layout->addWidget(line.editable ? _editableCell(key) : _valueCell(key, line.bold, line.bold ? &AppColors::accent : nullptr), 2);
    if (line.bold) {
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("#line_%1 { background: %2; border-radius: 6px; }")
                               .arg(line.number)
                               .arg(QColor(0xC9, 0xA2, 0x27, 30).name(QColor::HexArgb)));
    }
    return row;
}

// Lays the rows out in reading order. Three rows in the wide layout give the first two side by
// side and the third alone across the full width; in the narrow layout all three are stacked. An
// empty list gives an empty box.
QWidget* ValueAddedTaxScreen::_pairRows(const QList<QWidget*>& rows) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (int i = 0; i < rows.size(); i += 2) {
        if (!_wide) {
            layout->addWidget(rows[i]);
            if (i + 1 < rows.size()) layout->addWidget(rows[i + 1]);
            continue;
        }
        if (i + 1 < rows.size()) layout->addWidget(new EqualHeightRow({rows[i], rows[i + 1]}, 12));
        else layout->addWidget(rows[i]);
    }
    return box;
}

// Throws all cells away and builds them for the current mode and width. What was typed survives
// because the new cells take their text from the table's controllers. _wide must be up to date
// before the call.
void ValueAddedTaxScreen::_buildTable() {
    // takeAt only removes an item from the layout and leaves its widget alive, so both are deleted
    // here. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = _tableLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Both maps hold plain pointers to the cells just deleted, so they must be emptied before
    // anything looks a cell up again.
    _valueLabels.clear();
    _fieldCells.clear();
    auto divider = [] {
        auto* line = new QFrame;
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::divider.name()));
        return line;
    };
    _tableLayout->addWidget(_buildTableHeader());
    QList<QWidget*> sales, purchases, totals;
    for (const VatLine& line : VatTable::lines()) (line.number <= 6 ? sales : purchases) << _vatRow(line);
    for (const VatSummaryLine& line : VatTable::summaryLines()) totals << _summaryRow(line);
    _tableLayout->addWidget(_pairRows(sales));
    _tableLayout->addWidget(divider());
    _tableLayout->addWidget(_pairRows(purchases));
    _tableLayout->addWidget(divider());
    _tableLayout->addWidget(_pairRows(totals));
    // Remembers what the cells were built for, so that _rebuild can tell whether they still fit.
    _tableBuiltFor = _state->editMode();
    _tableBuiltWide = _wide;
}

// Updates labels only. Input cells are not in _valueLabels, so a recalculation during typing does
// not touch the field being typed in.
void ValueAddedTaxScreen::_refreshValues() {
    const VatTable* table = _state->table();
    for (auto it = _valueLabels.begin(); it != _valueLabels.end(); ++it) {
        TextController* controller = table->controller(it.key());
        // Editable keys have a controller, whose text is shown exactly as it stands. The other
        // keys have none, and their value is read from the table.
        it.value()->setText(controller ? controller->text() : table->value(it.key()));
    }
}

// Returns what the cell displays in the current mode, looking at inputs before labels. A key that
// has no cell gives an empty string.
QString ValueAddedTaxScreen::shownValue(const QString& key) const {
    if (CustomFormInput* input = _fieldCells.value(key)) return input->text();
    QLabel* label = _valueLabels.value(key);
    return label ? label->text() : QString();
}

// _guard has to follow the new state first, because _rebuild reads it to decide which buttons and
// keys work.
void ValueAddedTaxScreen::_stateChanged() {
    followState(_guard, *_state);
    _rebuild();
}

// Derives everything visible from the state, so it can be called at any time and repeatedly. State
// changes, language changes and crossing the width limit all end here.
void ValueAddedTaxScreen::_rebuild() {
    const ValueAddedTaxScreenState& s = *_state;
    _wide = width() >= kWideWidth;
    // Loading comes before everything else. A message takes over the page only when there is no
    // declaration to show; otherwise the content stays visible.
    if (s.loading()) _body->setCurrentIndex(VatLoadingPage);
    else if (s.message() && !s.shown()) _body->setCurrentIndex(VatMessagePage);
    else _body->setCurrentIndex(VatContentPage);
    _bottomBar->setVisible(_body->currentIndex() == VatContentPage);
    _message->setText(s.message().value_or(QString()));
    _position->setText(QStringLiteral("%1 / %2").arg(s.currentPosition()).arg(s.totalCount()));
    _fillBranchFilter();
    const bool edit = s.editMode();
    // The baseline is taken once, on the first rebuild in edit mode. This method runs again during
    // an edit, for instance on a resize, and starting anew would make the text typed so far the
    // baseline, so leaving would no longer ask.
    if (!edit) _typed.stop();
    else if (!_typed.isOpen()) _typed.start();
    _sanadNum->setText(s.shown() ? s.shown()->sanadNum : QString());
    for (CustomDatePicker* picker : {_sanadDatePicker, _dateFromPicker, _dateToPicker}) picker->setDisabled(!edit);
    _fetchButton->setVisible(edit);
    _statement->setReadOnly(!edit);
    // An empty _tableBuiltFor differs from both true and false, so the table is built on the first
    // call and after a language change. Skipping the build otherwise keeps the focus and cursor in
    // the field being edited.
    if (_tableBuiltFor != edit || _tableBuiltWide != _wide) _buildTable();
    _refreshValues();
    // In edit mode the paging row stays over cancel and save: a step away asks first.
    _editActions->setVisible(edit);
    _newButton->setVisible(!edit);
    // The guard: while a load, save or delete is under way nothing acts on the declaration (paging
    // and the filter included); nothing is started over a load that failed (the retry comes first).
    const bool settled = !_guard.busy();
    for (QToolButton* button : _navButtons) button->setEnabled(settled);
    _branchFilter->setEnabled(settled);
    _fetchButton->setEnabled(settled);
    _newButton->setEnabled(s.canStart());
    _editButton->setVisible(!edit && s.hasStoredDeclaration());
    _deleteButton->setVisible(!edit && s.hasStoredDeclaration());
    _editButton->setEnabled(settled);
    _deleteButton->setEnabled(settled);
    _saveButton->setEnabled(settled);
    // Cancel is tied to writing() and not to the wider busy() used for save, so it stays usable
    // when the page is busy with something other than a write.
    _cancelButton->setEnabled(!_guard.writing());
    _saveButton->setText(s.saving() ? QString() : tx(QStringLiteral("button.save")));
    _saveSpinner->setVisible(s.saving());
    // Each key works exactly when its button does.
    const bool paging = _bottomBar->isVisibleTo(this) && settled;
    // isVisibleTo asks whether the bar would show if the screen did, so the answer is right even
    // when this runs before the screen itself is visible.
    _previousKey->setWanted(paging);
    _nextKey->setWanted(paging);
    // The edit test is needed because hiding the new button does not disable it.
    _newKey->setWanted(_bottomBar->isVisibleTo(this) && !edit && _newButton->isEnabled());
    _saveKey->setWanted(edit && _saveButton->isEnabled());
}

// Shared by the paging buttons and the page keys. A press while the leave question is open is
// dropped, so a held key cannot pile up questions or loads.
void ValueAddedTaxScreen::_navigate(const QString& direction) {
    if (isAskingToLeave() || _guard.busy()) return;
    whenMayLeave([this, direction] { _state->_loadData(direction); });
}

// The combo box already displays the new choice when this runs. Whenever the choice is not carried
// out, the filter must be refilled to show the state's branch again.
void ValueAddedTaxScreen::_onBranchActivated(int index) {
    if (_guard.busy()) {
        _fillBranchFilter();  // the filter shows the branch of what is under way
        return;
    }
    const QVariant value = _branchFilter->itemData(index);
    // The item for all branches has no valid data and becomes nullopt; the others carry their id.
    const std::optional<qint64> id = value.isValid() ? std::optional(value.toLongLong()) : std::nullopt;
    whenMayLeave([this, id] { _state->chooseBranch(id); }, [this] { _fillBranchFilter(); });
}

// Tests again what _rebuild already expresses through the button, and returns before shown() is
// dereferenced for the document number in the question. The answer arrives later through the
// callback, and anything but yes changes nothing.
void ValueAddedTaxScreen::_confirmDelete() {
    if (_guard.busy() || !_state->hasStoredDeclaration() || _state->editMode()) return;
    thenWhileAlive(this,
                   CustomConfirmationDialog::show(this, tx(QStringLiteral("dialog.confirm_delete")),
                                                  _state->shown()->sanadNum, tx(QStringLiteral("button.confirm")),
                                                  tx(QStringLiteral("button.cancel_action"))),
                   [this](bool yes) {
                       if (yes) _state->_delete();
                   });
}

void ValueAddedTaxScreen::_onBackPressed() {
    // The app bar's back has passed the page's leave guard already.
    Navigator* navigator = Navigator::instance();
    if (!navigator) return;
    // When there is no page beneath this one, popping would leave nothing to show. The route "/"
    // is opened instead, and the predicate answers false for each old route so that none is kept.
    if (navigator->canPop()) navigator->pop();
    else navigator->pushNamedAndRemoveUntil(QStringLiteral("/"), [](const RouteSettings&) { return false; });
}
