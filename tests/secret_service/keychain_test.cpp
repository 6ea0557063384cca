/*
 * Stores a user through UserRepo, asks the repo for it again, then searches the raw bytes of the
 * preference file. SecureStore and Preferences are shared instances, so the keychain store is
 * installed before the repo is used, and both are emptied at the end.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "data/models/user.h"
#include "data/repos/user_repo.h"
#include "platform/preferences.h"
#include "platform/secure_store.h"
#include "support/await.h"

// Runs against the real Secret Service of a throwaway keyring: the signed-in user's record
// round-trips, and nothing of it lands in the preference file.
TEST(SecretServiceStore, TheUserRecordRoundTripsAndStaysOutOfThePreferenceFile) {
    SecureStore::setInstance(std::make_unique<KeychainSecureStore>(QStringLiteral("NuvarelTest")));
    auto& store = SecureStore::instance();
    // An ordinary preference gives the file known content, so the two absence checks below run on
    // a file shown to hold data.
    Preferences::instance().setBool(QStringLiteral("onboarding_complete"), true);

    User user;
    user.id = QStringLiteral("9");
    user.userCode = QStringLiteral("admin");
    user.accessToken = QStringLiteral("secret-token-7f3a");
    user.defaultBranch = QStringLiteral("2");
    UserRepo repo(std::make_shared<UserService>());
    ASSERT_TRUE(awaitFuture(repo.setLoggedInUser(user)));

    const auto restored = awaitFuture(repo.initializeOrUpdateLoggedInUser());
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->accessToken, user.accessToken);
    EXPECT_EQ(restored->defaultBranch, user.defaultBranch);

    QFile preferences(Preferences::instance().fileName());
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    const QByteArray written = preferences.readAll();
    EXPECT_TRUE(written.contains("onboarding_complete"));
    EXPECT_FALSE(written.contains("secret-token-7f3a"));
    EXPECT_FALSE(written.contains("logged_in_user"));

    // Takes the record out of the keyring again; reading a removed key must give an empty
    // optional.
    ASSERT_TRUE(awaitFuture(store.remove(UserRepo::kStoreKey)));
    EXPECT_FALSE(awaitFuture(store.read(UserRepo::kStoreKey)).has_value());
    Preferences::instance().clear();
}
