#pragma once
// Types text as key presses, characters outside ASCII (Arabic-Indic digits) included.
#include <QTest>
#include <QWidget>

inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 128) QTest::keyClick(widget, char(ch.unicode()));
        else QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
