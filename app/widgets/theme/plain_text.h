#pragma once
// Server messages, names and anything typed are shown as the characters they are, never read as
// markup: a label that shows such a text is plain text, and a tooltip of one is escaped. (A text
// read as markup could pull in local files through an image tag.)
#include <QLabel>
#include <QTextDocument>

inline QLabel* plainLabel(const QString& text = QString(), QWidget* parent = nullptr) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// Tooltips guess the format of their text; one that looks like markup is escaped into markup
// that shows it unchanged.
inline QString plainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped()) : text;
}
