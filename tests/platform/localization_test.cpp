/*
 * Checks that the chosen language drives the layout direction, the change signal and the saved
 * preference, and that tx falls back and fills in arguments. Preferences and Localization are
 * process-wide singletons, so the first test clears the stored settings before and after its work.
 */
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/localization.h"
#include "platform/preferences.h"

TEST(Localization, SavedLanguageWinsAndArabicLaysOutRightToLeft) {
    Preferences::instance().clear();
    // The preference must be stored before initialize(), which picks the locale from it.
    Preferences::instance().setString(Localization::kPreferenceKey, QStringLiteral("en"));
    Localization::instance().initialize();
    EXPECT_EQ(Localization::instance().locale(), QStringLiteral("en"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);

    QString announced;
    // Declared after announced, so it is destroyed first and its connection ends before the
    // captured string goes away.
    QObject context;
    QObject::connect(&Localization::instance(), &Localization::localeChanged, &context,
                     [&](const QString& code) { announced = code; });
    Localization::instance().setLocale(QStringLiteral("ar"));
    EXPECT_EQ(announced, QStringLiteral("ar"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Preferences::instance().getString(Localization::kPreferenceKey), QStringLiteral("ar"));

    // An unsupported saved value falls back to the system's language when supported, else Arabic.
    Preferences::instance().setString(Localization::kPreferenceKey, QStringLiteral("fr"));
    // The outcome depends on the machine's language, so only membership in the supported list is
    // checked.
    Localization::instance().initialize();
    EXPECT_TRUE(Localization::supportedLocales().contains(Localization::instance().locale()));
    Preferences::instance().clear();
}

TEST(Localization, UnknownKeysShowThemselvesAndNamedArgumentsAreFilled) {
    EXPECT_EQ(tx(QStringLiteral("no.such.key")), QStringLiteral("no.such.key"));
    EXPECT_EQ(tx(QStringLiteral("{a} and {b}"), {{"a", "1"}, {"b", "2"}}), QStringLiteral("1 and 2"));
}
