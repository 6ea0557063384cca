/*
 * Builds the edit page for one account and carries what was typed to the service. The table in
 * fields() drives everything: the constructor makes one text controller and one start text per
 * entry, then lays the inputs out by section on those same controllers. A save goes from _save()
 * through _validate() and detailsMap() to the service, and _onSaved() either closes the page with
 * the returned account or gives the save button back. Leaving without a save goes through leave(),
 * which asks first when isEdited() finds a difference. Both ways end in _close(), which reports
 * once and then schedules the page's deletion.
 */
#include "presentation/screens/customers/edit_customer_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/continuation.h"
#include "platform/localization.h"
#include "platform/retranslator.h"
#include "presentation/screens/customers/customer_details.h"
#include "widgets/card/def_card.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/dialog/full_page.h"
#include "widgets/frame/app_bar.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/loading/progress_spinner.h"
#include "widgets/theme/theme.h"

namespace {
const QString kNameA = QStringLiteral("name_a");
const QString kNameE = QStringLiteral("name_e");
const QString kTaxNumber = QStringLiteral("tax_number");

}  // namespace

// The table is built on the first call and shared afterwards, so callers may keep references to
// it. The order inside a section is the order on the page. Each key must be unique, because
// controllers, start texts and inputs are stored in hashes under it.
const QList<EditCustomerScreen::FieldSpec>& EditCustomerScreen::fields() {
    const TextInputType text = TextInputType::text();
    const TextInputType phone = TextInputType::phone();
    const TextInputType number = TextInputType::number();
    static const QList<FieldSpec> specs{
        {"name_a", "customer_form.arabic_name", 1, text},
        {"name_e", "customer_form.english_name", 1, text},
        {"masool", "customer_form.responsible", 1, text},
        {"mobile_phone1", "customer_form.mobile", 2, phone},
        {"mobile_phone2", "customer_form.mobile2", 2, phone},
        {"work_phone1", "customer_form.work_phone", 2, phone},
        {"email", "customer_form.email", 2, TextInputType::emailAddress()},
        {"country", "customer_form.country", 3, text},
        {"address", "customer_form.address", 3, text},
        {"commercial_register_num", "customer_form.commercial_register", 3, text},
        {"street_name", "customer_form.street_name", 4, text},
        {"building_number", "customer_form.building_number", 4, text},
        {"city_subdivision_name", "customer_form.district", 4, text},
        {"city_name", "customer_form.city", 4, text},
        {"postal_zone", "customer_form.postal_code", 4, number},
        {"country_subentity", "customer_form.province", 4, text},
        {"tax_number", "customer_form.tax_number", 5, number},
    };
    return specs;
}

// Each key here must also stand in fields(): detailsMap() takes the controller of each one without
// a null check. The names and the tax number are left out because _save() passes them as separate
// arguments.
const QStringList& EditCustomerScreen::sentDetailKeys() {
    static const QStringList keys{"masool",          "mobile_phone1", "mobile_phone2",         "work_phone1",
                                  "email",           "street_name",   "building_number",       "city_subdivision_name",
                                  "city_name",       "postal_zone",   "country_subentity",     "commercial_register_num",
                                  "country",         "address"};
    return keys;
}

Json EditCustomerScreen::_parseDetails(const QString& details) { return customer_details::parse(details); }

QFuture<std::optional<AccountGuide>> EditCustomerScreen::show(QWidget* context, const AccountGuide& account,
                                                              bool isSupplier,
                                                              std::unique_ptr<QuickAddCustomerService> service) {
    // Stays null when the page builder is not run. The future is then returned as it is and no
    // field is asked for the focus.
    EditCustomerScreen* page = nullptr;
    auto future = presentFullPage<AccountGuide, EditCustomerScreen>(context, [&](QWidget* window) {
        return page = new EditCustomerScreen(account, isSupplier, window, std::move(service));
    });
    if (!page) return future;
    if (CustomFormInput* name = page->field(kNameA)) name->lineEdit()->setFocus(Qt::OtherFocusReason);
    return future;
}

// The account is copied, so the caller's object may go away while the page is open. Without a
// service from the caller the page makes its own; either way the page owns it.
EditCustomerScreen::EditCustomerScreen(const AccountGuide& account, bool isSupplier, QWidget* parent,
                                       std::unique_ptr<QuickAddCustomerService> service)
    : QWidget(parent),
      _account(account),
      _isSupplier(isSupplier),
      _details(_parseDetails(account.details)),
      _service(service ? std::move(service) : std::make_unique<QuickAddCustomerService>()) {
    setObjectName(QStringLiteral("editCustomerPage"));
    setAttribute(Qt::WA_StyledBackground);
    Theme::fillBackground(this, AppColors::page);

    // The controllers are filled once, from the account handed in.
    for (const FieldSpec& spec : fields()) {
        // The two names come from the account itself, and the other fields, the tax number
        // included, from the parsed details. The same text goes into the controller and into
        // _startTexts, so a page just opened counts as not edited.
        const QString key = QString::fromLatin1(spec.key);
        QString start;
        if (key == kNameA) start = account.nameA;
        else if (key == kNameE) start = account.nameE;
        else start = customer_details::text(_details, spec.key);
        // The controllers must exist before the section loop below, since _input() looks them up
        // by key.
        _controllers.insert(key, new TextController(start, this));
        _startTexts.insert(key, start);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _texts = new Retranslator(this);
    const QString titleKey = isSupplier ? QStringLiteral("customer_mgmt.edit_supplier") : QStringLiteral("customer_mgmt.edit_customer");
    AppBar* bar = pageAppBar(this, tx(titleKey), [this] { leave(); });
    _texts->text(bar->titleLabel(), titleKey);
    _saveButton = new QPushButton(bar);
    _texts->text(_saveButton, QStringLiteral("button.save"));
    _saveButton->setObjectName(QStringLiteral("saveButton"));
    _saveButton->setFlat(true);
    _saveButton->setCursor(Qt::PointingHandCursor);
    _saveButton->setFont(Theme::font(Theme::kBaseFontPointSize + 1, true));
    _saveButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 14px; }"
                                              "QPushButton:hover { background: %2; border-radius: 6px; }")
                                   .arg(AppColors::primary.name(), AppColors::surfaceMuted.name()));
    connect(_saveButton, &QPushButton::clicked, this, &EditCustomerScreen::_save);
    // Spinner and button share the bar, and _setSaving() shows one of them at a time.
    _saveSpinner = new ProgressSpinner(20, bar, AppColors::primary);
    _saveSpinner->setObjectName(QStringLiteral("saveSpinner"));
    _saveSpinner->hide();
    bar->addAction(_saveSpinner);
    bar->addAction(_saveButton);
    layout->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("editCustomerForm"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    Theme::fillBackground(content, AppColors::page);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);

    static const char* const titles[] = {"customer_form.basic_info", "customer_form.contact_info",
                                         "customer_form.address_identity", "customer_form.zatca_data",
                                         "customer_form.tax_info"};
    // Sections count from 1 and the titles from 0: section 4 takes titles[3],
    // "customer_form.zatca_data", and is the one with a heading in the danger colour. A field
    // whose section lies outside 1 to 5 would get a controller but no input.
    for (int section = 1; section <= 5; ++section) {
        QList<QWidget*> inputs;
        for (const FieldSpec& spec : fields()) {
            if (spec.section != section) continue;
            CustomFormInput* input = _input(spec);
            if (QLatin1String(spec.key) != kNameA) {
                inputs << input;
                continue;
            }
            // The required Arabic name with its message under it.
            auto* box = new QWidget;
            auto* boxLayout = new QVBoxLayout(box);
            boxLayout->setContentsMargins(0, 0, 0, 0);
            boxLayout->setSpacing(2);
            boxLayout->addWidget(input);
            // Made only while the "name_a" field is laid out. _validate() uses this label without
            // a null check, so that field has to stay in the table.
            _nameError = new QLabel(box);
            _texts->text(_nameError, QStringLiteral("field.required"));
            _nameError->setObjectName(QStringLiteral("nameRequired"));
            _nameError->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::danger.name()));
            _nameError->setFont(Theme::font(Theme::kBaseFontPointSize - 1));
            _nameError->hide();
            boxLayout->addWidget(_nameError);
            inputs << box;
        }
        column->addWidget(_section(QString::fromLatin1(titles[section - 1]), inputs,
                                   section == 4 ? &AppColors::danger : nullptr));
    }
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
}

// Each controller is released by hand here, although the page is also its QObject parent.
EditCustomerScreen::~EditCustomerScreen() {
    for (TextController* controller : std::as_const(_controllers)) controller->release();
}

// The object name is built from what follows the first dot of the title key:
// "customer_form.basic_info" gives "section_basic_info". Changing a title key therefore changes
// the name the label is found by.
QWidget* EditCustomerScreen::_section(const QString& titleKey, const QList<QWidget*>& fields, const QColor* headerColor) {
    auto* title = new QLabel;
    _texts->text(title, titleKey);
    title->setObjectName(QStringLiteral("section_") + titleKey.section('.', 1));
    title->setFont(Theme::font(Theme::kBaseFontPointSize + 1, true));
    title->setStyleSheet(QStringLiteral("color: %1;").arg((headerColor ? *headerColor : AppColors::primary).name()));
    QList<QWidget*> lines{title};
    lines += fields;
    auto* card = new DefCard(lines, AppColors::surface);
    card->setProperty("role", QStringLiteral("card"));
    return card;
}

// Binds the input to the controller made earlier for the same key, so saving and the edited check
// read the controllers and never the widgets. The input is also stored for field().
CustomFormInput* EditCustomerScreen::_input(const FieldSpec& spec) {
    const QString key = QString::fromLatin1(spec.key);
    CustomFormInputOptions o;
    o.controller = _controllers.value(key);
    o.label = tx(QString::fromLatin1(spec.labelKey));
    o.keyboardType = spec.keyboard;
    o.textInputAction = TextInputAction::Next;
    auto* input = new CustomFormInput(o);
    input->setObjectName(QStringLiteral("field_") + key);
    // The label key is copied into the callback as a QString, so a later change of language does
    // not depend on the spec passed in.
    _texts->add(input, [input, labelKey = QString::fromLatin1(spec.labelKey)] { input->setLabel(tx(labelKey)); });
    _fields.insert(key, input);
    return input;
}

// Works in two passes: the page's own keys first, then the keys it does not show. The second pass
// skips the page's keys even when their field is empty, so an old value cannot come back. If
// "email" was stored and its field is cleared, the result has no "email" at all, while an unknown
// key such as "credit" is copied over unchanged.
Json EditCustomerScreen::detailsMap() const {
    Json details = Json::object();
    for (const QString& key : sentDetailKeys()) {
        const QString value = _controllers.value(key)->text().trimmed();
        if (!value.isEmpty()) details[json::utf8(key)] = json::utf8(value);
    }
    // What the page does not show goes back as it came, so that a server replacing the details
    // with what it receives keeps a credit limit or an identity number typed in quick add.
    for (auto it = _details.begin(); it != _details.end(); ++it) {
        const QString key = json::qstr(it.key());
        if (key == kTaxNumber || sentDetailKeys().contains(key)) continue;
        details[it.key()] = it.value();
    }
    return details;
}

// A name made only of spaces counts as missing, because the text is trimmed first, just as it is
// for sending. The message is hidden again by the next check that passes, not while typing.
bool EditCustomerScreen::_validate() {
    const bool ok = !_controllers.value(kNameA)->text().trimmed().isEmpty();
    _nameError->setVisible(!ok);
    return ok;
}

void EditCustomerScreen::_setSaving(bool saving) {
    _saving = saving;
    _saveButton->setVisible(!saving);
    _saveButton->setEnabled(!saving);
    _saveSpinner->setVisible(saving);
}

// The _saving test drops a second press while a save is under way, and _onSaved() clears it after
// a failure. The last argument tells the service whether the account came with any details.
void EditCustomerScreen::_save() {
    if (_saving || !_validate()) return;
    _setSaving(true);
    const Json details = detailsMap();
    thenWhileAlive(this,
                   _service->update(_account.id, details, _controllers.value(kNameA)->text().trimmed(),
                                    _controllers.value(kNameE)->text().trimmed(),
                                    _controllers.value(kTaxNumber)->text().trimmed(), !_details.empty()),
                   [this](const ResultMap& map) { _onSaved(map); });
}

// Closing needs both a successful result and a changed account in it. A success without an
// AccountGuide takes the failure path below, so the page stays open with its text instead of
// reporting an account it does not have.
void EditCustomerScreen::_onSaved(const ResultMap& map) {
    if (result::ok(map)) {
        const QVariant account = map.value(QStringLiteral("accountGuide"));
        if (account.canConvert<AccountGuide>()) {
            _close(account.value<AccountGuide>());
            return;
        }
    }
    _setSaving(false);
    const QVariant msg = map.value(QStringLiteral("msg"));
    // Only a real string is shown as the message; a missing or differently typed value gives the
    // general account error.
    SnackBar::show(this, msg.typeId() == QMetaType::QString ? msg.toString() : failure::kAccountError, ToastKind::Error);
}

// Compares the raw texts without trimming, so a single added space already counts as an edit here,
// although a save would trim it away. Typing a change and undoing it by hand counts as unedited.
bool EditCustomerScreen::isEdited() const {
    for (auto it = _controllers.begin(); it != _controllers.end(); ++it)
        if (it.value()->text() != _startTexts.value(it.key())) return true;
    return false;
}

// Does nothing while the discard question is open or after the page has closed, so repeated back
// presses cannot stack up questions. On "no" only _asking is reset and the page stays as it was.
void EditCustomerScreen::leave() {
    if (_asking || _finished) return;
    if (!isEdited()) return _close(std::nullopt);
    // What was typed goes only when the user says so, as on the other screens that hold edits.
    _asking = true;
    thenWhileAlive(this,
                   CustomConfirmationDialog::askDiscardEdits(this),
                   [this](bool yes) {
                       _asking = false;
                       if (yes) _close(std::nullopt);
                   });
}

// The _finished flag makes sure finished is emitted at most once, whichever way the page ends.
// Deletion is deferred because this can run inside a handler of the page's own widgets, which must
// not be destroyed under the running call.
void EditCustomerScreen::_close(const std::optional<AccountGuide>& account) {
    if (_finished) return;
    _finished = true;
    hide();
    emit finished(account);
    deleteLater();
}

// Fits the page to its parent's whole area when the parent's resize passes through this filter.
// The base class gives the answer, so the parent still handles the event itself.
bool EditCustomerScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
