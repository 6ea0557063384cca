#pragma once
// Server text in UTF-8 as a QString, every character kept. QString::fromUtf8 (and fromStdString)
// drops a leading U+FEFF, taking it for a byte order mark: a key "\uFEFFmessage" would read as
// "message", a text would lose its first character. Every piece of server text (texts, keys, message
// bodies) becomes a QString through this helper.
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <string>
#include <string_view>

namespace utf8 {

inline QString text(QByteArrayView bytes) {
    if (bytes.size() < 3 || bytes[0] != '\xEF' || bytes[1] != '\xBB' || bytes[2] != '\xBF') [[likely]]
        return QString::fromUtf8(bytes);
    QStringDecoder keeping(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return keeping.decode(bytes);
}
inline QString text(std::string_view bytes) { return text(QByteArrayView(bytes.data(), qsizetype(bytes.size()))); }
inline QString text(const std::string& bytes) { return text(std::string_view(bytes)); }

}  // namespace utf8
