#pragma once
// The widget that has the keyboard, named for a failure message: its class and name, then the
// names of its named ancestors.
#include <QApplication>
#include <QWidget>
#include <string>

namespace keyboard_test {
inline std::string focusName() {
    QWidget* w = QApplication::focusWidget();
    if (!w) return "no focus";
    QString name = QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
    for (QWidget* p = w->parentWidget(); p && name.size() < 120; p = p->parentWidget())
        if (!p->objectName().isEmpty()) name += " < " + p->objectName();
    return name.toStdString();
}
}  // namespace keyboard_test
