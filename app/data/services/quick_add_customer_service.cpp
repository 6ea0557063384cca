/*
 * Sends the customer and supplier account requests and decodes each answer into a ResultMap. An
 * operation builds its URL from the session's base at the moment of the call, sends it raw and
 * passes the reply to answerOf, which turns an unreached server or an exception thrown while
 * decoding into the failed result. The decoders can therefore report a wrong shape by throwing,
 * with no try of their own. The continuations capture nothing from the service, so an answer may
 * arrive after the service object is gone.
 */
#include "data/services/quick_add_customer_service.h"

#include <limits>
#include <stdexcept>

#include "data/services/object_answer.h"
#include "data/services/session_access.h"
#include "platform/json_reader.h"
#include "platform/server_access.h"
#include "platform/utf8_text.h"

namespace {

const QString kQuickAddStatus = QStringLiteral("status");
const QString kAccountGuide = QStringLiteral("accountGuide");

using object_answer::answerOf;
using object_answer::countOf;
using object_answer::readObject;
using object_answer::Refusal;

// Only a number leaves the switch; the other kinds return inside it, with lists and objects
// falling to the default and travelling as a Json inside the QVariant.
QVariant variantOf(const json::Value& value) {
    switch (value.kind()) {
    case json::Value::Kind::Null: return {};
    case json::Value::Kind::String: return value.text();
    case json::Value::Kind::Boolean: return value.boolean();
    case json::Value::Kind::Number: break;
    default: return QVariant::fromValue(value.toJson());
    }
    // The kind does not tell whole numbers from fractions, so the number is turned into a Json,
    // whose type tests do.
    const Json number = value.toJson();
    // is_number_integer is true for unsigned values too, so the second test keeps only the signed
    // ones here: -5 returns from this line, while a 5 stored as unsigned goes on to the next
    // branch.
    if (number.is_number_integer() && !number.is_number_unsigned()) return QVariant::fromValue<qint64>(number.get<qint64>());
    if (number.is_number_unsigned()) {
        // Non-negative whole numbers read as unsigned; they are whole numbers all the same.
        const quint64 n = number.get<quint64>();
        // 9223372036854775807 still fits and becomes a qint64; 9223372036854775808 would turn
        // negative in the cast, so it stays a quint64.
        if (n <= quint64(std::numeric_limits<qint64>::max())) return QVariant::fromValue<qint64>(qint64(n));
        return QVariant::fromValue<quint64>(n);
    }
    return number.get<double>();
}

// "account_guide" must be an object; the result carries its AccountGuide.
ResultMap accountAnswer(const RawReply& reply) {
    // Stays empty when the answer has no such field, which ends in the failed result just as a
    // wrong shape does.
    std::optional<AccountGuide> account;
    bool wrongShape = false;
    readObject(reply, [&](std::string_view key, const json::Value& value) {
        if (key != "account_guide") return;
        // A null is not an object either, so it fails here, whereas index accepts a null account.
        // Both variables are set together, so if the key is handed over twice the last value
        // decides.
        wrongShape = !value.isObject();
        account = wrongShape ? std::nullopt : std::optional(AccountGuide::fromJson(value));
    });
    if (!account || wrongShape) return result::failed();
    return {{kQuickAddStatus, true}, {kAccountGuide, QVariant::fromValue(*account)}};
}

// The path word for the kind of account: index lists under the plural, while init and store put
// the singular after "quick-add-".
QString kindWord(bool isSupplier, bool plural) {
    if (plural) return isSupplier ? QStringLiteral("suppliers") : QStringLiteral("customers");
    return isSupplier ? QStringLiteral("supplier") : QStringLiteral("customer");
}

}  // namespace

QFuture<ResultMap> QuickAddCustomerService::index(bool isSupplier, const QString& ordering,
                                                  const IndexOptions& options) {
    ApiUrl target = ApiUrl(session::baseApiUrl()).path(QStringLiteral("/default/") + kindWord(isSupplier, true));
    target.query("ordering", ordering).query("customer_id", options.customerId);
    // The pair travels together: a key without a value sends an empty filter_val, and a value
    // without a key is dropped.
    if (options.filterKey)
        target.query("filter_key", options.filterKey).query("filter_val", options.filterVal.value_or(QString()));
    return ServerAccess::instance().sendRaw("GET", target).then([](const RawReply& reply) {
        return answerOf(reply, Refusal::Fixed, [](const RawReply& ok) {
            // These defaults stand for fields the answer lacks, so the success map has the same
            // five keys whatever the server left out.
            QVariant account;
            QVariant customerId;
            qint64 totalCount = 0;
            qint64 currentPosition = 0;
            readObject(ok, [&](std::string_view key, const json::Value& value) {
                if (key == "account_guide") {
                    account = QVariant();
                    if (value.isNull()) return;
                    // The throw is caught by answerOf, so a list or a text here fails the whole
                    // answer instead of passing for "no account".
                    if (!value.isObject()) throw std::invalid_argument("account_guide");
                    account = QVariant::fromValue(AccountGuide::fromJson(value));
                } else if (key == "customer_id") {
                    customerId = value.isNull() ? QVariant() : QVariant(value.text());
                } else if (key == "total_count") {
                    totalCount = countOf(value);
                } else if (key == "current_position") {
                    currentPosition = countOf(value);
                }
            });
            return ResultMap{{kQuickAddStatus, true},
                             {kAccountGuide, account},
                             {QStringLiteral("customerId"), customerId},
                             {QStringLiteral("total_count"), totalCount},
                             {QStringLiteral("current_position"), currentPosition}};
        });
    });
}

// Both kinds share one search address and is_supplier tells them apart, unlike index, which puts
// the kind in the path.
QFuture<ResultMap> QuickAddCustomerService::search(bool isSupplier, const QString& text) {
    const QString target = ApiUrl(session::baseApiUrl())
                               .path(QStringLiteral("/default/customers/search"))
                               .query("q", text)
                               .query("is_supplier", isSupplier ? QStringLiteral("1") : QStringLiteral("0"));
    return ServerAccess::instance().sendRaw("GET", target).then([](const RawReply& reply) {
        return answerOf(reply, Refusal::Fixed, [](const RawReply& ok) {
            AccountGuideList results;
            readObject(ok, [&](std::string_view key, const json::Value& list) {
                if (key != "results") return;
                // Clearing first makes a later "results" replace an earlier one, and lets a null
                // give an empty list rather than a failure.
                results.clear();
                if (list.isNull()) return;
                if (!list.isArray()) throw std::invalid_argument("results");
                list.forEachElement([&](const json::Value& item) {
                    // One entry of the wrong shape fails the whole search; a shortened list is not
                    // returned.
                    if (!item.isObject()) throw std::invalid_argument("result");
                    results << AccountGuide::fromJson(item);
                });
            });
            return ResultMap{{kQuickAddStatus, true}, {QStringLiteral("results"), QVariant::fromValue(results)}};
        });
    });
}

// The kind is part of the path: a supplier asks "/default/quick-add-supplier/init".
QFuture<ResultMap> QuickAddCustomerService::init(qint64 defBranch, bool isSupplier) {
    const QString target = ApiUrl(session::baseApiUrl())
                               .path(QStringLiteral("/default/quick-add-") + kindWord(isSupplier, false) +
                                     QStringLiteral("/init"))
                               .query("def_branch", defBranch);
    return ServerAccess::instance().sendRaw("GET", target).then([](const RawReply& reply) {
        return answerOf(reply, Refusal::ServerMessage, [](const RawReply& ok) {
            ResultMap map{{kQuickAddStatus, true}};
            readObject(ok, [&](std::string_view key, const json::Value& value) {
                // Fields are copied without knowing their names, so a key the server adds reaches
                // the caller with no change here. Nothing is checked for its shape, unlike in
                // index.
                map.insert(utf8::text(key), variantOf(value));
            });
            return map;
        });
    });
}

// isSupplier is not part of the body: store uses it to choose the path.
Json QuickAddCustomerService::storeBody(const StoreArgs& args) {
    Json body = Json::object();
    body["name_a"] = json::utf8(args.nameA);
    body["code"] = json::utf8(args.code);
    body["parent_id"] = args.parentId;
    body["level_num"] = args.levelNum;
    if (!args.nameE.isEmpty()) body["name_e"] = json::utf8(args.nameE);
    if (!args.taxNumber.isEmpty()) body["tax_number"] = json::utf8(args.taxNumber);
    // The type test matters as well as the emptiness: a list is left out even when it has entries.
    if (args.jsonArr.is_object() && !args.jsonArr.empty()) body["json_arr"] = args.jsonArr;
    return body;
}

// Carries no code, parent or level, so those inputs of a store cannot be changed through this
// body.
Json QuickAddCustomerService::updateBody(const Json& jsonArr, const QString& nameA, const QString& nameE,
                                         const QString& taxNumber, bool sendEmptyDetails) {
    Json body = Json::object();
    body["name_a"] = json::utf8(nameA);
    if (!nameE.isEmpty()) body["name_e"] = json::utf8(nameE);
    if (!taxNumber.isEmpty()) body["tax_number"] = json::utf8(taxNumber);
    // An empty object is left out by default and sent as {} with sendEmptyDetails; a value that is
    // not an object is left out in both cases.
    if (jsonArr.is_object() && (!jsonArr.empty() || sendEmptyDetails)) body["json_arr"] = jsonArr;
    return body;
}

QFuture<ResultMap> QuickAddCustomerService::store(const StoreArgs& args) {
    const QString target =
        ApiUrl(session::baseApiUrl()).path(QStringLiteral("/default/quick-add-") + kindWord(args.isSupplier, false));
    return ServerAccess::instance()
        .sendRaw("POST", target, OutgoingBody::json(storeBody(args)))
        .then([](const RawReply& reply) { return answerOf(reply, Refusal::ServerMessage, accountAnswer); });
}

// The address is the same for customers and suppliers; the id alone picks the account, so no kind
// is asked for.
QFuture<ResultMap> QuickAddCustomerService::update(const QString& id, const Json& jsonArr, const QString& nameA,
                                                   const QString& nameE, const QString& taxNumber, bool sendEmptyDetails) {
    const QString target = ApiUrl(session::baseApiUrl()).path(QStringLiteral("/default/customers")).segment(id);
    return ServerAccess::instance()
        .sendRaw("PATCH", target, OutgoingBody::json(updateBody(jsonArr, nameA, nameE, taxNumber, sendEmptyDetails)))
        .then([](const RawReply& reply) { return answerOf(reply, Refusal::ServerMessage, accountAnswer); });
}

// Status 200 alone means success. The body is not read, so an empty one is accepted.
QFuture<ResultMap> QuickAddCustomerService::destroy(const QString& id) {
    const QString target = ApiUrl(session::baseApiUrl()).path(QStringLiteral("/default/customers")).segment(id);
    return ServerAccess::instance().sendRaw("DELETE", target).then([](const RawReply& reply) {
        return answerOf(reply, Refusal::Fixed, [](const RawReply&) { return ResultMap{{kQuickAddStatus, true}}; });
    });
}
