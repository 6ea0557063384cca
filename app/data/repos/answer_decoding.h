#pragma once
// The repositories' decoding step, shared by every feature: the map's "status" must be a boolean;
// when it is true the feature reads "res" and adds its typed entries; any failure on the way marks
// the same map failed with the fixed text.
#include <QList>
#include <stdexcept>

#include "platform/json_reader.h"
#include "platform/result_map.h"

namespace decoding {

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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
    const QVariant res = map.value(QStringLiteral("res"));
    if (res.typeId() != QMetaType::QString) throw DecodeError("res");
    json::Document(res.toString()).read(read);
}

// The models of a list: each element of an array, or (where `objectsToo`) each value of an object,
// must be an object. Anything else gives no models when `objectsToo`, and fails otherwise.
template <class T>
QList<T> models(const json::Value& list, bool objectsToo = false) {
    QList<T> out;
    if (!list.isArray() && !(objectsToo && list.isObject())) {
        if (objectsToo) return out;
        throw DecodeError("rows");
    }
    list.forEachMember([&](const json::Value& item) {
        if (!item.isObject()) throw DecodeError("row");
        out.append(T::fromJson(item));
    });
    return out;
}

}  // namespace decoding
