/*
 * Builds the 56-pixel bars that head a page, one with a back button and one with a button that
 * opens a drawer. Both start from the same styled bar and fill its horizontal layout with an icon
 * button, then a title that takes the width left over. The click goes either to the caller's
 * function or straight to the screen's drawer. The bar becomes a child of the page but is put in
 * none of its layouts, so placing it is up to the caller.
 */
#include "widgets/dialog/page_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "widgets/theme/plain_text.h"
#include <QToolButton>

#include "platform/localization.h"
#include "platform/retranslator.h"
#include "widgets/theme/material_icons.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/theme/theme.h"

namespace {
// The bar itself: primary colour, white texts and round icon buttons.
QWidget* barOf(QWidget* page) {
    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The selectors start at #appBar, so labels and tool buttons that callers add to the bar later
    // take the same look, while the rest of the page is untouched.
    bar->setStyleSheet(QStringLiteral("#appBar { background: %1; } #appBar QLabel { color: white; }"
                                      "#appBar QToolButton { border: none; border-radius: 18px; }"
                                      "#appBar QToolButton:hover { background: %2; }")
                           .arg(AppColors::primary.name(), AppColors::primaryDark.name()));
    bar->setFixedHeight(56);
    return bar;
}

QToolButton* iconButton(QWidget* bar, const char* name, const QString& icon) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(MaterialIcons::icon(icon, Qt::white));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* titleOf(QWidget* bar, const QString& title, const char* name) {
    auto* label = plainLabel(title, bar);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(Theme::font(Theme::kBaseFontPointSize + 2, true));
    // With an ignored width the text's own length counts for nothing: a long title cannot force
    // the page wider, and the layout's stretch of 1 decides its width.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}
}  // namespace

QWidget* pageAppBar(QWidget* page, const QString& title, std::function<void()> onBack) {
    QWidget* bar = barOf(page);
    auto* layout = new QHBoxLayout(bar);
    // The 24px icon sits 8px inside its 40px button, so a margin of 8 puts the icon 16px from the
    // edge, matching the 16 on the title's side.
    layout->setContentsMargins(8, 0, 16, 0);
    QToolButton* back = iconButton(bar, "backButton", QStringLiteral("arrow_back"));
    // The arrow points the way the page reads back, in the language of the moment.
    auto* texts = new Retranslator(bar);
    texts->add([back] {
        back->setIcon(MaterialIcons::icon(Localization::instance().isRightToLeft() ? QStringLiteral("arrow_forward")
                                                                                   : QStringLiteral("arrow_back"),
                                          Qt::white));
    });
    texts->text(back, QStringLiteral("button.back"), "toolTip");
    // The bar is the connection's context, so the connection ends with it. An empty function is
    // allowed, and the click then does nothing.
    QObject::connect(back, &QToolButton::clicked, bar, [onBack = std::move(onBack)] {
        if (onBack) onBack();
    });
    layout->addWidget(back);
    layout->addWidget(titleOf(bar, title, "pageTitle"), 1);
    return bar;
}

QWidget* drawerAppBar(Scaffold* screen, const QString& title) {
    QWidget* bar = barOf(screen);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 8, 0);
    QToolButton* menu = iconButton(bar, "menuButton", QStringLiteral("menu"));
    QObject::connect(menu, &QToolButton::clicked, screen, &Scaffold::openDrawer);
    layout->addWidget(menu);
    layout->addWidget(titleOf(bar, title, "screenTitle"), 1);
    return bar;
}
