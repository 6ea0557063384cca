/*
 * Builds preconfigured widgets for screens that show a single record. The functions keep no state
 * and connect no signals, so the caller wires the clicks and places the widget in its layout. A
 * parent passed in owns the result; without one, the caller does until a layout or parent takes it
 * over.
 */
#include "widgets/record/record_page_parts.h"

#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "widgets/loading/progress_spinner.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

namespace record_page {

QWidget* loadingPage(const QString& objectName, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(objectName);
    auto* layout = new QVBoxLayout(page);
    // Aligning the spinner to the centre makes the layout place it in the middle of whatever room
    // the page gets.
    layout->addWidget(new ProgressSpinner(44, page), 0, Qt::AlignCenter);
    return page;
}

QToolButton* navButton(const QString& icon, const QString& objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(MaterialIcons::icon(icon, AppColors::primary));
    button->setIconSize(QSize(26, 26));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* actionButton(const QString& labelKey, const QColor& color, ActionWidth width, const QString& icon,
                          QWidget* parent) {
    const bool fits = width == ActionWidth::FitsText;
    auto* button = new QPushButton(tx(labelKey), parent);
    if (!icon.isEmpty()) button->setIcon(MaterialIcons::icon(icon, Qt::white));
    // Named after the key rather than the translated text, so a lookup by name works in every
    // language.
    button->setObjectName(labelKey);
    button->setMinimumHeight(42);
    // Only a button sized to its text gets a minimum width; in a filled row the layout decides,
    // and a minimum here could keep the buttons from sharing evenly.
    if (fits) button->setMinimumWidth(110);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::font(Theme::kBaseFontPointSize, true));
    // QColor::name() gives #rrggbb, so any transparency in the colour is dropped. The fourth
    // placeholder is the side padding and stays empty for a button that fills its row. The style
    // sheet replaces the native look, which is why the hover and disabled states are spelled out.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;%4 }"
                                         " QPushButton:hover { background: %2; } QPushButton:disabled { background: %3; }")
                              .arg(color.name(), color.darker(115).name(), AppColors::border.name(),
                                   fits ? QStringLiteral(" padding: 0 16px;") : QString()));
    return button;
}

}  // namespace record_page
