#include "platform/json_text.h"

#include <cmath>
#include <charconv>
#include <QRegularExpression>
#include <QStringList>

namespace json {

QString floatText(double d) {
    if (std::isnan(d) || std::isinf(d)) return QString::number(d);
    char buf[400];
    const double magnitude = std::fabs(d);
    const bool scientific = magnitude != 0.0 && (magnitude >= 1e21 || magnitude < 1e-6);
    auto result = std::to_chars(buf, buf + sizeof buf, d,
                                scientific ? std::chars_format::scientific : std::chars_format::fixed);
    QString text = QString::fromLatin1(buf, int(result.ptr - buf));
    if (scientific) {
        text.replace(QRegularExpression(QStringLiteral("e([+-])0+(\\d)")), QStringLiteral("e\\1\\2"));
        return text;
    }
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

QString textForm(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return {};
    case Json::value_t::string: return qstr(value.get_ref<const std::string&>());
    case Json::value_t::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer: return QString::number(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float: return floatText(value.get<double>());
    default: return qstr(value.dump());
    }
}

QString reportTextForm(const Json& value) {
    if (value.is_array()) {
        QStringList items;
        for (const Json& item : value) items << (item.is_null() ? QStringLiteral("null") : reportTextForm(item));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (value.is_object()) {
        QStringList pairs;
        for (const auto& [key, item] : value.items())
            pairs << qstr(key) + QStringLiteral(": ") + (item.is_null() ? QStringLiteral("null") : reportTextForm(item));
        return QLatin1Char('{') + pairs.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    return textForm(value);
}

QString textAt(const Json& obj, const char* key) {
    if (!obj.is_object()) return {};
    auto it = obj.find(key);
    if (it == obj.end()) return {};
    return textForm(*it);
}

bool has(const Json& obj, const char* key) {
    if (!obj.is_object()) return false;
    auto it = obj.find(key);
    return it != obj.end() && !it->is_null();
}

Json parse(const QString& text) { return Json::parse(text.toStdString()); }
Json parse(const QByteArray& bytes) { return Json::parse(bytes.constBegin(), bytes.constEnd()); }

QString dump(const Json& value) { return qstr(value.dump()); }

}  // namespace json
