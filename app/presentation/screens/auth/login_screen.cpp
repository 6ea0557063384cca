/*
 * Lays out a centred, scrollable sign-in form and drives it from the state of a UserCubit. The
 * button, or Return in the password field, runs submit, which stops while a login is loading,
 * marks blank fields and otherwise hands the texts to the cubit. The cubit's states come back
 * through a listener that swaps the button for a ring, shows an error or sends the navigator to
 * the home route. Labels and hints get their wording in retranslate, at the end of construction
 * and again when the locale changes.
 */
#include "presentation/screens/auth/login_screen.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "business_logic/cubit/user/user_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "platform/settings.h"
#include "platform/url_opener.h"
#include "presentation/screens/centered_column.h"
#include "widgets/form/line_edit_direction.h"
#include "widgets/loading/progress_spinner.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/app_icon.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kFormMaxWidth = 440;

QFrame* hairline(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppColors::divider.name()));
    return line;
}

// White space alone counts as blank. The trimming serves this test and nothing else: " a" passes
// and is later sent with its space.
bool blank(const QString& text) { return text.trimmed().isEmpty(); }
}  // namespace

LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent), _userCubit(di::sl().get<UserCubit>()) {
    setObjectName(QStringLiteral("LoginScreen"));
    Theme::fillBackground(this, AppColors::page);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // The page grows to fill the viewport, which gives the stretches above and below the form room
    // to centre it. When the window is too low for the form, the page scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("loginPage"));
    scroll->setWidget(page);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(24, 24, 24, 24);
    pageLayout->addStretch(1);

    auto* column = new QWidget(page);
    column->setMaximumWidth(kFormMaxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* form = new QVBoxLayout(column);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);

    auto* icon = new QLabel(column);
    icon->setObjectName(QStringLiteral("loginIcon"));
    icon->setPixmap(AppIcon::pixmap(96));
    icon->setAlignment(Qt::AlignCenter);
    form->addWidget(icon);
    form->addSpacing(16);
    _appName = new QLabel(column);
    _appName->setObjectName(QStringLiteral("appName"));
    _appName->setFont(Theme::font(20, true));
    _appName->setAlignment(Qt::AlignCenter);
    _appName->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::primary.name()));
    _welcome = new QLabel(column);
    _welcome->setObjectName(QStringLiteral("welcomeBack"));
    _welcome->setFont(Theme::font(11.5));
    _welcome->setAlignment(Qt::AlignCenter);
    _welcome->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    form->addWidget(_appName);
    form->addSpacing(4);
    form->addWidget(_welcome);
    form->addSpacing(28);

    // The grouped box of the three fields.
    auto* box = new QFrame(column);
    box->setObjectName(QStringLiteral("loginFields"));
    // The rule names this one frame. QLabel is a QFrame as well, so a bare QFrame rule would draw
    // the border round the labels inside the box too.
    box->setStyleSheet(QStringLiteral("QFrame#loginFields { background: %1; border: 1px solid %2; border-radius: 14px; }")
                           .arg(AppColors::surface.name(), AppColors::divider.name()));
    auto* fields = new QVBoxLayout(box);
    fields->setContentsMargins(0, 4, 0, 4);
    fields->setSpacing(0);

    // Made ahead of the fields because the password's row takes it as its trailing button. Its
    // icon comes later, from setObscurePassword.
    _eye = new QToolButton(box);
    _eye->setObjectName(QStringLiteral("passwordToggle"));
    _eye->setAutoRaise(true);
    _eye->setCursor(Qt::PointingHandCursor);
    _eye->setIconSize(QSize(20, 20));
    // Clicking the eye leaves the cursor in the password field, and Tab passes over it.
    _eye->setFocusPolicy(Qt::NoFocus);

    // Each call fills its GroupedField with the widgets it makes. The connections, the tab order
    // and setObscurePassword below use those pointers, so they have to come after these calls.
    fields->addWidget(buildGroupedField(_userCode, QStringLiteral("userCodeField"), QStringLiteral("field.user_code"),
                                        QStringLiteral("person_outline"), Qt::ImhNone));
    fields->addWidget(hairline(box));
    fields->addWidget(buildGroupedField(_tenant, QStringLiteral("tenantField"), QStringLiteral("field.tenant_name"),
                                        QStringLiteral("business"),
                                        Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText));
    fields->addWidget(hairline(box));
    fields->addWidget(buildGroupedField(_password, QStringLiteral("passwordField"), QStringLiteral("field.password"),
                                        QStringLiteral("lock_outline"), Qt::ImhNone, _eye));
    _userCode.edit->setInputMethodHints(Qt::ImhNone);  // sentences capitalised, suggestions on
    setObscurePassword(true);
    form->addWidget(box);
    form->addSpacing(24);

    // The submit area: the button, or a small ring while a sign-in is under way.
    _submitArea = new QStackedWidget(column);
    _submitArea->setObjectName(QStringLiteral("submitArea"));
    // A fixed height keeps the rest of the form still when the button and the ring change places.
    _submitArea->setFixedHeight(50);
    _signIn = new QPushButton(_submitArea);
    _signIn->setObjectName(QStringLiteral("signInButton"));
    Theme::setRole(_signIn, "filled");
    _signIn->setFont(Theme::font(12, true));
    _signIn->setCursor(Qt::PointingHandCursor);
    auto* ringBox = new QWidget(_submitArea);
    ringBox->setObjectName(QStringLiteral("signInProgress"));
    auto* ringLayout = new QHBoxLayout(ringBox);
    ringLayout->addWidget(new ProgressSpinner(28, ringBox, AppColors::primary), 0, Qt::AlignCenter);
    // The order sets the page numbers showSubmitArea relies on: the button is page 0, the ring
    // page 1.
    _submitArea->addWidget(_signIn);
    _submitArea->addWidget(ringBox);
    form->addWidget(_submitArea);
    form->addSpacing(20);

    auto* contactRow = new QHBoxLayout;
    contactRow->setSpacing(4);
    contactRow->addStretch(1);
    _noAccount = new QLabel(column);
    _noAccount->setObjectName(QStringLiteral("noAccount"));
    _noAccount->setFont(Theme::font(10.5));
    _noAccount->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    _contact = new QPushButton(column);
    _contact->setObjectName(QStringLiteral("contactLink"));
    _contact->setFlat(true);
    _contact->setCursor(Qt::PointingHandCursor);
    QFont linkFont = Theme::font(10.5, true);
    linkFont.setUnderline(true);
    _contact->setFont(linkFont);
    _contact->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px; }").arg(AppColors::primary.name()));
    contactRow->addWidget(_noAccount);
    contactRow->addWidget(_contact);
    contactRow->addStretch(1);
    form->addLayout(contactRow);

    addCenteredColumn(pageLayout, column, kFormMaxWidth);
    pageLayout->addStretch(1);

    // Keyboard flow: each field's action key moves on; the password's submits.
    connect(_userCode.edit, &QLineEdit::returnPressed, _tenant.edit, qOverload<>(&QWidget::setFocus));
    connect(_tenant.edit, &QLineEdit::returnPressed, _password.edit, qOverload<>(&QWidget::setFocus));
    connect(_password.edit, &QLineEdit::returnPressed, this, &LoginScreen::submit);
    connect(_signIn, &QPushButton::clicked, this, &LoginScreen::submit);
    connect(_eye, &QToolButton::clicked, this, [this] { setObscurePassword(!_obscurePassword); });
    connect(_contact, &QPushButton::clicked, this, [] {
        const QUrl url(Settings::contactUrl());
        // A contact address that is not an https link with a host makes the click do nothing.
        if (UrlOpener::canOpen(url)) UrlOpener::open(url);
    });
    // The pairs form a chain, each starting at the widget the one before ended on, so they must
    // stay in this order.
    setTabOrder(_userCode.edit, _tenant.edit);
    setTabOrder(_tenant.edit, _password.edit);
    setTabOrder(_password.edit, _signIn);
    setTabOrder(_signIn, _contact);
    // Giving the screen the focus puts the cursor in the user code field.
    setFocusProxy(_userCode.edit);

    // States other than loading, error and success leave the form as it stands.
    _userCubit.listen(this, [this](const UserCubit::StatePtr& state) {
        if (stateIs<LoginLoading>(state)) {
            showSubmitArea(true);
        } else if (auto error = stateAs<LoginError>(state)) {
            showSubmitArea(false);
            SnackBar::show(this, error->msg);
        } else if (stateIs<LoginSuccess>(state)) {
            showSubmitArea(false);
            // Home is built once this page has gone: the two are never held together.
            if (auto* navigator = Navigator::instance()) navigator->pushNamedAndRemoveAllFirst(QStringLiteral("/"));
        }
    });
    connect(&Localization::instance(), &Localization::localeChanged, this, &LoginScreen::retranslate);
    // A login may already be under way when the screen is built, so the present state is read once
    // here and the ring shows from the start in that case.
    showSubmitArea(stateIs<LoginLoading>(_userCubit.state()));
    retranslate();
}

// Builds one row of the box: a spacer, then icon, text field and optional trailing button, then
// the message line. The cell has no parent until the caller adds it to a layout. The message
// label's object name derives from the field's: "tenantField" gives "tenantFieldError".
QWidget* LoginScreen::buildGroupedField(GroupedField& field, const QString& name, const QString& hintKey,
                                        const QString& icon, Qt::InputMethodHints keyboard, QToolButton* trailing) {
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(14, 2, 10, 2);
    column->setSpacing(0);
    // The line of the message below the text is matched by a space as high above it, so that the
    // text stands halfway down its part of the box.
    auto* above = new QWidget(cell);
    column->addWidget(above);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    field.icon = MaterialIcons::label(icon, 20, AppColors::textMuted, cell);
    field.edit = new QLineEdit(cell);
    field.edit->setObjectName(name);
    field.edit->setFrame(false);
    field.edit->setInputMethodHints(keyboard);
    field.edit->setFont(Theme::font(11.5));
    field.edit->setMinimumHeight(36);
    followLayoutDirection(field.edit);
    field.edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
    field.hintKey = hintKey;
    row->addWidget(field.icon);
    row->addWidget(field.edit, 1);
    if (trailing) row->addWidget(trailing);
    column->addLayout(row);
    field.error = new QLabel(cell);
    field.error->setObjectName(name + QStringLiteral("Error"));
    field.error->setFont(Theme::font(9.5));
    field.error->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::danger.name()));
    // The message's line is kept while it is hidden, so that the form does not move when a
    // message appears.
    field.error->setFixedHeight(QFontMetrics(field.error->font()).height());
    above->setFixedHeight(field.error->height());
    // sizePolicy() returns a copy, so the changed policy has to be set back on the label.
    QSizePolicy keep = field.error->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    field.error->setSizePolicy(keep);
    field.error->hide();
    auto* errorRow = new QHBoxLayout;
    // 30 is the icon size of 20 plus the row spacing of 10.
    errorRow->addSpacing(30);  // under the text, past the icon
    errorRow->addWidget(field.error, 1);
    column->addLayout(errorRow);
    return cell;
}

// Sets the echo mode and the eye's icon together so that they cannot disagree. The icon tells the
// present state, not what a click would do: visibility_off while the text is masked.
void LoginScreen::setObscurePassword(bool obscure) {
    _obscurePassword = obscure;
    _password.edit->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
    _eye->setIcon(MaterialIcons::icon(obscure ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                      AppColors::textMuted));
}

// Goes through all three fields instead of stopping at the first blank one, so each blank field
// gets its message and each filled one loses an old message. With user code "u1", tenant " " and
// an empty password, the last two are marked and the result is false.
bool LoginScreen::validate() {
    bool valid = true;
    for (GroupedField* field : {&_userCode, &_tenant, &_password}) {
        const bool invalid = blank(field->edit->text());
        field->error->setVisible(invalid);
        field->error->setText(invalid ? tx(QStringLiteral("field.required")) : QString());
        valid = valid && !invalid;
    }
    return valid;
}

void LoginScreen::submit() {
    // The ring hides the button during a login, but Return in the password field still leads here;
    // without this test it would start a second login.
    if (stateIs<LoginLoading>(_userCubit.state())) return;
    if (!validate()) return;
    // The three texts are sent exactly as typed.
    _userCubit.login(_password.edit->text(), _tenant.edit->text(), _userCode.edit->text());
}

void LoginScreen::showSubmitArea(bool loading) {
    QWidget* next = _submitArea->widget(loading ? 1 : 0);
    // A repeated state does not restart the fade, and a freshly built form that is not loading
    // shows its button without one.
    if (_submitArea->currentWidget() == next) return;
    _submitArea->setCurrentWidget(next);
    auto* effect = new QGraphicsOpacityEffect(next);
    next->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", next);
    fade->setDuration(200);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The page owns its effect, and setting nullptr deletes it. After the fade the page is painted
    // directly again instead of through an effect at full opacity.
    connect(fade, &QPropertyAnimation::finished, next, [next] { next->setGraphicsEffect(nullptr); });
    // The animation deletes itself once it stops, so no pointer to it is kept.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Labels and empty parts of the page pass a press up to their parents until it arrives here. The
// text fields and buttons take their own presses, so using them does not clear the focus this way.
void LoginScreen::mousePressEvent(QMouseEvent* event) {
    // A click outside the fields takes the keyboard focus away.
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    QWidget::mousePressEvent(event);
}

void LoginScreen::retranslate() {
    _appName->setText(tx(QStringLiteral("app_name")));
    _welcome->setText(tx(QStringLiteral("welcome_back")));
    for (GroupedField* field : {&_userCode, &_tenant, &_password}) {
        field->edit->setPlaceholderText(tx(field->hintKey));
        // isHidden tells whether the label itself was hidden. isVisible would also be false while
        // the whole screen is out of sight, and a message standing there would keep the old
        // language.
        if (!field->error->isHidden()) field->error->setText(tx(QStringLiteral("field.required")));
    }
    _signIn->setText(tx(QStringLiteral("button.sign_in")));
    _noAccount->setText(tx(QStringLiteral("button.no_account")));
    _contact->setText(tx(QStringLiteral("button.contact_us")));
    _eye->setToolTip(tx(QStringLiteral("field.password")));
}
