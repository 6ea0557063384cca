#pragma once
// Small layout pieces of the form sections: a muted caption, controls side by side at equal widths,
// and a caption above a picker (a picker shows its choice, so its hint cannot be its label).
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/localization.h"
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

// The caption ("pickerLabel") above the control: the one way a form puts a label over a picker
// or a field that has none of its own.
inline QWidget* labelled(const QString& label, QWidget* control, QWidget* parent = nullptr) {
    auto* w = new QWidget(parent);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* text = caption(label, w, -1);
    text->setObjectName(QStringLiteral("pickerLabel"));
    layout->addWidget(text);
    layout->addWidget(control);
    return w;
}

// The same with the caption's translation key: it follows the interface language.
inline QWidget* labelledKey(const QString& labelKey, QWidget* control, QWidget* parent = nullptr) {
    QWidget* box = labelled(tx(labelKey), control, parent);
    auto* text = box->findChild<QLabel*>(QStringLiteral("pickerLabel"), Qt::FindDirectChildrenOnly);
    QObject::connect(&Localization::instance(), &Localization::localeChanged, text,
                     [text, labelKey] { text->setText(tx(labelKey)); });
    return box;
}

}  // namespace field_rows
