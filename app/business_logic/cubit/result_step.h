#pragma once
// The result step shared by the document state holders: a repository's map whose "status" is true
// runs onSuccess; false emits the error state with the map's "msg"; anything unreadable (a "status"
// that is not a boolean, a "msg" that is not text, a typed entry missing inside onSuccess) emits the
// error state with "SomeThing Went Wrong".
#include <QVariant>
#include <stdexcept>

#include "platform/result_map.h"

namespace result_step {

// emitError(message) emits the holder's error state.
template <class EmitError, class Success>
void handle(const ResultMap& map, EmitError&& emitError, Success&& onSuccess) {
    try {
        const QVariant status = map.value(QStringLiteral("status"));
        if (status.typeId() != QMetaType::Bool) throw std::runtime_error("status");
        if (status.toBool()) return onSuccess();
        const QVariant msg = map.value(QStringLiteral("msg"));
        if (msg.typeId() != QMetaType::QString) throw std::runtime_error("msg");
        emitError(msg.toString());
    } catch (...) {
        emitError(failure::kSomethingWentWrong);
    }
}

// A text entry of the result map: "" when absent or null; anything else but text is a failure.
inline QString textEntry(const ResultMap& map, const QString& key) {
    const QVariant v = map.value(key);
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() != QMetaType::QString) throw std::runtime_error("not text");
    return v.toString();
}

}  // namespace result_step
