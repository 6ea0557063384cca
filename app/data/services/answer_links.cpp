/*
 * Reduces a link answer to a small map of texts: links() walks the body through readObject(), and
 * whatever is thrown on the way ends as the fixed failure map.
 */
#include "data/services/answer_links.h"

void answer::readObject(const ResultMap& answer, json::FunctionRef<void(std::string_view, const json::Value&)> fn) {
    json::Document(result::res(answer)).read([&](const json::Value& body) {
        if (!body.isObject()) throw json::ReadError("not an object");
        body.forEachField(fn);
    });
}

ResultMap answer::links(const ResultMap& answer, std::initializer_list<const char*> keys) {
    if (!result::ok(answer)) return answer;
    try {
        ResultMap links{{QStringLiteral("status"), true}};
        // Each key is set before reading, so a field absent from the body is still present as an
        // empty text.
        for (const char* key : keys) links.insert(QString::fromLatin1(key), QString());
        readObject(answer, [&](std::string_view field, const json::Value& value) {
            for (const char* key : keys) {
                if (field != key) continue;
                // The ending decides: "view_url" must be text or null, while "expires_at" may be
                // another type.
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
