// The main of every test program: a QApplication under the offscreen platform, a configuration
// folder of its own (so that test programs running side by side never share a preference file),
// and an in-memory credential store unless the program runs against the keyring.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/secure_store.h"
#include "support/test_https_server.h"
#include "widgets/form/focus_node.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("NuvarelTest"));
    QApplication::setApplicationName(QStringLiteral("nuvarel-test"));
    keyboard::install();  // the key rules the program installs at start
    if (qEnvironmentVariableIsEmpty("NUVAREL_REAL_KEYRING"))
        SecureStore::setInstance(std::make_unique<MemorySecureStore>());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
