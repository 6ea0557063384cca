#pragma once
// The full-width "add" button of the calibration form's lists (rows, payments): a dashed outline in
// the section's colour, an add icon before the text. Not a stop of the keyboard walk.
#include <QPushButton>

#include "platform/localization.h"
#include "widgets/theme/material_icons.h"

inline QPushButton* dashedAddButton(const QString& textKey, const QString& name, const QColor& color,
                                    QWidget* parent = nullptr) {
    auto* button = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), color), tx(textKey), parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    // "text-align: center" keeps the icon beside the text in right-to-left layouts too.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: white; border: 1px dashed %1;"
                                         " border-radius: 8px; padding: 8px; text-align: center; }")
                              .arg(color.name()));
    return button;
}
