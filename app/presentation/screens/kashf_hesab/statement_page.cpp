#include "presentation/screens/kashf_hesab/statement_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/feedback/toast.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

namespace statement_page {

namespace {
QToolButton* barButton(const QString& icon, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(44, 44);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(MaterialIcons::icon(icon, AppColors::text));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px; }"
                                         "QToolButton:hover, QToolButton:focus { background: %1; }")
                              .arg(AppColors::surfaceMuted.name()));
    return button;
}
}  // namespace

QWidget* topBar(Scaffold* page, const QString& titleKey, std::function<void()> onBack, Retranslator* texts) {
    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("pageTopBar"));
    bar->setFixedHeight(56);
    Theme::fillBackground(bar, AppColors::page);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 8, 0);
    QToolButton* menu = barButton(QStringLiteral("menu"), "menuButton", bar);
    auto* title = new QLabel(bar);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setFont(Theme::font(14, true));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::primary.name()));
    QToolButton* back = barButton(QStringLiteral("arrow_forward"), "backButton", bar);
    layout->addWidget(menu);
    layout->addWidget(title, 1);
    layout->addWidget(back);
    QObject::connect(menu, &QToolButton::clicked, page, [key = page->key()] {
        if (Scaffold* scaffold = key->currentState()) scaffold->openDrawer();
    });
    QObject::connect(back, &QToolButton::clicked, page, [onBack = std::move(onBack)] { onBack(); });
    texts->add([=] {
        title->setText(tx(titleKey));
        menu->setToolTip(tx(QStringLiteral("drawer.navigation")));
        back->setToolTip(tx(QStringLiteral("button.back")));
        // The back arrow points the way the page reads back.
        const bool rtl = Localization::instance().locale() == QLatin1String("ar");
        back->setIcon(MaterialIcons::icon(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), AppColors::text));
    });
    return bar;
}

void longTopToast(QWidget* anchor, const QString& text) {
    Toast::show(anchor, text, ToastKind::Info, ToastPosition::Top, 3500);
}

void shortTopToast(QWidget* anchor, const QString& text) {
    Toast::show(anchor, text, ToastKind::Info, ToastPosition::Top, 2000);
}

void snack(QWidget* anchor, const QString& message) { SnackBar::show(anchor, message, ToastKind::Error); }

QWidget* labelled(const QString& labelKey, QWidget* field, Retranslator* texts, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* label = new QLabel(box);
    label->setFont(Theme::font(9.5, true));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    texts->add([label, labelKey] { label->setText(tx(labelKey)); });
    layout->addWidget(label);
    layout->addWidget(field);
    return box;
}

void retire(QWidget* content) {
    if (!content) return;
    content->hide();
    content->setParent(nullptr);
    content->deleteLater();
}

QWidget* retryPanel(const QString& message, std::function<void()> onRetry, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("initErrorPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    QLabel* text = plainLabel(message, panel);
    text->setObjectName(QStringLiteral("initErrorMessage"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(Theme::font());
    text->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::danger.name()));
    auto* retry = new QPushButton(tx(QStringLiteral("button.retry")), panel);
    retry->setObjectName(QStringLiteral("retryButton"));
    Theme::setRole(retry, "outlined");
    retry->setCursor(Qt::PointingHandCursor);
    QObject::connect(retry, &QPushButton::clicked, panel, [onRetry = std::move(onRetry)] { onRetry(); });
    layout->addWidget(text);
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    return panel;
}

}  // namespace statement_page
