#pragma once
// The real client in its window against the service stand-in program, started in-process as the
// host program starts it: the stand-in started and trusted as the tenant directory, a device as on
// first use, and the helpers that drive the window as a trader does (clicks, keys, typing) and
// read what it shows.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "nuvarel.h"
#include "support/double_process.h"

class FeatureRow;

class RealWindowTest : public ::testing::Test {
protected:
    // The stand-in started and made the directory the client looks tenants up in; a fresh
    // preference store and credential store.
    void SetUp() override;
    // The window closed, the container emptied, the stand-in stopped.
    void TearDown() override;

    // A device that chose this language and went through the onboarding before: the splash leads
    // straight to the login.
    static void seenOnboarding(const QString& locale);
    // Starts the application as the host program does and keeps its window (resized, when a size
    // is given).
    void startApp(const QSize& size = {});
    // Quits as the user closing the window does; the next start finds what this run stored.
    void closeApp();
    // Signs in on the login screen as the stand-in's administrator (the fields emptied first).
    void signIn(const QString& password = QStringLiteral("demo123"));
    // A device that chose `locale` and saw the onboarding, the application started in a window of
    // `size`, signed in: waits for the home page.
    void startSignedIn(const QString& locale, const QSize& size);
    // Opens the route over the home page, as a home row does, with the window active.
    void openFromHome(const QString& route);

    // The route names on the navigator's stack, bottom first.
    QStringList names() const;
    bool reaches(const QStringList& expected, int timeoutMs = 15000);
    // The screen on top (pages that are going away may still exist for a moment).
    QWidget* top() const;
    // A named widget of the screen on top, or of `in`.
    template <class T>
    T* on(const QString& name, QWidget* in = nullptr) const {
        QWidget* where = in ? in : top();
        return where ? where->findChild<T*>(name) : nullptr;
    }
    // The drawer's row of that name, the drawer opened from the page on top (nullptr when it does
    // not show).
    FeatureRow* drawerRow(const QString& name);

    void click(QWidget* widget);
    // The key goes where the focus is, as typing does.
    void key(int k, Qt::KeyboardModifiers modifiers = {});
    void type(const QString& text);
    // Waits until the focus stands on (or in) the widget named `name`.
    bool focusOn(const QString& name, int timeoutMs = 3000);
    // Presses Tab (through pressTab) until the focus stands on the widget named `name`, at most
    // `limit` presses.
    bool tabTo(const QString& name, int limit = 12);
    // One Tab press, for tabTo; a fixture that counts its keys counts this one too.
    virtual void pressTab() { key(Qt::Key_Tab); }

    // The message of the newest snack bar showing ("" when none).
    QString snackText() const;
    bool snackShows(const QString& text);

    DoubleProcess standIn;
    nuvarel::Nuvarel* root = nullptr;
};
