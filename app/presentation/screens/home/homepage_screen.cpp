#include "presentation/screens/home/homepage_screen.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "widgets/frame/app_bar.h"
#include "widgets/frame/landing.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

namespace {
// Upper limit for the column, not a fixed width. Past it the layout splits the spare space evenly:
// a 1000 px wide list less its two 16 px margins leaves 968, so the column takes 760 with 104 more
// on each side.
constexpr int kHomeMaxWidth = 760;

// titleKey does triple duty: it is the text key of the title, the stem of the description key and
// the row's object name. Changing it therefore affects translations and any lookup by object name.
struct RowSpec {
    const char* titleKey;
    const char* route;
};
struct GroupSpec {
    const char* headingKey;
    QList<RowSpec> rows;
};

// Built on the first call and shared afterwards, so the returned reference stays valid. The order
// here is the order on screen. Each route both picks the row's icon and tint and is the name
// pushed on a click, so the two cannot drift apart.
const QList<GroupSpec>& groupSpecs() {
    static const QList<GroupSpec> groups{
        {"homepage.quick_access",
         {{"homepage.sales_invoice", "/sales-screen"},
          {"homepage.goldlock", "/goldlock-screen"},
          {"homepage.purchase_invoice", "/purchases-screen"},
          {"homepage.account_statement", "/kashf-hesab-screen"}}},
        {"homepage.vouchers",
         {{"homepage.receipt_voucher", "/sanad-kabd-screen"}, {"homepage.payment_voucher", "/sanad-sarf-screen"}}},
        {"homepage.reports",
         {{"homepage.sales_report", "/sales-report-screen"},
          {"homepage.sales_back_report", "/sales-back-report-screen"},
          {"homepage.purchases_report", "/purchases-report-screen"},
          {"homepage.purchases_back_report", "/purchases-back-report-screen"},
          {"homepage.sales_details_report", "/sales-details-report-screen"},
          {"homepage.purchases_details_report", "/purchases-details-report-screen"}}},
    };
    return groups;
}
}  // namespace

// The key is moved into the base class, so the body must not read scaffoldKey any more; the drawer
// builder receives the key as its own argument instead.
HomepageScreen::HomepageScreen(ScaffoldKeyPtr scaffoldKey, QWidget* parent) : Scaffold(std::move(scaffoldKey), parent) {
    setObjectName(QStringLiteral("HomepageScreen"));
    Theme::fillBackground(this, AppColors::page);
    setDrawerBuilder([](const ScaffoldKeyPtr& key) { return new CustomDrawer(key); });

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    // The app bar, pinned: the menu button at the leading edge, the application's name centred.
    AppBar* bar = drawerAppBar(this, QString(), {}, QStringLiteral("homeTitle"));
    bar->setParent(body);
    // The bar was made with an empty title; its label is kept so that retranslate() can set the
    // name in the current language.
    _title = bar->titleLabel();
    bodyLayout->addWidget(bar);

    auto* scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("homeScroll"));
    // Lets the list follow the viewport's width; without it the list would stay at its own size
    // and the column could not grow to its limit.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The rows are the stops (Tab scrolls them into view): the list itself is none.
    scroll->setFocusPolicy(Qt::NoFocus);
    bodyLayout->addWidget(scroll, 1);
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("homeList"));
    scroll->setWidget(list);
    auto* listLayout = new QHBoxLayout(list);
    listLayout->setContentsMargins(16, 8, 16, 16);
    auto* column = new QWidget(list);
    column->setMaximumWidth(kHomeMaxWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    listLayout->addWidget(column);
    landing::markPlace(column);  // home starts on its first row

    // Who works and where: the signed-in user and the current branch.
    auto* session = new QFrame(column);
    session->setObjectName(QStringLiteral("homeSession"));
    session->setProperty("role", QStringLiteral("card"));
    auto* sessionRow = new QHBoxLayout(session);
    sessionRow->setContentsMargins(14, 10, 14, 10);
    sessionRow->setSpacing(8);
    sessionRow->addWidget(MaterialIcons::label(QStringLiteral("person"), 20, AppColors::primary, session));
    _user = plainLabel({}, session);
    _user->setObjectName(QStringLiteral("homeUser"));
    _user->setFont(Theme::font(0, true));
    sessionRow->addWidget(_user);
    sessionRow->addSpacing(16);
    sessionRow->addWidget(MaterialIcons::label(QStringLiteral("apartment"), 20, AppColors::primary, session));
    _branch = plainLabel({}, session);
    _branch->setObjectName(QStringLiteral("homeBranch"));
    _branch->setFont(Theme::font(0, true));
    sessionRow->addWidget(_branch);
    sessionRow->addStretch(1);
    columnLayout->addSpacing(8);
    columnLayout->addWidget(session);
    // Subscribed only after both session labels exist, because the callback writes to them. With
    // an empty service container there is nothing to listen to, and the card keeps its fallback
    // texts.
    if (!di::sl().isEmpty()) di::sl().get<BranchCubit>().listen(this, [this](const auto&) { _showSession(); });

    for (const GroupSpec& group : groupSpecs()) {
        auto* heading = new QLabel(column);
        heading->setObjectName(QString::fromLatin1(group.headingKey));
        heading->setFont(Theme::font(11, true));
        heading->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
        heading->setContentsMargins(6, 18, 6, 8);
        // Heading and key are stored as a pair, since the key is needed again at every language
        // change.
        _groups.append({heading, QString::fromLatin1(group.headingKey)});
        columnLayout->addWidget(heading);
        QList<QWidget*> rows;
        for (const RowSpec& spec : group.rows) {
            const QString route = QString::fromLatin1(spec.route);
            const FeatureStyle style = features::styleFor(route);
            auto* row = new FeatureRow(style.icon, style.tint, column);
            row->setObjectName(QString::fromLatin1(spec.titleKey));
            // The route is captured by value because the loop variable is gone by the time of a
            // click. The navigator is looked up at that moment too, and without one the click does
            // nothing.
            connect(row, &FeatureRow::clicked, this, [route] {
                if (auto* navigator = Navigator::instance()) navigator->pushNamed(route);
            });
            // The description key is derived from the title key: "homepage.goldlock" gives
            // "homepage.goldlock_desc". A new row in the table therefore needs a text under both
            // keys.
            _rows.append({row, QString::fromLatin1(spec.titleKey), QString::fromLatin1(spec.titleKey) + QStringLiteral("_desc")});
            rows.append(row);
        }
        columnLayout->addWidget(groupCard(rows, column));
    }
    _copyright = new QLabel(column);
    _copyright->setObjectName(QStringLiteral("copyright"));
    _copyright->setFont(Theme::font(9.5));
    _copyright->setAlignment(Qt::AlignCenter);
    _copyright->setWordWrap(true);
    _copyright->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    _copyright->setContentsMargins(0, 24, 0, 8);
    columnLayout->addWidget(_copyright);
    // Takes up the leftover height in a tall window, so the cards stay together at the top instead
    // of spreading out.
    columnLayout->addStretch(1);

    setBody(body);
    connect(&Localization::instance(), &Localization::localeChanged, this, &HomepageScreen::retranslate);
    retranslate();
}

// Works out both texts from the current state on every call, starting from fallbacks (empty user,
// "no branch" text) that better values replace. It can be called at any time once the two labels
// exist.
void HomepageScreen::_showSession() {
    QString user, branch = tx(QStringLiteral("homepage.no_branch"));
    if (!di::sl().isEmpty()) {
        if (const auto& signedIn = di::sl().get<UserCubit>().loggedInUser()) {
            const bool arabic = Localization::instance().isRightToLeft();
            // The condition reads as (arabic or blank English name): either one selects the Arabic
            // name. If the chosen name is blank as well, the next line falls back to the user
            // code, so a user with only an English name shows the code in a right-to-left
            // language.
            user = arabic || signedIn->nameEn.trimmed().isEmpty() ? signedIn->nameAr : signedIn->nameEn;
            if (user.trimmed().isEmpty()) user = signedIn->userCode;
        }
        auto& branches = di::sl().get<BranchCubit>();
        if (const auto id = branches.currentBranchId()) {
            // The numbered text is set first and gives way only to a non-empty branch name. With
            // id 7, the label shows the text for number 7 until the list holds a branch whose id
            // is the string "7" and whose name is filled in; a list without it leaves the number
            // standing.
            branch = tx(QStringLiteral("homepage.branch_number"), {{QStringLiteral("number"), QString::number(*id)}});
            for (const Branch& b : branches.branches())
                if (b.id == QString::number(*id) && !b.nameAOriginal.isEmpty()) branch = b.nameAOriginal;
        }
    }
    _user->setText(user);
    _user->setToolTip(tx(QStringLiteral("homepage.user")));
    _branch->setText(branch);
    _branch->setToolTip(tx(QStringLiteral("homepage.branch")));
}

void HomepageScreen::retranslate() {
    // The session card belongs to the language change too: its fallbacks and tooltips are
    // translated, and the choice between the user's two names depends on the text direction.
    _showSession();
    _title->setText(tx(QStringLiteral("app_name")));
    for (const Group& group : _groups) group.heading->setText(tx(group.headingKey));
    for (const Row& row : _rows) {
        row.widget->setTitle(tx(row.titleKey));
        row.widget->setDescription(tx(row.descriptionKey));
    }
    // The year is read each time the texts are set and passed in as a placeholder, so the
    // translations hold no fixed year.
    _copyright->setText(
        tx(QStringLiteral("homepage.copyright"), {{QStringLiteral("year"), QString::number(QDate::currentDate().year())}}));
}
