#pragma once
// JSON for server data: object keys keep the order they were received or written in,
// and 3.0 stays distinct from 3. One helper gives the "text form" that every model stores.
#include <QMetaType>
#include <QString>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
// A decoded answer kept whole in a result map (the invoice init answer, for one).
Q_DECLARE_METATYPE(Json)

namespace json {

// The text form of a value: 7 -> "7", 12.5 -> "12.5", 3.0 -> "3.0", true -> "true",
// a string unchanged, null -> "" , an array or object -> its compact JSON text.
QString textForm(const Json& value);

// The text form of obj[key]; "" when obj is not an object, the key is absent or the value is null.
QString textAt(const Json& obj, const char* key);

// True when obj holds key with a non-null value.
bool has(const Json& obj, const char* key);

// Parses JSON text; throws Json::exception on malformed input.
Json parse(const QString& text);
Json parse(const QByteArray& bytes);

// Compact JSON text of a value, as UTF-8 QString.
QString dump(const Json& value);

inline std::string utf8(const QString& s) { return s.toStdString(); }
inline QString qstr(const std::string& s) { return QString::fromStdString(s); }

}  // namespace json
