#include "data/services/quick_add_customer_service.h"

#include <limits>
#include <stdexcept>

#include "data/services/session_access.h"
#include "platform/server_access.h"

namespace {

const QString kStatus = QStringLiteral("status");
const QString kAccountGuide = QStringLiteral("accountGuide");

// How a refused answer (status other than 200) becomes the message.
enum class Refusal {
    Fixed,        // always "خطأ"; the body is not read
    ServerMessage // the body's "message", else "خطأ"
};

Json parseObject(const RawReply& reply) {
    const auto text = ServerAccess::decodeBody(reply.contentType, reply.body);
    if (!text) throw std::invalid_argument("undecodable body");
    Json body = json::parse(*text);
    if (!body.is_object()) throw std::invalid_argument("not an object");
    return body;
}

// Turns one answer into the service's result: `decode` builds the success map from the body object.
template <class Decode>
ResultMap answerOf(const RawReply& reply, Refusal refusal, Decode decode) {
    if (!reply.reached) return result::failed();
    try {
        if (reply.status != 200) {
            if (refusal == Refusal::Fixed) return result::failed(failure::kAccountError);
            const Json body = parseObject(reply);
            const auto message = body.find("message");
            if (message == body.end() || message->is_null()) return result::failed(failure::kAccountError);
            if (!message->is_string()) return result::failed();
            return result::failed(json::textForm(*message));
        }
        return decode(reply);
    } catch (...) {
        return result::failed();
    }
}

QVariant variantOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return {};
    case Json::value_t::string: return json::textForm(value);
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer: return QVariant::fromValue<qint64>(value.get<qint64>());
    case Json::value_t::number_unsigned: {
        // The reader keeps non-negative whole numbers unsigned; they are whole numbers all the same.
        const quint64 n = value.get<quint64>();
        if (n <= quint64(std::numeric_limits<qint64>::max())) return QVariant::fromValue<qint64>(qint64(n));
        return QVariant::fromValue<quint64>(n);
    }
    case Json::value_t::number_float: return value.get<double>();
    default: return QVariant::fromValue(value);
    }
}

qint64 countAt(const Json& body, const char* key) {
    if (!json::has(body, key)) return 0;
    const Json& value = body[key];
    if (value.is_number_integer()) return value.get<qint64>();
    bool ok = false;
    const qint64 n = json::textForm(value).toLongLong(&ok);
    if (!ok) throw std::invalid_argument("count is not a whole number");
    return n;
}

// "account_guide" must be an object; the result carries its AccountGuide.
ResultMap accountAnswer(const RawReply& reply) {
    const Json body = parseObject(reply);
    const auto account = body.find("account_guide");
    if (account == body.end() || !account->is_object()) return result::failed();
    return {{kStatus, true}, {kAccountGuide, QVariant::fromValue(AccountGuide::fromJson(*account))}};
}

QString kindWord(bool isSupplier, bool plural) {
    if (plural) return isSupplier ? QStringLiteral("suppliers") : QStringLiteral("customers");
    return isSupplier ? QStringLiteral("supplier") : QStringLiteral("customer");
}

}  // namespace

QFuture<ResultMap> QuickAddCustomerService::index(bool isSupplier, const QString& ordering,
                                                  const IndexOptions& options) {
    ApiUrl target = ApiUrl(session::baseApiUrl()).path(QStringLiteral("/default/") + kindWord(isSupplier, true));
    target.query("ordering", ordering).query("customer_id", options.customerId);
    if (options.filterKey)
        target.query("filter_key", options.filterKey).query("filter_val", options.filterVal.value_or(QString()));
    return ServerAccess::instance().sendRaw("GET", target).then([](const RawReply& reply) {
        return answerOf(reply, Refusal::Fixed, [](const RawReply& ok) {
            const Json body = parseObject(ok);
            ResultMap map{{kStatus, true}};
            QVariant account;
            if (json::has(body, "account_guide")) {
                if (!body["account_guide"].is_object()) throw std::invalid_argument("account_guide");
                account = QVariant::fromValue(AccountGuide::fromJson(body["account_guide"]));
            }
            map.insert(kAccountGuide, account);
            map.insert(QStringLiteral("customerId"),
                       json::has(body, "customer_id") ? QVariant(json::textAt(body, "customer_id")) : QVariant());
            map.insert(QStringLiteral("total_count"), countAt(body, "total_count"));
            map.insert(QStringLiteral("current_position"), countAt(body, "current_position"));
            return map;
        });
    });
}

QFuture<ResultMap> QuickAddCustomerService::search(bool isSupplier, const QString& text) {
    const QString target = ApiUrl(session::baseApiUrl())
                               .path(QStringLiteral("/default/customers/search"))
                               .query("q", text)
                               .query("is_supplier", isSupplier ? QStringLiteral("1") : QStringLiteral("0"));
    return ServerAccess::instance().sendRaw("GET", target).then([](const RawReply& reply) {
        return answerOf(reply, Refusal::Fixed, [](const RawReply& ok) {
            const Json body = parseObject(ok);
            AccountGuideList results;
            if (json::has(body, "results")) {
                const Json& list = body["results"];
                if (!list.is_array()) throw std::invalid_argument("results");
                for (const Json& item : list) {
                    if (!item.is_object()) throw std::invalid_argument("result");
                    results << AccountGuide::fromJson(item);
                }
            }
            return ResultMap{{kStatus, true}, {QStringLiteral("results"), QVariant::fromValue(results)}};
        });
    });
}

QFuture<ResultMap> QuickAddCustomerService::init(qint64 defBranch, bool isSupplier) {
    const QString target = ApiUrl(session::baseApiUrl())
                               .path(QStringLiteral("/default/quick-add-") + kindWord(isSupplier, false) +
                                     QStringLiteral("/init"))
                               .query("def_branch", defBranch);
    return ServerAccess::instance().sendRaw("GET", target).then([](const RawReply& reply) {
        return answerOf(reply, Refusal::ServerMessage, [](const RawReply& ok) {
            const Json body = parseObject(ok);
            ResultMap map{{kStatus, true}};
            for (const auto& [key, value] : body.items()) map.insert(json::qstr(key), variantOf(value));
            return map;
        });
    });
}

Json QuickAddCustomerService::storeBody(const StoreArgs& args) {
    Json body = Json::object();
    body["name_a"] = json::utf8(args.nameA);
    body["code"] = json::utf8(args.code);
    body["parent_id"] = args.parentId;
    body["level_num"] = args.levelNum;
    if (!args.nameE.isEmpty()) body["name_e"] = json::utf8(args.nameE);
    if (!args.taxNumber.isEmpty()) body["tax_number"] = json::utf8(args.taxNumber);
    if (args.jsonArr.is_object() && !args.jsonArr.empty()) body["json_arr"] = args.jsonArr;
    return body;
}

Json QuickAddCustomerService::updateBody(const Json& jsonArr, const QString& nameA, const QString& nameE,
                                         const QString& taxNumber) {
    Json body = Json::object();
    body["name_a"] = json::utf8(nameA);
    if (!nameE.isEmpty()) body["name_e"] = json::utf8(nameE);
    if (!taxNumber.isEmpty()) body["tax_number"] = json::utf8(taxNumber);
    if (jsonArr.is_object() && !jsonArr.empty()) body["json_arr"] = jsonArr;
    return body;
}

QFuture<ResultMap> QuickAddCustomerService::store(const StoreArgs& args) {
    const QString target =
        ApiUrl(session::baseApiUrl()).path(QStringLiteral("/default/quick-add-") + kindWord(args.isSupplier, false));
    return ServerAccess::instance()
        .sendRaw("POST", target, OutgoingBody::json(storeBody(args)))
        .then([](const RawReply& reply) { return answerOf(reply, Refusal::ServerMessage, accountAnswer); });
}

QFuture<ResultMap> QuickAddCustomerService::update(const QString& id, const Json& jsonArr, const QString& nameA,
                                                   const QString& nameE, const QString& taxNumber) {
    const QString target = ApiUrl(session::baseApiUrl()).path(QStringLiteral("/default/customers")).segment(id);
    return ServerAccess::instance()
        .sendRaw("PATCH", target, OutgoingBody::json(updateBody(jsonArr, nameA, nameE, taxNumber)))
        .then([](const RawReply& reply) { return answerOf(reply, Refusal::ServerMessage, accountAnswer); });
}

QFuture<ResultMap> QuickAddCustomerService::destroy(const QString& id) {
    const QString target = ApiUrl(session::baseApiUrl()).path(QStringLiteral("/default/customers")).segment(id);
    return ServerAccess::instance().sendRaw("DELETE", target).then([](const RawReply& reply) {
        return answerOf(reply, Refusal::Fixed, [](const RawReply&) { return ResultMap{{kStatus, true}}; });
    });
}
