/*
 * Gives the pages that use it the same top bar, messages, error panel and way of removing old
 * content. The message helpers each fix one style of toast or snack bar, so a caller passes only
 * an anchor and a text. The error panel belongs to the parent it is given, while retire takes a
 * widget away from its parent.
 */
#include "presentation/screens/kashf_hesab/statement_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/frame/app_bar.h"
#include "widgets/feedback/toast.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

namespace statement_page {

QWidget* topBar(Scaffold* page, const QString& titleKey, std::function<void()> onBack, Retranslator* texts) {
    AppBar* bar = drawerAppBar(page, tx(titleKey), [onBack = std::move(onBack)] { onBack(); }, QStringLiteral("pageTitle"));
    // The title follows the interface language; the bar turns its arrow and tooltips itself.
    texts->text(bar->titleLabel(), titleKey);
    return bar;
}

void longTopToast(QWidget* anchor, const QString& text) {
    Toast::showLongTop(anchor, text);
}

void shortTopToast(QWidget* anchor, const QString& text) {
    Toast::show(anchor, text, ToastKind::Info, ToastPosition::Top, 2000);
}

void snack(QWidget* anchor, const QString& message) { SnackBar::show(anchor, message, ToastKind::Error); }

// Null is accepted, so an area that is still empty can be retired too. Without a parent the widget
// would count as a window of its own, so it is hidden first, and deleteLater is then what frees
// it.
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
    auto* retry = new QPushButton(panel);
    retry->setObjectName(QStringLiteral("retryButton"));
    (new Retranslator(panel))->text(retry, QStringLiteral("button.retry"));
    Theme::setRole(retry, "outlined");
    retry->setCursor(Qt::PointingHandCursor);
    // The panel is the connection's context, so the callback is dropped when the panel is deleted.
    QObject::connect(retry, &QPushButton::clicked, panel, [onRetry = std::move(onRetry)] { onRetry(); });
    layout->addWidget(text);
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    return panel;
}

}  // namespace statement_page
