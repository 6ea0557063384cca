#include "data/repos/user_repo.h"

#include <QPromise>

#include "platform/preferences.h"
#include "platform/secure_store.h"

QFuture<ResultMap> UserRepo::login(const QString& password, const QString& userCode) {
    return _service->login(password, userCode).then([](ResultMap map) {
        if (!result::ok(map)) return map;
        try {
            // {"data": {"user": {...}, "access_token": ...}}: the token of "data" goes with the user.
            std::optional<User> user;
            std::optional<QString> token;
            json::Document(result::body(map).value_or(QByteArray())).read([&](const json::Value& body) {
                body.forEachField([&](std::string_view key, const json::Value& data) {
                    if (key != "data") return;
                    data.forEachField([&](std::string_view field, const json::Value& value) {
                        if (field == "user") {
                            if (!value.isObject()) throw std::invalid_argument("user");
                            user = User::fromJson(value);
                        } else if (field == "access_token") {
                            token = value.text();
                        }
                    });
                });
            });
            if (!user || !token) throw std::invalid_argument("user and token");
            user->accessToken = *token;
            map.insert(QStringLiteral("user"), QVariant::fromValue(*user));
        } catch (...) {
            result::markFailed(map);
        }
        return map;
    });
}

namespace {
// Clears the preference store and deletes the stored user; true when both held.
QFuture<bool> clearDevice() {
    const bool cleared = Preferences::instance().clear();
    return SecureStore::instance().remove(UserRepo::kStoreKey).then([cleared](bool removed) {
        return cleared && removed;
    });
}
}  // namespace

QFuture<ResultMap> UserRepo::logout() {
    return _service->logout()
        .then([](ResultMap map) {
            return clearDevice().then([map](bool cleared) mutable {
                return std::make_pair(map, cleared);
            });
        })
        .unwrap()
        .then([](std::pair<ResultMap, bool> outcome) {
            if (outcome.second) return QFuture<ResultMap>(QtFuture::makeReadyFuture(outcome.first));
            ResultMap map = outcome.first;
            result::markFailed(map);
            return clearDevice().then([map](bool cleared) {
                if (!cleared) throw std::runtime_error("the device could not be cleared");
                return map;
            });
        })
        .unwrap();
}

QFuture<bool> UserRepo::setLoggedInUser(const User& user) {
    return SecureStore::instance().write(kStoreKey, json::dump(user.toJson()));
}

QFuture<std::optional<User>> UserRepo::initializeOrUpdateLoggedInUser() {
    return SecureStore::instance()
        .read(kStoreKey)
        .then([](std::optional<QString> secured) -> QFuture<std::optional<User>> {
            Preferences& preferences = Preferences::instance();
            const bool fromPreferences = !secured.has_value();
            const std::optional<QString> stored = secured ? secured : preferences.getString(kStoreKey);
            if (!stored) return QtFuture::makeReadyFuture(std::optional<User>());
            std::optional<User> user;
            try {
                user = json::decode<User>(*stored);
            } catch (...) {
                // A damaged record never blocks start-up: it is dropped.
                preferences.remove(kStoreKey);
                return SecureStore::instance().remove(kStoreKey).then([](bool) { return std::optional<User>(); });
            }
            if (!fromPreferences) return QtFuture::makeReadyFuture(user);
            // A record an earlier run left in the preference store moves to the protected store. It
            // leaves plain storage in any case; when the protected store refuses it, the session starts
            // signed out rather than use a token kept in the clear.
            return SecureStore::instance().write(kStoreKey, *stored).then([user](bool written) {
                Preferences::instance().remove(kStoreKey);
                return written ? user : std::optional<User>();
            });
        })
        .unwrap();
}
