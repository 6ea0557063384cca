/*
 * Reads replies whose body must be a JSON object, handing each field to a callback. refused builds
 * on readObject to turn a refusal into a failed result, and a malformed body leaves both as an
 * exception.
 */
#include "data/services/object_answer.h"

#include <optional>

namespace object_answer {

// `text` lives only for this call, so `fn` must copy what it wants to keep.
void readObject(const RawReply& reply, json::FunctionRef<void(std::string_view, const json::Value&)> fn) {
    const auto text = ServerAccess::decodeBody(reply.contentType, reply.body);
    if (!text) throw std::invalid_argument("undecodable body");
    json::Document(*text).read([&](const json::Value& body) {
        if (!body.isObject()) throw std::invalid_argument("not an object");
        body.forEachField(fn);
    });
}

ResultMap refused(const RawReply& reply, Refusal refusal) {
    if (refusal == Refusal::Fixed) return result::failed(failure::kAccountError);
    std::optional<json::Value::Kind> kind;  // of "message"
    QString message;
    // If "message" occurs twice, the last one decides.
    readObject(reply, [&](std::string_view key, const json::Value& value) {
        if (key != "message") return;
        kind = value.kind();
        message = value.isString() ? value.text() : QString();
    });
    if (!kind || *kind == json::Value::Kind::Null) return result::failed(failure::kAccountError);
    if (*kind != json::Value::Kind::String) return result::failed();
    return result::failed(message);
}

// Null counts as 0; "12" gives 12, while "1.5" or an empty text throws.
qint64 countOf(const json::Value& value) {
    if (value.isNull()) return 0;
    bool ok = false;
    const qint64 n = value.text().toLongLong(&ok);
    if (!ok) throw std::invalid_argument("count is not a whole number");
    return n;
}

}  // namespace object_answer
