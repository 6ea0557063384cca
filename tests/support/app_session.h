#pragma once
// A device as on first use, and the application started as the host program starts it.
#include <memory>

#include "business_logic/helper/di.h"
#include "main.h"
#include "nuvarel.h"
#include "platform/preferences.h"
#include "platform/secure_store.h"
#include "platform/server_access.h"
#include "support/await.h"
#include "support/double_process.h"
#include "support/test_https_server.h"

// Empty preference and credential stores and an empty container; the credential store is returned
// so that a test can look into it or make it refuse.
inline MemorySecureStore* resetDevice() {
    Preferences::instance().clear();
    auto* store = new MemorySecureStore;
    SecureStore::setInstance(std::unique_ptr<SecureStore>(store));
    di::sl().reset();
    return store;
}

// Whether the stored session has been restored (the start-up restores it once the window is painted).
inline bool sessionRestored() {
    const auto& restore = di::sl().restore();
    return restore && restore->isFinished();
}

// Runs the start-up as the host program does and returns the root window once it shows and the
// stored session has been restored (nullptr when that does not happen in time). The caller owns
// the window.
inline nuvarel::Nuvarel* startApplication() {
    static nuvarel::Nuvarel* shown = nullptr;
    shown = nullptr;
    nuvarel::start([](nuvarel::Nuvarel* root) { shown = root; });
    if (!waitUntil([] { return shown != nullptr && sessionRestored(); })) return nullptr;
    shown->resize(1000, 760);
    return shown;
}

// Starts the loopback server, trusts its CA and makes it the directory the client looks tenants up in.
inline bool serveDirectoryFrom(TestHttpsServer& server) {
    if (!ServerAccess::trustCaFile(TestCertificates::get().caFile) || !server.start()) return false;
    qputenv("NUVAREL_DIRECTORY_URL", (server.origin() + QStringLiteral("/api")).toUtf8());
    return true;
}

// Starts the service stand-in, trusts its CA and makes it the directory the client looks tenants up in.
inline bool serveDirectoryFrom(DoubleProcess& standIn) {
    if (!standIn.start() || !ServerAccess::trustCaFile(standIn.caFile())) return false;
    qputenv("NUVAREL_DIRECTORY_URL", standIn.directoryUrl().toUtf8());
    return true;
}
