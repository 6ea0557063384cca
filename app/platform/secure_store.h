#pragma once
// The protected credential store: read, write and delete a secret by key. The platform's
// facility for secrets (Secret Service, Credential Manager); never a plaintext fallback.
#include <QFuture>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

class SecureStore {
public:
    virtual ~SecureStore() = default;
    // The value; none when the key holds nothing or the store cannot be read.
    virtual QFuture<std::optional<QString>> read(const QString& key) = 0;
    // Completes with false when the value could not be stored.
    virtual QFuture<bool> write(const QString& key, const QString& value) = 0;
    virtual QFuture<bool> remove(const QString& key) = 0;

    static SecureStore& instance();
    // Replaces the store the application uses (tests put an in-memory store here).
    static void setInstance(std::unique_ptr<SecureStore> store);
};

// The system keyring through QtKeychain, under the service name "Nuvarel".
class KeychainSecureStore : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("Nuvarel")) : _service(std::move(service)) {}
    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<bool> write(const QString& key, const QString& value) override;
    QFuture<bool> remove(const QString& key) override;

private:
    QString _service;
};

// An in-memory store for tests; can be told to refuse writes or removals.
class MemorySecureStore : public SecureStore {
public:
    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<bool> write(const QString& key, const QString& value) override;
    QFuture<bool> remove(const QString& key) override;
    QMap<QString, QString> values;
    bool refuseWrites = false;
    bool refuseRemoves = false;
};
