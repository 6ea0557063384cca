#include "widgets/dialog/page_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "widgets/theme/plain_text.h"
#include <QToolButton>

#include "platform/localization.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

QWidget* pageAppBar(QWidget* page, const QString& title, std::function<void()> onBack) {
    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#appBar { background: %1; } #appBar QLabel { color: white; }"
                                      "#appBar QToolButton { border: none; border-radius: 18px; }"
                                      "#appBar QToolButton:hover { background: %2; }")
                           .arg(AppColors::primary.name(), AppColors::primaryDark.name()));
    bar->setFixedHeight(56);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 16, 0);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("backButton"));
    const bool rtl = page->layoutDirection() == Qt::RightToLeft;
    back->setIcon(MaterialIcons::icon(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), Qt::white));
    back->setIconSize(QSize(24, 24));
    back->setFixedSize(40, 40);
    back->setCursor(Qt::PointingHandCursor);
    back->setToolTip(tx(QStringLiteral("button.back")));
    QObject::connect(back, &QToolButton::clicked, bar, [onBack = std::move(onBack)] {
        if (onBack) onBack();
    });
    layout->addWidget(back);
    auto* label = plainLabel(title, bar);
    label->setObjectName(QStringLiteral("pageTitle"));
    label->setFont(Theme::font(Theme::kBaseFontPointSize + 2, true));
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(label, 1);
    return bar;
}
