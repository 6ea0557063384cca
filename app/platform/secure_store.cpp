/*
 * Turns each keyring operation into a QtKeychain job whose finished signal completes a QFuture,
 * while the in-memory store answers with futures that are already complete. One process-wide slot
 * owns the store in use: instance() fills it with the keyring store when it is empty, and
 * setInstance() swaps it. A failed operation arrives as a value, an empty optional or false.
 */
#include "platform/secure_store.h"

#include <QPromise>
#include <qt6keychain/keychain.h>

namespace {
std::unique_ptr<SecureStore>& slot() {
    static std::unique_ptr<SecureStore> store;
    return store;
}

// The connected lambda shares ownership of the promise, which keeps it alive after this function
// returns. readOutcome runs inside the finished signal, while the auto-deleted job still exists,
// so it must copy out what it needs.
template <class T, class Job, class Read>
QFuture<T> runJob(Job* job, Read readOutcome) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, [promise, readOutcome](QKeychain::Job* finished) {
        promise->addResult(readOutcome(static_cast<Job*>(finished)));
        promise->finish();
    });
    job->start();
    return future;
}
}  // namespace

SecureStore& SecureStore::instance() {
    if (!slot()) slot() = std::make_unique<KeychainSecureStore>();
    return *slot();
}

// Destroys the previous store, so a reference kept from instance() must not be used afterwards.
// Passing null makes the next instance() create the keyring store again.
void SecureStore::setInstance(std::unique_ptr<SecureStore> store) { slot() = std::move(store); }

QFuture<std::optional<QString>> KeychainSecureStore::read(const QString& key) {
    auto* job = new QKeychain::ReadPasswordJob(_service);
    job->setKey(key);
    return runJob<std::optional<QString>>(job, [](QKeychain::ReadPasswordJob* done) -> std::optional<QString> {
        if (done->error() != QKeychain::NoError) return std::nullopt;
        return done->textData();
    });
}

QFuture<bool> KeychainSecureStore::write(const QString& key, const QString& value) {
    auto* job = new QKeychain::WritePasswordJob(_service);
    job->setKey(key);
    job->setTextData(value);
    return runJob<bool>(job, [](QKeychain::WritePasswordJob* done) { return done->error() == QKeychain::NoError; });
}

QFuture<bool> KeychainSecureStore::remove(const QString& key) {
    auto* job = new QKeychain::DeletePasswordJob(_service);
    job->setKey(key);
    return runJob<bool>(job, [](QKeychain::DeletePasswordJob* done) {
        // An entry that is already absent counts as removed, so a repeated removal still succeeds.
        return done->error() == QKeychain::NoError || done->error() == QKeychain::EntryNotFound;
    });
}

QFuture<std::optional<QString>> MemorySecureStore::read(const QString& key) {
    // values.value() alone would give an empty string for an unknown key, the same as for a stored
    // empty text.
    if (!values.contains(key)) return QtFuture::makeReadyFuture<std::optional<QString>>(std::nullopt);
    return QtFuture::makeReadyFuture<std::optional<QString>>(values.value(key));
}

QFuture<bool> MemorySecureStore::write(const QString& key, const QString& value) {
    if (refuseWrites) return QtFuture::makeReadyFuture(false);
    values.insert(key, value);
    return QtFuture::makeReadyFuture(true);
}

QFuture<bool> MemorySecureStore::remove(const QString& key) {
    if (refuseRemoves) return QtFuture::makeReadyFuture(false);
    values.remove(key);
    return QtFuture::makeReadyFuture(true);
}
