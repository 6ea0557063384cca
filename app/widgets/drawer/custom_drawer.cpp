/*
 * Fills a scrolling side drawer with titled groups of rows, a two-way language switch and a
 * sign-out row, then keeps their texts and states current. The constructor builds it all once and
 * records rows and headings with their translation keys; retranslate goes through those records
 * when the locale changes. Click handlers reach the page through the scaffold key, looking its
 * state up afresh because it may be null. From there a row either pushes a screen or goes through
 * leavePage, which has the scaffold ask before pages are removed. Whether a sign-out is running is
 * read from UserCubit and not stored here.
 */
#include "widgets/drawer/custom_drawer.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "business_logic/cubit/user/user_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "widgets/branch/custom_bottom_sheet.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/drawer/slide_overlay.h"
#include "widgets/loading/progress_spinner.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/app_icon.h"
#include "widgets/theme/theme.h"

namespace {
// The locale is both the code handed to Localization and the end of the button's object name. The
// label is UTF-8 text shown as it stands, in its own language, and is not translated.
struct LangOption {
    const char* locale;
    const char* label;
};
// The order matters: the constructor takes the first button as _arabic and the second as _english,
// and refreshLanguage rounds their outer corners by that order.
constexpr LangOption kLangOptions[] = {{"ar", "العربية"}, {"en", "English"}};

// The label is made without text. The key serves only as its object name here; retranslate sets
// the words from the pair stored in _headings.
QLabel* sectionHeader(QWidget* parent, const QString& key) {
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    label->setFont(Theme::font(10, true));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    label->setContentsMargins(8, 14, 8, 6);
    return label;
}
}  // namespace

// The order of the steps counts: widgets first, then the listeners, then the first refresh, then
// the tab order and key filter. The member pointers have no initial values, so all of them must be
// set before refreshLogout or retranslate runs.
CustomDrawer::CustomDrawer(ScaffoldKeyPtr scaffoldKey, QWidget* parent)
    : QWidget(parent), _scaffoldKey(std::move(scaffoldKey)) {
    setObjectName(QStringLiteral("CustomDrawer"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::surfaceMuted);
    setPalette(pal);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // The list follows the drawer's width, and with the horizontal bar off a long title wraps
    // within its row instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);  // the keyboard starts on the first row
    outer->addWidget(scroll);
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("drawerList"));
    list->setAutoFillBackground(true);
    list->setPalette(pal);
    scroll->setWidget(list);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(12, 16, 12, 16);
    column->setSpacing(0);

    // Head: the icon, the application's name and its subtitle, both in the interface language.
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* icon = new QLabel(list);
    icon->setObjectName(QStringLiteral("drawerIcon"));
    icon->setPixmap(AppIcon::pixmap(52));
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    _appName = new QLabel(list);
    _appName->setObjectName(QStringLiteral("drawerAppName"));
    _appName->setFont(Theme::font(14, true));
    _appName->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::primary.name()));
    auto* subtitle = _subtitle = new QLabel(list);
    subtitle->setObjectName(QStringLiteral("drawerSubtitle"));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    // Equal stretches above and below centre the two lines against the 52px icon.
    names->addStretch(1);
    names->addWidget(_appName);
    names->addWidget(subtitle);
    names->addStretch(1);
    head->addWidget(icon);
    head->addLayout(names, 1);
    column->addLayout(head);
    column->addSpacing(6);

    // Adds a heading and a card below what the column already holds, so the order of calls is the
    // order on screen. Keep it the same as the order in which rows enter _rows, since the tab
    // order is taken from there.
    auto addSection = [&](const QString& headingKey, const QList<QWidget*>& rows) {
        QLabel* heading = sectionHeader(list, headingKey);
        _headings.append({heading, headingKey});
        column->addWidget(heading);
        column->addWidget(groupCard(rows, list));
    };

    QList<QWidget*> navigation;
    FeatureRow* home = addRow(navigation, QStringLiteral("drawer.home"), QStringLiteral("/"));
    addRow(navigation, QStringLiteral("drawer.sales_invoice"), QStringLiteral("/sales-screen"));
    addRow(navigation, QStringLiteral("drawer.sales_back_invoice"), QStringLiteral("/sales-back-screen"));
    addRow(navigation, QStringLiteral("drawer.selling_calibration_invoice"), QStringLiteral("/selling-calibration-screen"));
    addRow(navigation, QStringLiteral("drawer.purchase_invoice"), QStringLiteral("/purchases-screen"));
    addRow(navigation, QStringLiteral("drawer.purchases_back_invoice"), QStringLiteral("/purchases-back-screen"));
    addRow(navigation, QStringLiteral("drawer.buying_calibration_invoice"), QStringLiteral("/buying-calibration-screen"));
    addRow(navigation, QStringLiteral("drawer.goldlock"), QStringLiteral("/goldlock-screen"));
    addRow(navigation, QStringLiteral("drawer.receipt_voucher"), QStringLiteral("/sanad-kabd-screen"));
    addRow(navigation, QStringLiteral("drawer.payment_voucher"), QStringLiteral("/sanad-sarf-screen"));
    addRow(navigation, QStringLiteral("drawer.account_statement"), QStringLiteral("/kashf-hesab-screen"));
    addRow(navigation, QStringLiteral("drawer.balance_inquiry"), QStringLiteral("/balance-inquiry-screen"));
    addRow(navigation, QStringLiteral("drawer.value_added_tax"), QStringLiteral("/value-added-tax-screen"));
    addSection(QStringLiteral("drawer.navigation"), navigation);
    // Home leaves only a fresh home page on the stack; the drawer goes with the page.
    disconnect(home, &FeatureRow::clicked, nullptr, nullptr);
    // addRow has already tied this click to open("/"), which would push another home page over the
    // current one. That connection is dropped just above, before this one is made, because the
    // disconnect removes every receiver of the signal.
    connect(home, &FeatureRow::clicked, this, [this] {
        leavePage([] {
            if (auto* navigator = Navigator::instance())
                navigator->pushNamedAndRemoveUntil(QStringLiteral("/"), [](const RouteSettings&) { return false; });
        });
    });

    QList<QWidget*> parties;
    addRow(parties, QStringLiteral("drawer.customers"), QStringLiteral("/customers-screen"));
    addRow(parties, QStringLiteral("drawer.suppliers"), QStringLiteral("/suppliers-screen"));
    addSection(QStringLiteral("drawer.parties"), parties);

    QList<QWidget*> reports;
    addRow(reports, QStringLiteral("drawer.sales_report"), QStringLiteral("/sales-report-screen"));
    addRow(reports, QStringLiteral("drawer.sales_back_report"), QStringLiteral("/sales-back-report-screen"));
    addRow(reports, QStringLiteral("drawer.purchases_report"), QStringLiteral("/purchases-report-screen"));
    addRow(reports, QStringLiteral("drawer.purchases_back_report"), QStringLiteral("/purchases-back-report-screen"));
    addRow(reports, QStringLiteral("drawer.sales_details_report"), QStringLiteral("/sales-details-report-screen"));
    addRow(reports, QStringLiteral("drawer.purchases_details_report"), QStringLiteral("/purchases-details-report-screen"));
    addSection(QStringLiteral("drawer.reports"), reports);

    // Settings: the branch chooser and the language switch.
    auto* branches = new FeatureRow(QStringLiteral("apartment"), AppColors::primary, list);
    branches->setObjectName(QStringLiteral("drawer.branches"));
    // This row has no route and so does not come from addRow. It must be recorded by hand, or it
    // would get neither a title nor a place in the tab order.
    _rows.append({branches, QStringLiteral("drawer.branches")});
    // Captures the key and not the drawer, and fetches the scaffold before closing, so nothing
    // here depends on the drawer once closeDrawer has run. The sheet is laid over the scaffold for
    // the same reason.
    connect(branches, &FeatureRow::clicked, this, [key = _scaffoldKey] {
        Scaffold* scaffold = key->currentState();
        if (!scaffold) return;
        scaffold->closeDrawer();
        openBottomSheet(scaffold);
    });

    auto* language = new QWidget(list);
    language->setObjectName(QStringLiteral("languageSwitcher"));
    auto* languageRow = new QHBoxLayout(language);
    // Margins and spacing of 14 with a 40px tile repeat FeatureRow's kPadding, kGap and kTile, so
    // the globe and the segments line up with the icons and titles of the rows. Change them
    // together.
    languageRow->setContentsMargins(14, 8, 14, 8);
    languageRow->setSpacing(14);
    auto* globe = new QLabel(language);
    globe->setFixedSize(40, 40);
    globe->setAlignment(Qt::AlignCenter);
    QColor globeTint = AppColors::info;
    QColor globeFaint = globeTint;
    globeFaint.setAlpha(30);
    // The plain colour name drops the alpha, so HexArgb is needed: an alpha of 30 is written as
    // the leading 1e, about 12 percent of the tint.
    globe->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(globeFaint.name(QColor::HexArgb)));
    globe->setPixmap(MaterialIcons::pixmap(QStringLiteral("language"), 22, globeTint));
    languageRow->addWidget(globe);
    auto* segments = new QWidget(language);
    segments->setObjectName(QStringLiteral("languageSegments"));
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    auto* group = new QButtonGroup(segments);
    group->setExclusive(true);
    QList<QPushButton*> buttons;
    for (const LangOption& option : kLangOptions) {
        auto* button = new QPushButton(QString::fromUtf8(option.label), segments);
        button->setObjectName(QStringLiteral("language_") + QString::fromLatin1(option.locale));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(Theme::font(10, true));
        button->setMinimumHeight(34);
        const QString locale = QString::fromLatin1(option.locale);
        // Choosing the current language skips setLocale but still refreshes, so the checked
        // segment follows the locale really in force and not merely the last click.
        connect(button, &QPushButton::clicked, this, [this, locale] {
            if (Localization::instance().locale() != locale) Localization::instance().setLocale(locale);
            refreshLanguage();
        });
        group->addButton(button);
        segmentRow->addWidget(button, 1);
        buttons.append(button);
    }
    _arabic = buttons[0];
    _english = buttons[1];
    languageRow->addWidget(segments, 1);
    addSection(QStringLiteral("drawer.settings"), {branches, language});

    // Sign-out: the row, or a small red ring while the sign-out is under way.
    column->addSpacing(14);
    _logoutArea = new QStackedWidget(list);
    _logoutArea->setObjectName(QStringLiteral("logoutArea"));
    _logout = new FeatureRow(QStringLiteral("logout"), AppColors::danger, _logoutArea);
    _logout->setObjectName(QStringLiteral("drawer.logout"));
    _logout->setChevron(false);
    _logout->setTitleColor(AppColors::danger);
    _rows.append({_logout, QStringLiteral("drawer.logout")});
    auto* ringBox = new QWidget(_logoutArea);
    ringBox->setObjectName(QStringLiteral("logoutProgress"));
    auto* ringLayout = new QHBoxLayout(ringBox);
    ringLayout->addWidget(new ProgressSpinner(22, ringBox, AppColors::danger), 0, Qt::AlignCenter);
    // The order fixes the indexes refreshLogout uses: 0 is the row, 1 the ring.
    _logoutArea->addWidget(_logout);
    _logoutArea->addWidget(ringBox);
    column->addWidget(groupCard({_logoutArea}, list));
    column->addStretch(1);

    // Sign-out leaves every page too: typed edits are asked about first (the drawer closes for the
    // question); without them the drawer stays and shows the ring.
    connect(_logout, &FeatureRow::clicked, this, [this] {
        // Captures nothing, so it can still run when leavePage calls it after the drawer has
        // closed.
        auto logout = [] { di::sl().get<UserCubit>().logout(); };
        Scaffold* scaffold = _scaffoldKey->currentState();
        // Without a scaffold there is nobody to ask, and sign-out starts at once, as it does when
        // no edits are typed.
        if (scaffold && scaffold->hasTypedEdits(Scaffold::Leaving::AllPages)) leavePage(logout);
        else logout();
    });

    auto& userCubit = di::sl().get<UserCubit>();
    userCubit.listen(this, [this](const UserCubit::StatePtr& state) {
        refreshLogout();
        // The application returns to the login screen on LogoutSuccess and shows the message of
        // LogoutError; the drawer only closes itself after a failure.
        if (stateIs<LogoutError>(state)) {
            if (Scaffold* scaffold = _scaffoldKey->currentState()) scaffold->closeDrawer();
        }
    });
    connect(&Localization::instance(), &Localization::localeChanged, this, &CustomDrawer::retranslate);
    // The connections above report later changes; these two calls set the starting state. A drawer
    // opened while a sign-out is running thus shows the ring straight away.
    refreshLogout();
    retranslate();
    // The keyboard walks the drawer as it reads: the rows, the language segments, sign-out.
    QList<QWidget*> order;
    // Sign-out is already in _rows, but the language segments are not. It is held back here so
    // that they can go in before it.
    for (const Row& row : _rows)
        if (row.widget != _logout) order << row.widget;
    order << _arabic << _english << _logout;
    // Each call links one neighbour to the next: with stops A, B and C the calls are A to B, then
    // B to C.
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    // Only buttons that exist at this point get the filter, so this stays last. A button added
    // later would not answer to Up, Down and Enter as the others do.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) button->installEventFilter(this);
}

// Creates a row whose icon and tint come from its route; a route missing from the style table gets
// the fallback look. The row goes into two lists: rows, for the caller's card, and _rows, for
// titles and tab order. It stays untitled until retranslate, and is returned so that the caller
// can rewire it, as Home does.
FeatureRow* CustomDrawer::addRow(QList<QWidget*>& rows, const QString& titleKey, const QString& route) {
    const FeatureStyle style = features::styleFor(route);
    auto* row = new FeatureRow(style.icon, style.tint, this);
    row->setObjectName(titleKey);
    connect(row, &FeatureRow::clicked, this, [this, route] { open(route); });
    _rows.append({row, titleKey});
    rows.append(row);
    return row;
}

// The scaffold and the navigator are checked separately: with no scaffold the screen is still
// pushed, and with no navigator the drawer just closes.
void CustomDrawer::open(const QString& route) {
    // The screen is pushed over the page, which stays underneath with everything typed in it: it
    // is not left, so nothing is asked. A route whose screen does not exist yet opens nothing.
    if (Scaffold* scaffold = _scaffoldKey->currentState()) scaffold->closeDrawer();
    if (auto* navigator = Navigator::instance()) navigator->pushNamed(route);
}

// With no scaffold there is no guard, and go runs at once. Otherwise go is handed on and may run
// later, so it must not capture the drawer; both callers pass functions that capture nothing.
// After closeDrawer only the local pointer and the argument are used.
void CustomDrawer::leavePage(std::function<void()> go) {
    Scaffold* scaffold = _scaffoldKey->currentState();
    if (!scaffold) return go();
    scaffold->closeDrawer();
    // Home and sign-out remove every page: typed edits in any of them are asked about first.
    scaffold->whenMayLeave(std::move(go), {}, Scaffold::Leaving::AllPages);
}

// Sees the keys of the drawer's buttons before they do. Returning true swallows a key; whatever is
// passed on reaches the button as usual.
bool CustomDrawer::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down walk the rows and the language segments in their order; Enter chooses.
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* pressed = qobject_cast<QAbstractButton*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (!pressed) return QWidget::eventFilter(watched, event);
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        QList<QWidget*> stops;
        // The focus chain is a ring through the whole window, so the walk ends on coming back to
        // the drawer and keeps only buttons inside it. The visibility test leaves out the sign-out
        // row while the ring covers it.
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (qobject_cast<QAbstractButton*>(w) && isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus &&
                w->isVisible() && w->isEnabled() && !stops.contains(w))
                stops << w;
        const qsizetype at = stops.indexOf(pressed);
        if (stops.isEmpty() || at < 0) return true;
        // Adding the size keeps the remainder from going negative. With 25 stops, Up from 0 gives
        // (0 - 1 + 25) % 25 = 24, and Down from 24 gives 50 % 25 = 0, so the walk wraps at both
        // ends.
        const qsizetype next = (at + (key == Qt::Key_Down ? 1 : -1) + stops.size()) % stops.size();
        stops[next]->setFocus(key == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // Setting the focus in code does not scroll the area, so a row out of sight is brought
        // into view here.
        if (auto* scroll = findChild<QScrollArea*>()) scroll->ensureWidgetVisible(stops[next]);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Runs the same handlers as a mouse click. These may close the drawer, so nothing of it is
        // used afterwards.
        pressed->click();
        return true;
    }
    // Sideways arrows move between the two language segments only; on a row they do nothing.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && pressed != _arabic && pressed != _english) return true;
    return QWidget::eventFilter(watched, event);
}

// Static and built over host, so it needs no drawer and can be called once the drawer has closed.
void CustomDrawer::openBottomSheet(QWidget* host) {
    auto* overlay = new SlideOverlay(host, new CustomBottomSheet, SlideOverlay::Edge::Bottom);
    overlay->open();
}

// Sets every text again from the recorded keys, both at construction and on each locale change.
// refreshLanguage comes along because the layout direction may have turned, which swaps the
// rounded corners.
void CustomDrawer::retranslate() {
    _appName->setText(tx(QStringLiteral("app_name")));
    _subtitle->setText(tx(QStringLiteral("drawer.subtitle")));
    // Latin capitals are spaced out; Arabic letters join and are never spaced.
    QFont subtitleFont = Theme::font(8.5, true);
    // The font is made anew on each call, so the 2px spacing of an earlier Latin subtitle never
    // carries over to Arabic.
    if (!Localization::instance().isRightToLeft()) subtitleFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    _subtitle->setFont(subtitleFont);
    // The subtitle lines up under the name at the leading edge in both directions.
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // AlignAbsolute stops the label from mirroring the side a second time: without it, AlignRight
    // in a right-to-left layout would end up on the left.
    for (QLabel* label : {_appName, _subtitle})
        label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    for (const auto& heading : _headings) heading.first->setText(tx(heading.second));
    for (const Row& row : _rows) row.widget->setTitle(tx(row.titleKey));
    refreshLanguage();
}

// Brings both segments in line with the current locale and direction. Any locale other than "ar"
// counts as English.
void CustomDrawer::refreshLanguage() {
    const bool arabic = Localization::instance().locale() == QLatin1String("ar");
    _arabic->setChecked(arabic);
    // An exclusive group refuses to uncheck its checked button. Going from Arabic to English, the
    // call above therefore changes nothing, and checking English here is what clears Arabic.
    _english->setChecked(!arabic);
    // Both segments stay Tab stops (an exclusive group keeps only its checked button as one).
    _arabic->setFocusPolicy(Qt::StrongFocus);
    _english->setFocusPolicy(Qt::StrongFocus);
    // The first option stands at the leading edge: its outer corners are rounded there.
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // %1 is the primary colour, %2 the border and %3 the rounded corners, which differ between the
    // two buttons.
    const QString base = QStringLiteral(
        "QPushButton { background: white; color: %1; border: 1px solid %2; padding: 4px 10px; %3 }"
        "QPushButton:checked { background: %1; color: white; border-color: %1; }");
    const QString left = QStringLiteral("border-top-left-radius: 8px; border-bottom-left-radius: 8px;");
    const QString right = QStringLiteral("border-top-right-radius: 8px; border-bottom-right-radius: 8px;");
    // Style sheet corners name physical sides and do not mirror. Right to left, Arabic stands on
    // the right and gets the right corners; left to right, it gets the left ones, and English
    // always takes the opposite side.
    _arabic->setStyleSheet(base.arg(AppColors::primary.name(), AppColors::border.name(), rtl ? right : left));
    _english->setStyleSheet(base.arg(AppColors::primary.name(), AppColors::border.name(), rtl ? left : right));
}

// Shows the ring only during LogoutLoading; any other state, a failure included, brings the row
// back. While hidden, the row cannot be clicked a second time.
void CustomDrawer::refreshLogout() {
    const bool loading = stateIs<LogoutLoading>(di::sl().get<UserCubit>().state());
    _logoutArea->setCurrentIndex(loading ? 1 : 0);
}
