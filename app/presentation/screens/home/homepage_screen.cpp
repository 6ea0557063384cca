#include "presentation/screens/home/homepage_screen.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "platform/navigator.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kContentMaxWidth = 760;

struct RowSpec {
    const char* titleKey;
    const char* route;
};
struct GroupSpec {
    const char* headingKey;
    QList<RowSpec> rows;
};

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

HomepageScreen::HomepageScreen(ScaffoldKeyPtr scaffoldKey, QWidget* parent) : Scaffold(std::move(scaffoldKey), parent) {
    setObjectName(QStringLiteral("HomepageScreen"));
    Theme::fillBackground(this, AppColors::page);
    setDrawerBuilder([](const ScaffoldKeyPtr& key) { return new CustomDrawer(key); });

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    // The top bar, pinned: the menu button at the leading edge, the application's name centred.
    auto* bar = new QWidget(body);
    bar->setObjectName(QStringLiteral("homeTopBar"));
    bar->setFixedHeight(56);
    Theme::fillBackground(bar, AppColors::page);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 0, 8, 0);
    _menu = new QToolButton(bar);
    _menu->setObjectName(QStringLiteral("menuButton"));
    _menu->setAutoRaise(true);
    _menu->setIcon(MaterialIcons::icon(QStringLiteral("menu"), AppColors::text));
    _menu->setIconSize(QSize(26, 26));
    _menu->setFixedSize(44, 44);
    _menu->setCursor(Qt::PointingHandCursor);
    _menu->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px; }"
                                        "QToolButton:hover, QToolButton:focus { background: %1; }")
                             .arg(AppColors::surfaceMuted.name()));
    _title = new QLabel(bar);
    _title->setObjectName(QStringLiteral("homeTitle"));
    _title->setFont(Theme::font(14, true));
    _title->setAlignment(Qt::AlignCenter);
    _title->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::primary.name()));
    barLayout->addWidget(_menu);
    barLayout->addWidget(_title, 1);
    barLayout->addSpacing(44);  // balances the menu button so the title stays centred
    bodyLayout->addWidget(bar);
    auto* barLine = new QFrame(body);
    barLine->setFixedHeight(1);
    barLine->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppColors::divider.name()));
    bodyLayout->addWidget(barLine);

    auto* scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("homeScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    bodyLayout->addWidget(scroll, 1);
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("homeList"));
    scroll->setWidget(list);
    auto* listLayout = new QHBoxLayout(list);
    listLayout->setContentsMargins(16, 8, 16, 16);
    auto* column = new QWidget(list);
    column->setMaximumWidth(kContentMaxWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    listLayout->addWidget(column);

    for (const GroupSpec& group : groupSpecs()) {
        auto* heading = new QLabel(column);
        heading->setObjectName(QString::fromLatin1(group.headingKey));
        heading->setFont(Theme::font(11, true));
        heading->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
        heading->setContentsMargins(6, 18, 6, 8);
        _groups.append({heading, QString::fromLatin1(group.headingKey)});
        columnLayout->addWidget(heading);
        QList<QWidget*> rows;
        for (const RowSpec& spec : group.rows) {
            const QString route = QString::fromLatin1(spec.route);
            const FeatureStyle style = features::styleFor(route);
            auto* row = new FeatureRow(style.icon, style.tint, column);
            row->setObjectName(QString::fromLatin1(spec.titleKey));
            connect(row, &FeatureRow::clicked, this, [route] {
                if (auto* navigator = Navigator::instance()) navigator->pushNamed(route);
            });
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
    columnLayout->addStretch(1);

    setBody(body);
    connect(_menu, &QToolButton::clicked, this, [key = this->key()] {
        if (Scaffold* scaffold = key->currentState()) scaffold->openDrawer();
    });
    connect(&Localization::instance(), &Localization::localeChanged, this, &HomepageScreen::retranslate);
    retranslate();
}

void HomepageScreen::retranslate() {
    _title->setText(tx(QStringLiteral("app_name")));
    _menu->setToolTip(tx(QStringLiteral("drawer.navigation")));
    for (const Group& group : _groups) group.heading->setText(tx(group.headingKey));
    for (const Row& row : _rows) {
        row.widget->setTitle(tx(row.titleKey));
        row.widget->setDescription(tx(row.descriptionKey));
    }
    _copyright->setText(
        tx(QStringLiteral("homepage.copyright"), {{QStringLiteral("year"), QString::number(QDate::currentDate().year())}}));
}
