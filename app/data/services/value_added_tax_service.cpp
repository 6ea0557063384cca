/*
 * Each method builds a URL under base(), sends it raw and hands the reply to answerOf, together
 * with the way to word a refusal and a function that turns an accepted body into a ResultMap.
 * Those functions collect what they need key by key through readObject and throw
 * std::invalid_argument when "added_tax" has the wrong shape. store and update share storedAnswer,
 * which insists on a declaration, whereas index accepts an answer without one.
 */
#include "data/services/value_added_tax_service.h"

#include <stdexcept>

#include "data/services/object_answer.h"
#include "data/services/session_access.h"
#include "platform/json_reader.h"
#include "platform/server_access.h"
#include "platform/utf8_text.h"

namespace {

const QString kVatStatus = QStringLiteral("status");
const QString kVat = QStringLiteral("vat");

using object_answer::answerOf;
using object_answer::countOf;
using object_answer::readObject;
using object_answer::Refusal;

// "added_tax" must be an object: the stored declaration.
ResultMap storedAnswer(const RawReply& reply) {
    std::optional<ValueAddedTax> vat;
    readObject(reply, [&](std::string_view key, const json::Value& value) {
        if (key != "added_tax") return;
        vat.reset();
        if (!value.isObject()) throw std::invalid_argument("added_tax");
        vat = ValueAddedTax::fromJson(value);
    });
    // The optional stays empty when the key never came. That is an error here, unlike in index,
    // because callers of store and update are promised the stored declaration.
    if (!vat) throw std::invalid_argument("no added_tax");
    return {{kVatStatus, true}, {kVat, QVariant::fromValue(*vat)}};
}

// A function rather than a constant, because the session's base URL can differ from one call to
// the next.
QString base() { return session::baseApiUrl() + QStringLiteral("/default/value-added-tax"); }

}  // namespace

QFuture<ResultMap> ValueAddedTaxService::index(qint64 branchId, std::optional<qint64> lastId,
                                               const QString& orderingDirection) {
    ApiUrl target(base());
    // A branchId of 0 is sent as it stands, since it is the value for all branches.
    target.query("branch_id", branchId).query("ordering_direction", orderingDirection);
    // Without a lastId the parameter is left out of the URL, not sent as 0.
    if (lastId) target.query("last_id", *lastId);
    // The continuation captures nothing, here and in the methods below, so it does not depend on
    // this service object still existing when the answer arrives.
    return ServerAccess::instance().sendRaw("GET", target).then([](const RawReply& reply) {
        return answerOf(reply, Refusal::Fixed, [](const RawReply& ok) {
            QVariant vat;
            qint64 total = 0;
            qint64 position = 0;
            readObject(ok, [&](std::string_view key, const json::Value& value) {
                if (key == "added_tax") {
                    // Cleared before the checks so that the last value counts should the key come
                    // twice: an object followed by null ends as no declaration, not as the earlier
                    // object.
                    vat = QVariant();
                    if (value.isNull()) return;
                    if (!value.isObject()) throw std::invalid_argument("added_tax");
                    const ValueAddedTax read = ValueAddedTax::fromJson(value);
                    // A declaration without an id is no declaration.
                    if (!read.id.isEmpty()) vat = QVariant::fromValue(read);
                } else if (key == "total_count") {
                    total = countOf(value);
                } else if (key == "current_position") {
                    position = countOf(value);
                }
            });
            // The "vat" key is present even when there is no declaration, so callers have to test
            // whether the QVariant is valid, not whether the key exists.
            return ResultMap{{kVatStatus, true},
                             {kVat, vat},
                             {QStringLiteral("total_count"), total},
                             {QStringLiteral("current_position"), position}};
        });
    });
}

QFuture<ResultMap> ValueAddedTaxService::getTaxValue(qint64 branchId, const QString& dateFrom, const QString& dateTo) {
    ApiUrl target(base());
    target.path(QStringLiteral("/get-tax-value"))
        .query("branch_id", branchId)
        .query("date_from", dateFrom)
        .query("date_to", dateTo);
    return ServerAccess::instance().sendRaw("GET", target).then([](const RawReply& reply) {
        return answerOf(reply, Refusal::Fixed, [](const RawReply& ok) {
            ResultMap map{{kVatStatus, true}};
            readObject(ok, [&](std::string_view key, const json::Value& value) {
                QVariant v;
                switch (value.kind()) {
                // Leaves v as the default QVariant, so the key still enters the map and a null
                // stays distinct from a missing key.
                case json::Value::Kind::Null: break;
                case json::Value::Kind::Boolean: v = value.boolean(); break;
                // Numbers share the branch of strings and never pass through a double, which could
                // not hold an amount such as 0.1 exactly.
                case json::Value::Kind::Number:
                case json::Value::Kind::String: v = value.text(); break;
                default: v = QVariant::fromValue(value.toJson()); break;
                }
                map.insert(utf8::text(key), v);
            });
            return map;
        });
    });
}

QFuture<ResultMap> ValueAddedTaxService::store(const ValueAddedTax& vat) {
    return ServerAccess::instance()
        .sendRaw("POST", base(), OutgoingBody::json(vat.toJson()))
        .then([](const RawReply& reply) { return answerOf(reply, Refusal::ServerMessage, storedAnswer); });
}

QFuture<ResultMap> ValueAddedTaxService::update(const ValueAddedTax& vat) {
    // The id is one path segment: an id such as "5/../x" cannot reach another path.
    const QString target = ApiUrl(base()).segment(vat.id);
    return ServerAccess::instance()
        .sendRaw("PATCH", target, OutgoingBody::json(vat.toJson()))
        .then([](const RawReply& reply) { return answerOf(reply, Refusal::ServerMessage, storedAnswer); });
}

QFuture<ResultMap> ValueAddedTaxService::destroy(const QString& id) {
    const QString target = ApiUrl(base()).segment(id);
    return ServerAccess::instance().sendRaw("DELETE", target).then([](const RawReply& reply) {
        // The body is not read, so an accepted delete gives the same map whatever the server wrote
        // in it.
        return answerOf(reply, Refusal::Fixed, [](const RawReply&) { return ResultMap{{kVatStatus, true}}; });
    });
}
