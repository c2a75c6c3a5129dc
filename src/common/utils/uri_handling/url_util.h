#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace sonorell {

// Pieces of a link's parameter text, and its forms that are safe to write out.
class UrlUtil {
public:
    // The text before the first "=" as the key (lower case) and everything after it as the value;
    // fails on a pair without "=", an empty key or an empty value.
    static std::pair<QString, QString> splitKeyValue(const QString& pair);
    // Every "password=" (any case) keeps its key and "=", its value up to the next "&" becomes
    // "***"; also where the text holds such a pair only once its "%xx" escapes are decoded (then
    // shown decoded).
    static QString redactPassword(const QString& text);
    // The key names the password, as written or once its "%xx" escapes are decoded.
    static bool isPasswordKey(const QString& key);
    // The link as it may be written out: its password redacted, and a single token after "?"
    // (the Base64 form, which carries the password) replaced by "***" as a whole.
    static QString redactLink(const QString& link);
    // Strict Base64; fails with the decoder's complaint, never with the text.
    static QByteArray decodeBase64(const QString& text);
    // The text with every "%xx" escape decoded as UTF-8; none when a "%" is not followed by two hex
    // digits or the bytes are not UTF-8.
    static std::optional<QString> decodeComponent(const QString& text);
    // True for parameter text that is read as one Base64 token rather than as pairs.
    static bool isToken(const QString& parameterText);
    // Whether the program may send a request there: https to any host, plain http only to a
    // literal loopback address (127.0.0.0/8, ::1), whose traffic never leaves the machine, as the
    // project's own local back end of a developer run serves it. A name such as "localhost" is
    // not taken on trust: what it resolves to is up to the machine's configuration.
    static bool isTransportAllowed(const QUrl& url);
};

} // namespace sonorell
