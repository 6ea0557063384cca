#include "platform/json_text.h"

#include <cmath>
#include <charconv>
#include <QStringList>

#include "core/number_text.h"
#include "platform/json_limits.h"

namespace json {

QString floatText(double d) {
    if (std::isnan(d) || std::isinf(d)) return QString::number(d);
    // The shortest digits that read back to d, written by the same rule as every other number text.
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    return numtext::shortest(std::string_view(buf, size_t(result.ptr - buf)));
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

namespace {
// Where the text first nests deeper than kMaxDepth (strings skipped), or -1. Malformed texts are
// left to the parser.
qsizetype tooDeepAt(const QByteArray& bytes) {
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    int depth = 0;
    for (const char* p = begin; p < end; ++p) {
        switch (*p) {
        case '"':
            for (++p; p < end && *p != '"'; ++p)
                if (*p == '\\') ++p;
            break;
        case '[':
        case '{':
            if (++depth > kMaxDepth) return p - begin;
            break;
        case ']':
        case '}': --depth; break;
        default: break;
        }
    }
    return -1;
}
}  // namespace

// The tree library takes a NUL byte for the end of the text and would accept "[]\0 junk"; no JSON
// text holds one (inside a string it must be escaped), so a text with one is refused whole.
Json parse(const QByteArray& bytes) {
    if (const qsizetype at = bytes.indexOf('\0'); at >= 0)
        throw Json::parse_error::create(101, size_t(at) + 1, "a NUL byte is not JSON", nullptr);
    // The tree library passes over a leading byte order mark; the reader refuses it, and so does this.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        throw Json::parse_error::create(101, 1, "a byte order mark is not JSON", nullptr);
    if (const qsizetype at = tooDeepAt(bytes); at >= 0)
        throw Json::parse_error::create(101, size_t(at) + 1, "nested too deeply", nullptr);
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}
Json parse(const QString& text) { return parse(text.toUtf8()); }

QString dump(const Json& value) { return qstr(value.dump()); }

}  // namespace json
