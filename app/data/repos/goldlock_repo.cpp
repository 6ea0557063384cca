/*
 * Forwards each gold-lock request to the service and works on the result map once the answer
 * arrives. Calls that return records run their reading step through decoded, which skips it when
 * the status is false and marks the map failed when it throws. Update and delete have nothing to
 * read and only get the status check. The two link calls bypass decoded: printing copies links to
 * new keys, and sharing hands the service's future straight on.
 */
#include "data/repos/goldlock_repo.h"

#include "data/repos/result_decoding.h"

using decoding::DecodeError;
using decoding::decoded;
using decoding::models;
using decoding::addBondNum;
using decoding::readBody;

namespace {
// The empty step means the body is not looked at. What remains is decoded's own check: a status
// that is not a boolean marks the map failed.
ResultMap plain(ResultMap map) {
    return decoded(std::move(map), [](ResultMap&) {});
}
}  // namespace

QFuture<ResultMap> GoldlockRepo::initGoldlocks(qint64 defBranch) {
    return _service->initGoldlock(defBranch).then([](ResultMap map) {
        return decoded(std::move(map), [](ResultMap& m) {
            // Optionals tell a missing key from an empty list: "branches" with an empty array is
            // accepted, while an answer without "branches" is refused below.
            std::optional<QList<ItemCard>> items;
            std::optional<QList<AccountGuide>> accounts;
            std::optional<BranchList> branches;
            readBody(m, [&](const json::Value& answer) {
                if (!answer.isObject()) throw DecodeError("init");
                answer.forEachField([&](std::string_view key, const json::Value& value) {
                    // models throws for a value that is not an array, null included, so one
                    // malformed list fails the whole answer.
                    if (key == "itemCards") items = models<ItemCard>(value);
                    else if (key == "accounts") accounts = models<AccountGuide>(value);
                    else if (key == "branches") branches = models<Branch>(value);
                });
            });
            // Tested before the first insert, so the map receives all three lists or none of them.
            if (!items || !accounts || !branches) throw DecodeError("init lists");
            m.insert(QStringLiteral("itemCards"), QVariant::fromValue(*items));
            m.insert(QStringLiteral("accountGuides"), QVariant::fromValue(*accounts));
            m.insert(QStringLiteral("branches"), QVariant::fromValue(*branches));
        });
    });
}

QFuture<ResultMap> GoldlockRepo::getGoldlocks(qint64 defBranch, const QString& ordering, qint64 page) {
    return _service->getGoldlocks(defBranch, ordering, page).then([](ResultMap map) {
        return decoded(std::move(map), [](ResultMap& m) {
            // A page without rows still carries "data" as an empty array and yields an empty list;
            // only an answer lacking the key fails.
            std::optional<GoldLockList> locks;
            readBody(m, [&](const json::Value& answer) {
                if (!answer.isObject()) throw DecodeError("page");
                answer.forEachField([&](std::string_view key, const json::Value& value) {
                    if (key == "data") locks = models<GoldLock>(value);
                });
            });
            if (!locks) throw DecodeError("page");
            m.insert(QStringLiteral("goldlocks"), QVariant::fromValue(*locks));
        });
    });
}

QFuture<ResultMap> GoldlockRepo::showGoldlock(const QString& date, qint64 branchId) {
    return _service->showGoldlock(date, branchId).then([](ResultMap map) {
        return decoded(std::move(map), [](ResultMap& m) {
            // No optional is needed, since the root itself is the list and models throws if it is
            // not an array.
            GoldLockList locks;
            readBody(m, [&](const json::Value& answer) { locks = models<GoldLock>(answer); });
            m.insert(QStringLiteral("goldlocks"), QVariant::fromValue(locks));
        });
    });
}

QFuture<ResultMap> GoldlockRepo::storeGoldlock(const Json& body) {
    // addBondNum is the reading step here, so it runs only when the status is true, and an
    // exception from it marks the map failed.
    return _service->storeGoldlock(body).then([](ResultMap map) { return decoded(std::move(map), addBondNum); });
}

QFuture<ResultMap> GoldlockRepo::updateGoldlock(const Json& body) { return _service->updateGoldlock(body).then(plain); }

QFuture<ResultMap> GoldlockRepo::deleteGoldlock(const QString& bondNum) {
    return _service->deleteGoldlock(bondNum).then(plain);
}

QFuture<ResultMap> GoldlockRepo::printGoldlock(const std::optional<QString>& date, const std::optional<QString>& bondNum,
                                               qint64 branchId, const QString& kind) {
    return _service->printGoldlock(date, bondNum, branchId, kind).then([](ResultMap map) {
        if (result::ok(map)) {
            // The original "url" and "view_url" entries stay in the map. If the service gave none,
            // the new entry holds an invalid QVariant and the status stays true, so callers should
            // check the value before using it.
            map.insert(QStringLiteral("printUrl"), map.value(QStringLiteral("url")));
            map.insert(QStringLiteral("printViewUrl"), map.value(QStringLiteral("view_url")));
        }
        return map;
    });
}

QFuture<ResultMap> GoldlockRepo::getGoldlockShareUrl(const std::optional<QString>& date,
                                                     const std::optional<QString>& bondNum, qint64 branchId,
                                                     const QString& kind) {
    return _service->getGoldlockShareUrl(date, bondNum, branchId, kind);
}
