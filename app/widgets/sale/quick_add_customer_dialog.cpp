/*
 * Runs the quick-add page from the first server request to the created account. The constructor
 * builds the widgets and requests the init data; the answer fills in the code, parent id and level
 * number that a save needs. Saving checks the Arabic name, sends the trimmed fields, and then
 * either closes the page with the new account or returns to the form with the typed values intact.
 * Handlers change the state members first and then call _rebuild, which turns them into the
 * visible page, button and picker. Leaving and succeeding both end in _close, which reports a
 * single result.
 */
#include "widgets/sale/quick_add_customer_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/continuation.h"
#include "platform/localization.h"
#include "widgets/card/def_card.h"
#include "widgets/dialog/full_page.h"
#include "widgets/frame/app_bar.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/loading/progress_spinner.h"
#include "widgets/record/record_page_parts.h"
#include "widgets/theme/theme.h"

namespace {
// The values are indexes into _body, so they must match the order in which the constructor adds
// the three pages.
enum QuickAddPage { QuickAddLoadingPage = 0, QuickAddFormPage = 1, QuickAddErrorPage = 2 };

// A whole number from an init answer: a JSON whole number, or a text holding one.
std::optional<qint64> wholeNumber(const QVariant& value) {
    // Only a LongLong variant counts as a JSON whole number here; a double is turned down even
    // when it holds 3.0.
    if (value.typeId() == QMetaType::LongLong) return value.toLongLong();
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        // Surrounding blanks are allowed and the whole rest must parse: " 42 " gives 42, while
        // "4.5" and "" leave ok false and give no number.
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

// The text form of an answer value ("" when missing or null).
QString textOf(const QVariant& value) {
    // A key missing from the map arrives as an invalid variant, so callers can pass map.value(...)
    // without checking first.
    if (!value.isValid() || value.isNull()) return {};
    if (value.typeId() == QMetaType::QString) return value.toString();
    // Numbers come through here, so a code sent as the number 1201 reads "1201". Lists and maps
    // give an empty text.
    if (value.canConvert<QString>()) return value.toString();
    return {};
}

// Success is either a JSON true or exactly the text "success". A missing status, a number or
// "Success" counts as failure.
bool initSucceeded(const ResultMap& map) {
    const QVariant status = map.value(QStringLiteral("status"));
    if (status.typeId() == QMetaType::Bool) return status.toBool();
    return status.typeId() == QMetaType::QString && status.toString() == QLatin1String("success");
}
}  // namespace

// The Arabic word is both the picker's key and the value sent, whatever language the interface
// shows; only the label is translated.
const QList<QuickAddCustomerDialog::IdType>& QuickAddCustomerDialog::idTypes() {
    static const QList<IdType> types{
        {"customer_form.national_id", QStringLiteral("هوية وطنية")},
        {"customer_form.iqama", QStringLiteral("إقامة")},
        {"customer_form.passport", QStringLiteral("جواز سفر")},
    };
    return types;
}

// Apart from "id_type", which comes from the picker, each key here must also be in fieldKeys:
// detailsMap uses the controller it looks up without a null check.
const QStringList& QuickAddCustomerDialog::detailKeys() {
    static const QStringList keys{
        "masool",         "work_phone1",           "work_phone2",   "mobile_phone1",
        "mobile_phone2",  "home_phone",            "fax",           "email",
        "had_eetman",     "had_eetman_riyal",      "discount_percentage", "tax_percentage",
        "country",        "address",               "commercial_register_num", "license_number",
        "id_type",        "id_number",             "street_name",   "building_number",
        "city_subdivision_name", "city_name",      "postal_zone",   "country_subentity",
    };
    return keys;
}

// The constructor makes one text controller per key, so a new form field needs its key here before
// _buildForm can bind it. The list is the 24 detail keys without "id_type", plus the four sent on
// their own: 23 + 4 = 27.
const QStringList& QuickAddCustomerDialog::fieldKeys() {
    static const QStringList keys{
        "code",        "name_a",          "name_e",           "masool",
        "mobile_phone1", "mobile_phone2", "work_phone1",      "work_phone2",
        "home_phone",  "fax",             "email",            "had_eetman",
        "had_eetman_riyal", "discount_percentage", "tax_percentage", "country",
        "address",     "commercial_register_num", "license_number", "id_number",
        "street_name", "building_number", "city_subdivision_name", "city_name",
        "postal_zone", "country_subentity", "tax_number",
    };
    return keys;
}

QFuture<std::optional<AccountGuide>> QuickAddCustomerDialog::show(QWidget* context, qint64 branchId, bool isSupplier,
                                                                  std::unique_ptr<QuickAddCustomerService> service) {
    QuickAddCustomerDialog* page = nullptr;
    // The factory captures page and service by reference, so it depends on this call's locals
    // still being there when it runs.
    auto future = presentFullPage<AccountGuide, QuickAddCustomerDialog>(context, [&](QWidget* window) {
        return page = new QuickAddCustomerDialog(branchId, isSupplier, window, std::move(service));
    });
    // page stays null when the factory was not run; there is then nothing to focus.
    if (!page) return future;
    // Gives the page itself the focus, so that keyPressEvent can see Escape before a field has it.
    page->setFocus(Qt::OtherFocusReason);
    return future;
}

QuickAddCustomerDialog::QuickAddCustomerDialog(qint64 branchId, bool isSupplier, QWidget* parent,
                                               std::unique_ptr<QuickAddCustomerService> service)
    : QWidget(parent),
      _branchId(branchId),
      _isSupplier(isSupplier),
      _service(service ? std::move(service) : std::make_unique<QuickAddCustomerService>()) {
    setObjectName(QStringLiteral("quickAddCustomerPage"));
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    Theme::fillBackground(this, AppColors::page);
    // Must come before _buildForm, where _field looks the controllers up by key.
    for (const QString& key : fieldKeys()) _controllers.insert(key, new TextController(QString(), this));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_buildAppBar());

    // Created before the form because _buildForm uses it as the parent of its scroll area.
    _body = new QStackedWidget(this);
    _body->setObjectName(QStringLiteral("quickAddBody"));
    _body->addWidget(record_page::loadingPage(QStringLiteral("quickAddLoading"), _body));
    _body->addWidget(_buildForm());
    auto* errorView = new QWidget(_body);
    auto* errorLayout = new QVBoxLayout(errorView);
    _errorText = new QLabel(errorView);
    _errorText->setObjectName(QStringLiteral("quickAddError"));
    // The text can come from the server, so any markup in it is shown literally and not
    // interpreted.
    _errorText->setTextFormat(Qt::PlainText);
    _errorText->setWordWrap(true);
    _errorText->setAlignment(Qt::AlignCenter);
    _errorText->setFont(Theme::font(Theme::kBaseFontPointSize + 1));
    _errorText->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::danger.name()));
    errorLayout->addWidget(_errorText, 0, Qt::AlignCenter);
    _body->addWidget(errorView);
    layout->addWidget(_body, 1);

    // Needs all three pages in place, since it touches the error label, the save button, the
    // spinner and the picker. With _loading still true it selects the loading page. The request
    // starts only afterwards, so its answer finds a complete page.
    _rebuild();
    _loadInit();
}

QuickAddCustomerDialog::~QuickAddCustomerDialog() {
    // This body runs before ~QWidget deletes the page's children, so the controllers can still be
    // reached for their release.
    for (TextController* controller : std::as_const(_controllers)) controller->release();
}

// The back button closes at any time, typed text or not, unlike Escape.
QWidget* QuickAddCustomerDialog::_buildAppBar() {
    return pageAppBar(this, tx(_isSupplier ? QStringLiteral("supplier.add_supplier") : QStringLiteral("customer.add_customer")),
                      [this] { _close(std::nullopt); });
}

// Makes the input for one key and binds it to that key's controller. The rest of the class reads
// and writes values through the controllers, and uses _fields only to reach the widget.
CustomFormInput* QuickAddCustomerDialog::_field(const QString& key, const QString& labelKey,
                                                 const FieldOptions& options) {
    CustomFormInputOptions o;
    o.controller = _controllers.value(key);
    o.label = tx(labelKey);
    o.readOnly = options.readOnly;
    o.showBorder = true;
    o.keyboardType = options.keyboard;
    o.textInputAction = TextInputAction::Next;
    auto* input = new CustomFormInput(o);
    input->setObjectName(QStringLiteral("field_") + key);
    if (options.readOnly) {
        // The server's code: shown on a grey fill, never typed.
        QPalette p = input->palette();
        // The palette is set on the input and on its inner line edit, so both carry the grey base.
        p.setColor(QPalette::Base, AppColors::surfaceMuted);
        input->setPalette(p);
        input->lineEdit()->setPalette(p);
    }
    // Both are only marks on the widget as far as this class goes: _rebuild gives the focus and
    // _validate checks the name by key. Marking another field required does not make _validate
    // check it.
    input->setProperty("autofocus", options.autofocus);
    input->setProperty("required", options.required);
    _fields.insert(key, input);
    return input;
}

QWidget* QuickAddCustomerDialog::_sectionHeader(const QString& titleKey, bool alert) {
    auto* title = new QLabel(tx(titleKey));
    // The object name drops the part before the first dot: "customer_form.basic_info" becomes
    // "section_basic_info".
    title->setObjectName(QStringLiteral("section_") + titleKey.section('.', 1));
    title->setFont(Theme::font(Theme::kBaseFontPointSize + 1, true));
    title->setStyleSheet(QStringLiteral("color: %1; padding-top: 8px;")
                             .arg((alert ? AppColors::danger : AppColors::primary).name()));
    return title;
}

QWidget* QuickAddCustomerDialog::_card(const QList<QWidget*>& lines) {
    auto* card = new DefCard(lines, AppColors::surface);
    card->setProperty("role", QStringLiteral("card"));
    return card;
}

// Equal stretch gives both sides the same share of the width. The horizontal layout mirrors itself
// in right-to-left languages, so start is the leading side, not always the left.
QWidget* QuickAddCustomerDialog::_row(QWidget* start, QWidget* end) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(start, 1);
    layout->addWidget(end, 1);
    return row;
}

// Builds the six sections from top to bottom and, on the way, sets the widget members that
// _rebuild and _validate use. The widgets made without a parent get one when they are placed in a
// layout or card.
QWidget* QuickAddCustomerDialog::_buildForm() {
    auto* scroll = new QScrollArea(_body);
    scroll->setObjectName(QStringLiteral("quickAddForm"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    Theme::fillBackground(content, AppColors::page);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);

    // These presets differ only in the keyboard type. Designated initialisers must keep the
    // declaration order of FieldOptions: autofocus, keyboard, readOnly, required.
    const FieldOptions text;
    const FieldOptions phone{.keyboard = TextInputType::phone()};
    const FieldOptions decimal{.keyboard = TextInputType::number(false, true)};
    const FieldOptions number{.keyboard = TextInputType::number()};
    auto f = [this](const char* key, const char* label, const FieldOptions& options) {
        return _field(QString::fromLatin1(key), QString::fromLatin1(label), options);
    };

    // Basic information, with the required Arabic name and its message.
    auto* nameBox = new QWidget;
    auto* nameLayout = new QVBoxLayout(nameBox);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(2);
    nameLayout->addWidget(f("name_a", "customer_form.arabic_name", {.autofocus = true, .required = true}));
    _nameError = new QLabel(tx(QStringLiteral("field.required")), nameBox);
    _nameError->setObjectName(QStringLiteral("nameRequired"));
    _nameError->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::danger.name()));
    _nameError->setFont(Theme::font(Theme::kBaseFontPointSize - 1));
    // A hidden widget takes no room in the layout, so the message leaves no gap until _validate
    // shows it.
    _nameError->hide();
    nameLayout->addWidget(_nameError);

    column->addWidget(_sectionHeader(QStringLiteral("customer_form.basic_info"), false));
    column->addWidget(_card({f("code", "field.account_code", {.readOnly = true}), nameBox,
                             f("name_e", "customer_form.english_name", text),
                             f("masool", "customer_form.responsible", text)}));

    column->addWidget(_sectionHeader(QStringLiteral("customer_form.contact_info"), false));
    column->addWidget(_card({
        _row(f("mobile_phone1", "customer_form.mobile", phone), f("mobile_phone2", "customer_form.mobile2", phone)),
        _row(f("work_phone1", "customer_form.work_phone", phone), f("work_phone2", "customer_form.work_phone2", phone)),
        f("home_phone", "customer_form.home_phone", phone),
        _row(f("fax", "customer_form.fax", phone),
             f("email", "customer_form.email", {.keyboard = TextInputType::emailAddress()})),
    }));

    column->addWidget(_sectionHeader(QStringLiteral("customer_form.financial_info"), false));
    column->addWidget(_card({
        _row(f("had_eetman", "customer_form.credit_limit", decimal),
             f("had_eetman_riyal", "customer_form.credit_limit_riyal", decimal)),
        _row(f("discount_percentage", "customer_form.discount", decimal),
             f("tax_percentage", "customer_form.tax_rate", decimal)),
    }));

    // The identity type: the shared picker over the three fixed words.
    _idTypeModel = new DropdownModel(this);
    QList<DropdownItem> items;
    // The stored word goes in as the item key, so what picked hands back can be sent unchanged.
    for (const IdType& type : idTypes()) items << DropdownItem{type.value, tx(QString::fromLatin1(type.labelKey)), {}, {}};
    _idTypeModel->setItems(items);
    _idTypePicker = new SearchableDropdown(_idTypeModel);
    _idTypePicker->setObjectName(QStringLiteral("idTypePicker"));
    _idTypePicker->setHint(tx(QStringLiteral("customer_form.id_type")));
    // Nothing in this class resets _idType, so a chosen type can be changed but not taken back,
    // and isUntouched stays false from then on.
    _idTypePicker->setClearable(false);
    // The choice is stored first, and _rebuild then sets the picker from _idType, which keeps the
    // member as the one source of the value.
    connect(_idTypePicker, &SearchableDropdown::picked, this, [this](const QString& key) {
        _idType = key;
        _rebuild();
    });
    auto* idTypeBox = new QWidget;
    auto* idTypeLayout = new QVBoxLayout(idTypeBox);
    idTypeLayout->setContentsMargins(0, 0, 0, 0);
    idTypeLayout->setSpacing(2);
    auto* idTypeLabel = new QLabel(tx(QStringLiteral("customer_form.id_type")), idTypeBox);
    idTypeLabel->setFont(Theme::font(Theme::kBaseFontPointSize - 1));
    idTypeLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    idTypeLayout->addWidget(idTypeLabel);
    idTypeLayout->addWidget(_idTypePicker);

    column->addWidget(_sectionHeader(QStringLiteral("customer_form.address_identity"), false));
    column->addWidget(_card({
        _row(f("country", "customer_form.country", text), f("address", "customer_form.address", text)),
        _row(f("commercial_register_num", "customer_form.commercial_register", text),
             f("license_number", "customer_form.license_number", text)),
        _row(idTypeBox, f("id_number", "customer_form.id_number", text)),
    }));

    column->addWidget(_sectionHeader(QStringLiteral("customer_form.zatca_data"), true));
    column->addWidget(_card({
        _row(f("street_name", "customer_form.street_name", text),
             f("building_number", "customer_form.building_number", text)),
        _row(f("city_subdivision_name", "customer_form.district", text), f("city_name", "customer_form.city", text)),
        _row(f("postal_zone", "customer_form.postal_code", number),
             f("country_subentity", "customer_form.province", text)),
    }));

    column->addWidget(_sectionHeader(QStringLiteral("customer_form.tax_info"), false));
    column->addWidget(_card({f("tax_number", "customer_form.tax_number", number)}));

    _saveButton = new QPushButton(tx(QStringLiteral("button.save")), content);
    _saveButton->setObjectName(QStringLiteral("saveButton"));
    Theme::setRole(_saveButton, "filled");
    _saveButton->setFont(Theme::font(Theme::kBaseFontPointSize, true));
    _saveButton->setMinimumHeight(46);
    _saveButton->setCursor(Qt::PointingHandCursor);
    // The layout centres the spinner on the button. _rebuild clears the button's text while
    // saving, so the two never overlap.
    auto* saveLayout = new QHBoxLayout(_saveButton);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    _saveSpinner = new ProgressSpinner(20, _saveButton, Qt::white);
    _saveSpinner->setObjectName(QStringLiteral("saveSpinner"));
    _saveSpinner->hide();
    saveLayout->addWidget(_saveSpinner, 0, Qt::AlignCenter);
    connect(_saveButton, &QPushButton::clicked, this, &QuickAddCustomerDialog::_save);
    column->addSpacing(6);
    column->addWidget(_saveButton);
    column->addStretch(1);
    // The content gets its layout before it is handed over, as QScrollArea needs; the scroll area
    // then owns it.
    scroll->setWidget(content);
    return scroll;
}

// An unknown key gives nullptr, and so does "id_type", which has a picker instead of a text field.
CustomFormInput* QuickAddCustomerDialog::field(const QString& key) const { return _fields.value(key); }

// The code is left out because the server fills it in, not the user. Texts are not trimmed here,
// so a single space already counts as typed although it would not be sent.
bool QuickAddCustomerDialog::isUntouched() const {
    if (_idType) return false;
    for (auto it = _controllers.begin(); it != _controllers.end(); ++it)
        if (it.key() != QLatin1String("code") && !it.value()->text().isEmpty()) return false;
    return true;
}

// Empty details are left out instead of being sent as empty texts: a fax of " 123 " is sent as
// "123", and one of only blanks gives no "fax" key at all.
Json QuickAddCustomerDialog::detailsMap() const {
    Json details = Json::object();
    for (const QString& key : detailKeys()) {
        // "id_type" has no controller, so it must be dealt with before the lookup below, which
        // would give a null pointer for it.
        if (key == QLatin1String("id_type")) {
            if (_idType) details["id_type"] = json::utf8(*_idType);
            continue;
        }
        const QString value = _controllers.value(key)->text().trimmed();
        if (!value.isEmpty()) details[json::utf8(key)] = json::utf8(value);
    }
    return details;
}

// Brings the widgets in line with the state members; call it after changing any of them. It can be
// repeated freely, as only the first showing of the form moves the focus.
void QuickAddCustomerDialog::_rebuild() {
    if (_loading) _body->setCurrentIndex(QuickAddLoadingPage);
    else if (!_error || _parentId) _body->setCurrentIndex(QuickAddFormPage);
    else _body->setCurrentIndex(QuickAddErrorPage);
    _errorText->setText(_error.value_or(QString()));
    _saveButton->setEnabled(!_saving);
    _saveButton->setText(_saving ? QString() : tx(QStringLiteral("button.save")));
    _saveSpinner->setVisible(_saving);
    _idTypePicker->setCurrentKey(_idType.value_or(QString()));
    // Without _formShown, picking an identity type or a failed save would pull the focus back to
    // the name.
    if (_body->currentIndex() == QuickAddFormPage && !_formShown) {
        // The Arabic name takes the focus when the form first shows.
        _formShown = true;
        if (CustomFormInput* name = _fields.value(QStringLiteral("name_a"))) name->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

void QuickAddCustomerDialog::_loadInit() {
    // The callback uses this, so it is tied to the page's lifetime: the user may leave before the
    // answer comes.
    thenWhileAlive(this, _service->init(_branchId, _isSupplier), [this](const ResultMap& map) { _onInit(map); });
}

// Handles the init answer. The form opens only when the status is a success and both parent_id and
// level_num are whole numbers; otherwise _error is set and _parentId is left empty, which leads
// _rebuild to the error page.
void QuickAddCustomerDialog::_onInit(const ResultMap& map) {
    _loading = false;
    if (initSucceeded(map)) {
        _controllers.value(QStringLiteral("code"))->setText(textOf(map.value(QStringLiteral("code"))));
        _parentId = wholeNumber(map.value(QStringLiteral("parent_id")));
        _levelNum = wholeNumber(map.value(QStringLiteral("level_num")));
        if (!_parentId || !_levelNum) {
            // Without its place in the chart of accounts nothing could be saved: say so as a failed init does.
            QString message = textOf(map.value(QStringLiteral("msg")));
            if (message.isEmpty()) message = textOf(map.value(QStringLiteral("message")));
            _error = message.isEmpty() ? failure::kAccountError : message;
            // _rebuild takes a known parent id as leave to show the form. With parent_id 15 and no
            // level_num, keeping the 15 would open a form whose save always stops at the missing
            // level.
            _parentId.reset();
        }
    } else {
        const QString message = textOf(map.value(QStringLiteral("msg")));
        _error = message.isEmpty() ? failure::kAccountError : message;
    }
    _rebuild();
}

// A name of only blanks fails. The check runs on a save, not while typing, so a shown message
// stays until the next attempt.
bool QuickAddCustomerDialog::_validate() {
    const bool nameOk = !_controllers.value(QStringLiteral("name_a"))->text().trimmed().isEmpty();
    _nameError->setVisible(!nameOk);
    return nameOk;
}

void QuickAddCustomerDialog::_save() {
    // Keeps a second store from starting while one is running, which could create the account
    // twice.
    if (_saving || _loading) return;
    // _validate comes first so that its message is updated on each attempt. Past this line both
    // optionals hold a value and can be dereferenced below.
    if (!_validate() || !_parentId || !_levelNum) return;
    // Set before _rebuild, which then disables the button and shows the spinner.
    _saving = true;
    _rebuild();
    QuickAddCustomerService::StoreArgs args;
    args.code = _controllers.value(QStringLiteral("code"))->text().trimmed();
    args.isSupplier = _isSupplier;
    args.jsonArr = detailsMap();
    args.levelNum = *_levelNum;
    args.nameA = _controllers.value(QStringLiteral("name_a"))->text().trimmed();
    args.nameE = _controllers.value(QStringLiteral("name_e"))->text().trimmed();
    args.parentId = *_parentId;
    args.taxNumber = _controllers.value(QStringLiteral("tax_number"))->text().trimmed();
    thenWhileAlive(this, _service->store(args), [this](const ResultMap& map) { _onStored(map); });
}

// Closes only when the result is ok and also carries an AccountGuide. Anything else ends the
// saving state, so that the user can correct the form and try again.
void QuickAddCustomerDialog::_onStored(const ResultMap& map) {
    if (result::ok(map)) {
        const QVariant account = map.value(QStringLiteral("accountGuide"));
        if (account.canConvert<AccountGuide>()) {
            // _saving stays true on this path, so the button is not enabled again before the page
            // goes.
            _close(account.value<AccountGuide>());
            return;
        }
    }
    _saving = false;
    const QVariant msg = map.value(QStringLiteral("msg"));
    // An answer without "msg" clears an earlier error, and no snack bar is shown.
    _error = msg.isValid() ? std::optional<QString>(textOf(msg)) : std::nullopt;
    _rebuild();
    if (_error) SnackBar::show(this, *_error, ToastKind::Error);
}

// The one way out for the back button, Escape and a finished save. The flag keeps finished to a
// single emission, for example when a store answer arrives after the user has left but before the
// page is deleted.
void QuickAddCustomerDialog::_close(const std::optional<AccountGuide>& account) {
    if (_finished) return;
    _finished = true;
    hide();
    emit finished(account);
    // Deletion waits for the event loop because this can run inside a signal or key event of the
    // page or one of its children, which must outlive the handler.
    deleteLater();
}

void QuickAddCustomerDialog::keyPressEvent(QKeyEvent* event) {
    // Escape never drops a typed form: it leaves only while nothing is typed.
    if (event->key() == Qt::Key_Escape) {
        // Still leaves after init has filled in the code, since isUntouched skips that field.
        if (isUntouched()) _close(std::nullopt);
        // Accepted even when the page stays open, so that Escape does not travel on to the parent
        // widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Keeps the page as large as its parent. It takes effect only while the page is installed as an
// event filter on that parent, and it passes the resize on, so the parent still handles it.
bool QuickAddCustomerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
