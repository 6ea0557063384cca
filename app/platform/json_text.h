#pragma once
// JSON the client writes (request bodies in key order) and parts of answers kept whole to be read
// again or sent back: object keys keep their order and 3.0 stays distinct from 3. Server answers
// are read with json_reader.h, which gives the same text forms. One helper gives the "text form"
// that every model stores.
#include <QMetaType>
#include <QString>
#include <nlohmann/json.hpp>

#include "platform/utf8_text.h"

using Json = nlohmann::ordered_json;
// A decoded answer kept whole in a result map (the invoice init answer, for one).
Q_DECLARE_METATYPE(Json)

namespace json {

// The text form of a value: 7 -> "7", 12.5 -> "12.5", 3.0 -> "3.0", true -> "true",
// a string unchanged, null -> "" , an array or object -> its compact JSON text.
QString textForm(const Json& value);

// The text form a report row shows: as textForm, but an array as its items' forms between square
// brackets joined by ", " ("[1, 2]") and an object as "key: value" pairs between braces ("{a: 1}").
QString reportTextForm(const Json& value);

// A non-whole number written the way the server's own JSON writer shows it: the shortest digits
// that read back to the same number, ".0" kept for whole values ("3.0", not "3"), exponents only
// for very large or very small magnitudes (Decimal::shortestText's rule). The tree holds a double,
// so a number of more than 15 digits may come back with other digits: answers read with
// json_reader.h keep every digit.
QString floatText(double d);

// The text form of obj[key]; "" when obj is not an object, the key is absent or the value is null.
QString textAt(const Json& obj, const char* key);

// True when obj holds key with a non-null value.
bool has(const Json& obj, const char* key);

// The text form of null, for the few fields that keep it as text rather than as "".
inline const QString kNullText = QStringLiteral("null");

// Parses JSON text; throws Json::exception on malformed input (a NUL byte anywhere is malformed).
Json parse(const QString& text);
Json parse(const QByteArray& bytes);

// Compact JSON text of a value, as UTF-8 QString.
QString dump(const Json& value);

inline std::string utf8(const QString& s) { return s.toStdString(); }
// Server text as a QString, every character kept (a leading U+FEFF too; see utf8_text.h).
inline QString qstr(const std::string& s) { return utf8::text(s); }

}  // namespace json
