#pragma once
// Small layout pieces of the form sections: a muted caption, controls side by side at equal widths,
// and a caption above a picker (a picker shows its choice, so its hint cannot be its label).
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QVBoxLayout>
#include <QWidget>

#include "widgets/theme/theme.h"

namespace field_rows {

inline QLabel* caption(const QString& text, QWidget* parent = nullptr, qreal sizeDelta = 0) {
    auto* label = new QLabel(text, parent);
    label->setFont(Theme::font(Theme::kBaseFontPointSize + sizeDelta));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    return label;
}

// The children side by side, equal widths; `alignment` places each in its cell (none: fills it).
inline QWidget* sideBySide(const QList<QWidget*>& children, int spacing = 10, Qt::Alignment alignment = {}) {
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) layout->addWidget(child, 1, alignment);
    return w;
}

// The caption ("pickerLabel") above the control.
inline QWidget* labelled(const QString& label, QWidget* control) {
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* text = caption(label, w, -1);
    text->setObjectName(QStringLiteral("pickerLabel"));
    layout->addWidget(text);
    layout->addWidget(control);
    return w;
}

}  // namespace field_rows
