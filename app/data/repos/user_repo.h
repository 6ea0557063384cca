#pragma once
#include <QFuture>
#include <memory>
#include <optional>

#include "data/models/user.h"
#include "data/services/user_service.h"

class UserRepo {
public:
    // The key of the signed-in user's record in the protected credential store.
    static inline const QString kStoreKey = QStringLiteral("logged_in_user");

    explicit UserRepo(std::shared_ptr<UserService> service) : _service(std::move(service)) {}

    // Adds the signed-in User (with its token) under "user".
    QFuture<ResultMap> login(const QString& password, const QString& userCode);
    // Tells the server, then clears every preference and deletes the stored user, whatever it answered.
    // The future fails (throws on result()) when the device could not be cleared after a second try.
    QFuture<ResultMap> logout();
    // Completes with false when the protected store refused the record.
    QFuture<bool> setLoggedInUser(const User& user);
    // The stored user: the protected store first, else a record left in the preference store by an
    // earlier run (moved to the protected store, and removed from the preference store even when the
    // protected store refuses it, which leaves no user). A record that cannot be decoded counts as absent and is removed.
    QFuture<std::optional<User>> initializeOrUpdateLoggedInUser();

private:
    std::shared_ptr<UserService> _service;
};
