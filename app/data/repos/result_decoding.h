#pragma once
// The repositories' decoding frame, shared by every feature: a result map whose "status" is true has
// its "res" decoded into typed entries; any failure while doing so marks the map failed with the
// fixed text. Repositories never throw to their callers.
#include <QList>
#include <QVariant>
#include <stdexcept>

#include "platform/json_reader.h"
#include "platform/result_map.h"

namespace decoding {

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "status" must be a boolean; when it is true, decode adds the operation's entries. Any failure
// marks the map failed with the fixed text.
template <class Decode>
ResultMap decoded(ResultMap map, Decode decode) {
    try {
        const QVariant status = map.value(QStringLiteral("status"));
        if (status.typeId() != QMetaType::Bool) throw DecodeError("status");
        if (status.toBool()) decode(map);
    } catch (...) {
        result::markFailed(map);
    }
    return map;
}

// The answer's root handed to read; any malformed byte throws.
inline void readBody(const ResultMap& map, json::FunctionRef<void(const json::Value&)> read) {
    const auto bytes = result::body(map);
    if (!bytes) throw DecodeError("res");
    json::Document(*bytes).read(read);
}

// What a list of models may look like in an answer.
enum class ListShape {
    Array,                // a JSON array; anything else fails
    ArrayOrObject,        // an array, or an object whose values are the elements; anything else fails
    ArrayOrObjectOrNone,  // as ArrayOrObject, but anything else gives no models
};

// The models of a list, each element (which must be an object) made by make.
template <class T, class Make>
QList<T> modelsOf(const json::Value& list, ListShape shape, Make make) {
    QList<T> out;
    const bool fits = list.isArray() || (shape != ListShape::Array && list.isObject());
    if (!fits) {
        if (shape == ListShape::ArrayOrObjectOrNone) return out;
        throw DecodeError("rows");
    }
    // A page holds a thousand rows or more: room for all of them at once, not a copy at each growth.
    out.reserve(list.memberCount());
    list.forEachMember([&](const json::Value& item) {
        if (!item.isObject()) throw DecodeError("row");
        out.append(make(item));
    });
    return out;
}

template <class T>
QList<T> models(const json::Value& list, ListShape shape = ListShape::Array) {
    return modelsOf<T>(list, shape, [](const json::Value& item) { return T::fromJson(item); });
}

// A stored document's answer: adds "bondNum", the text form of the body's "bond_num" ("" when absent
// or null). A body that is not an object fails.
inline void addBondNum(ResultMap& map) {
    QString bondNum;
    readBody(map, [&](const json::Value& answer) {
        if (!answer.isObject()) throw DecodeError("store");
        answer.forEachField([&](std::string_view key, const json::Value& value) {
            if (key == "bond_num") bondNum = value.text();
        });
    });
    map.insert(QStringLiteral("bondNum"), bondNum);
}

}  // namespace decoding
