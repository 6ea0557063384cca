// The main of every test program: a QApplication under the offscreen platform, a private
// configuration folder, and an in-memory credential store unless the program runs against the keyring.
#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "platform/secure_store.h"
#include "support/test_https_server.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("NuvarelTest"));
    // One preference file per test program, so that programs running side by side never share one.
    QApplication::setApplicationName(QStringLiteral("nuvarel-") + QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    if (qEnvironmentVariableIsEmpty("NUVAREL_REAL_KEYRING"))
        SecureStore::setInstance(std::make_unique<MemorySecureStore>());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
