#pragma once
// The service result map: what every service operation hands back, and the fixed failure texts.
#include <QString>
#include <QVariantMap>
#include <optional>
#include <stdexcept>

#include "platform/utf8_text.h"

using ResultMap = QVariantMap;

namespace failure {
// Shown unchanged in both languages.
inline const QString kSomethingWentWrong = QStringLiteral("SomeThing Went Wrong");
// The sign-in's tenant step.
inline const QString kTenantWentWrong = QStringLiteral("Tenant Went Wrong");
// The customer and supplier account service's own text for a refused answer.
inline const QString kAccountError = QStringLiteral("خطأ");
}  // namespace failure

namespace result {
inline ResultMap success(const QString& body) {
    return {{QStringLiteral("status"), true}, {QStringLiteral("res"), body}};
}
// An answer kept as the bytes it came in (UTF-8 JSON): read in place, never turned into UTF-16 and back.
inline ResultMap successBytes(const QByteArray& utf8) {
    return {{QStringLiteral("status"), true}, {QStringLiteral("res"), utf8}};
}
inline ResultMap failed(const QString& message = failure::kSomethingWentWrong) {
    return {{QStringLiteral("status"), false}, {QStringLiteral("msg"), message}};
}
inline bool ok(const ResultMap& map) { return map.value(QStringLiteral("status")).toBool(); }
// The answer's text; bytes kept as they came are read as UTF-8.
inline QString res(const ResultMap& map) {
    const QVariant r = map.value(QStringLiteral("res"));
    if (r.typeId() == QMetaType::QByteArray) return utf8::text(r.toByteArray());
    return r.toString();
}
// The answer's bytes as UTF-8, as they came or from its text; none when "res" is neither.
inline std::optional<QByteArray> body(const ResultMap& map) {
    const QVariant r = map.value(QStringLiteral("res"));
    if (r.typeId() == QMetaType::QByteArray) return r.toByteArray();
    if (r.typeId() == QMetaType::QString) return r.toString().toUtf8();
    return std::nullopt;
}
// The map's "msg", or the fixed text when there is none.
inline QString msg(const ResultMap& map) {
    const QVariant m = map.value(QStringLiteral("msg"));
    return m.typeId() == QMetaType::QString ? m.toString() : failure::kSomethingWentWrong;
}
// Marks a map as failed with the fixed text, replacing any message: the repositories' decoding guard.
inline void markFailed(ResultMap& map, const QString& message = failure::kSomethingWentWrong) {
    map.insert(QStringLiteral("status"), false);
    map.insert(QStringLiteral("msg"), message);
}
// Reads a typed entry added by a repository; throws std::runtime_error when it is missing or of another type.
template <class T>
T entry(const ResultMap& map, const QString& key) {
    const QVariant v = map.value(key);
    if (!v.isValid() || v.metaType() != QMetaType::fromType<T>()) throw std::runtime_error("missing result entry");
    return v.value<T>();
}
}  // namespace result
