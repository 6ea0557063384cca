#include "data/services/answer_decoding.h"

#include <string_view>

#include "platform/json_reader.h"
#include "platform/localization.h"

namespace answers {

namespace {

const QString kAnswerStatus = QStringLiteral("status");

// Reads a 200 answer's body, which must be an object, handing fn each of its fields.
void readObject(const ResultMap& answer, json::FunctionRef<void(std::string_view, const json::Value&)> fn) {
    json::Document(result::body(answer).value_or(QByteArray())).read([&](const json::Value& body) {
        if (!body.isObject()) throw json::ReadError("not an object");
        body.forEachField(fn);
    });
}

}  // namespace

// A 200 answer whose body is an object becomes a map of the named fields, each "" when absent or
// null. A link ("url", "view_url") that is neither text nor null makes the answer a failure: it would
// be opened as an address.
ResultMap linkAnswer(const ResultMap& answer, std::initializer_list<const char*> keys) {
    if (!result::ok(answer)) return answer;
    try {
        ResultMap links{{kAnswerStatus, true}};
        for (const char* key : keys) links.insert(QString::fromLatin1(key), QString());
        readObject(answer, [&](std::string_view field, const json::Value& value) {
            for (const char* key : keys) {
                if (field != key) continue;
                const bool link = std::string_view(key).ends_with("url");
                if (link && !value.isNull() && !value.isString()) throw json::ReadError("a link must be text");
                links.insert(QString::fromLatin1(key), value.text());
            }
        });
        return links;
    } catch (...) {
        return result::failed();
    }
}

// A 200 answer gains "bondNum": the text form of the body's "bond_num" ("" when absent). A body that
// is not a JSON object makes the answer a failure.
ResultMap withBondNum(ResultMap answer) {
    if (!result::ok(answer)) return answer;
    try {
        QString bondNum;
        readObject(answer, [&](std::string_view field, const json::Value& value) {
            if (field == "bond_num") bondNum = value.text();
        });
        answer.insert(QStringLiteral("bondNum"), bondNum);
        return answer;
    } catch (...) {
        return result::failed();
    }
}

// The sales kind's column-settings answer: the server's message, else the local confirmation.
ResultMap settingsSavedAnswer(const ResultMap& answer) {
    if (!result::ok(answer)) return answer;
    try {
        std::optional<QString> message;
        readObject(answer, [&](std::string_view field, const json::Value& value) {
            if (field != "message") return;
            if (!value.isNull() && !value.isString()) throw json::ReadError("message");
            message = value.isNull() ? std::nullopt : std::optional(value.text());
        });
        return {{kAnswerStatus, true}, {QStringLiteral("msg"), message.value_or(tx(QStringLiteral("message.settings_saved")))}};
    } catch (...) {
        return result::failed();
    }
}

}  // namespace answers
